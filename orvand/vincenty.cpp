// Geodesics on a row of the reference-ellipsoid table by Vincenty's inverse
// and direct formulae (T. Vincenty, "Direct and inverse solutions of
// geodesics on the ellipsoid with application of nested equations", Survey
// Review 23 (176), 1975), evaluated on the auxiliary sphere of reduced
// latitudes U = atan((1 - f) tan phi).
//
// Names: U1, U2 reduced latitudes (sU1, cU1: sine and cosine); lam the
// longitude on the auxiliary sphere, L the longitude difference on the
// ellipsoid; sig the angular distance on the auxiliary sphere (ssig, csig);
// alp the azimuth of the geodesic at the equator (salp, and c2alp for
// cos^2 alpha); c2sm the cosine of twice the angular distance from the
// equator to the midpoint of the line.
//
// The semi-minor axis b is the table's own b column, not a (1 - f): the two
// differ for rows 9 and 23, and the results follow the table.
//
// Order of evaluation is part of the result: every product and sum below is
// written in the published order, squares as x * x, and cos^2 alpha as the
// square of the cosine of asin(sin alpha), not 1 - sin^2 alpha (on a line
// along the equator that keeps it a tiny positive number instead of 0).

#include "orvand/core.h"

namespace orvand {
namespace {

// Pass limits. Away from the antipode the longitude iteration of the inverse
// problem settles within about 30 passes (each pass shrinks the change of
// lambda by a factor of the order of f). Within a degree of the antipode it
// slows down: of random pairs there, about 97 % of those that settle at all
// need at most 200 passes and all but a few in ten thousand at most 10000, and
// the distances they give stay accurate. Others never settle (the origin and
// latitude 0.5, longitude 179.7 is such a pair); after 10000 passes, about
// a millisecond, the distance is NaN.
constexpr int inverse_pass_limit = 10000;
// The direct problem's iteration on sigma contracts by a factor of about
// B/4 < 0.002 a pass and settles in at most 4 passes for any distance up to
// 1e14 m; the limit only ends iterations that the rounding of a far larger
// sigma keeps from settling.
constexpr int direct_pass_limit = 50;

// Stop tests: the change between two passes, scaled so that the iteration
// ends once the scaled change truncates to zero, that is once it is below 1
// (10^-12 radian of lambda for the inverse problem, 10^-10 radian of the
// sigma correction for the direct problem). A NaN change ends the iteration
// as unsettled.
constexpr real inverse_stop_scale = 1e12;
constexpr real direct_stop_scale = 1e10;

// Reduced latitudes of the two points of the inverse problem.
struct ReducedLatitudes {
    real sU1, cU1, sU2, cU2;
};

ReducedLatitudes reduced_latitudes(real lat1, real lat2, real f) noexcept {
    const real phi1 = lat1 * deg, phi2 = lat2 * deg;
    const real U1 = std::atan((1 - f) * std::tan(phi1));
    const real U2 = std::atan((1 - f) * std::tan(phi2));
    return {std::sin(U1), std::cos(U1), std::sin(U2), std::cos(U2)};
}

// Vincenty's series in u^2 = cos^2 alpha (a^2 - b^2) / b^2.
struct Series {
    real A, B;
};

Series series(real c2alp, real a, real b) noexcept {
    const real u2 = c2alp * (a * a - b * b) / (b * b);
    const real A = 1 + u2 / 16384 * (4096 + u2 * (-768 + u2 * (320 - 175 * u2)));
    const real B = u2 / 1024 * (256 + u2 * (-128 + u2 * (74 - 47 * u2)));
    return {A, B};
}

// The correction of sigma. sin2sig is sin^2 sigma as the caller has it: the
// inverse problem's sum of squares, the direct problem's ssig * ssig.
real delta_sigma(real B, real ssig, real sin2sig, real csig, real c2sm) noexcept {
    return B * ssig *
           (c2sm +
            B / 4 * (csig * (-1 + 2 * (c2sm * c2sm)) - B / 6 * c2sm * (-3 + 4 * sin2sig) * (-3 + 4 * (c2sm * c2sm))));
}

real c_coefficient(real f, real c2alp) noexcept { return f / 16 * c2alp * (4 + f * (4 - 3 * c2alp)); }

// The difference between the longitude on the auxiliary sphere and on the
// ellipsoid, lambda - L.
real longitude_correction(real C, real f, real salp, real sig, real ssig, real csig, real c2sm) noexcept {
    return (1 - C) * f * salp * (sig + C * ssig * (c2sm + C * csig * (-1 + 2 * (c2sm * c2sm))));
}

// One pass of the inverse problem for a given lambda: the great circle on the
// auxiliary sphere and the corrected longitude lam_next = L + (lambda - L).
struct Pass {
    real sin2sig, ssig, csig, sig;
    real salp, c2alp, c2sm;
    real lam_next;
};

Pass inverse_pass(const ReducedLatitudes &u, real f, real L, real lam) noexcept {
    Pass p;
    const real slam = std::sin(lam), clam = std::cos(lam);
    const real east = u.cU2 * slam;
    const real north = u.cU1 * u.sU2 - u.sU1 * u.cU2 * clam;
    p.sin2sig = east * east + north * north;
    p.ssig = std::sqrt(p.sin2sig);
    p.csig = u.sU1 * u.sU2 + u.cU1 * u.cU2 * clam;
    p.sig = std::atan(p.ssig / p.csig);
    if (p.sig < 0) p.sig = p.sig + pi;
    // Coincident points (sin sigma = 0) have no azimuth; sin alpha = 0 makes
    // the distance exactly 0 and gives the bearings of a line due north.
    // Elsewhere |sin alpha| <= cos U1 <= 1, and the clamp only undoes
    // rounding beyond 1 near the equator.
    p.salp = p.ssig == 0 ? real(0) : clamp_unit(u.cU1 * u.cU2 * slam / p.ssig);
    const real calp = std::cos(std::asin(p.salp));
    p.c2alp = calp * calp;
    p.c2sm = p.csig - 2 * u.sU1 * u.sU2 / p.c2alp;
    const real C = c_coefficient(f, p.c2alp);
    p.lam_next = L + longitude_correction(C, f, p.salp, p.sig, p.ssig, p.csig, p.c2sm);
    return p;
}

// Geodesic distance: lambda iterated from L = |L2 - L1| until two successive
// magnitudes differ by less than 10^-12 radian, then s = b A (sigma -
// delta sigma) with the sigma, A and delta sigma of the last pass (sigma from
// the lambda that entered it). NaN for an index that names no row, for
// non-finite input and where the iteration does not settle within its limit.
}  // namespace

real vincenty_distance(real lat1, real lon1, real lat2, real lon2, std::int32_t index) noexcept {
    const Ellipsoid *row = ellipsoid_row(index);
    if (row == nullptr) return nan;
    return vincenty_distance(lat1, lon1, lat2, lon2, *row);
}

real vincenty_distance(real lat1, real lon1, real lat2, real lon2, const Ellipsoid &e) noexcept {
    const real a = e.a, b = e.b, f = e.f;
    const ReducedLatitudes u = reduced_latitudes(lat1, lat2, f);
    const real L = std::fabs(lon2 * deg - lon1 * deg);
    real lam = L;
    for (int pass = 0; pass < inverse_pass_limit; ++pass) {
        const real lam_prev = lam;
        const Pass p = inverse_pass(u, f, L, lam);
        lam = p.lam_next;
        const Series k = series(p.c2alp, a, b);
        const real dsig = delta_sigma(k.B, p.ssig, p.sin2sig, p.csig, p.c2sm);
        const real d = std::fabs(std::fabs(lam) - std::fabs(lam_prev)) * inverse_stop_scale;
        if (d < 1) return b * k.A * (p.sig - dsig);
        if (std::isnan(d)) break;
    }
    return nan;
}

namespace {

real fold_to_full_turn(real beta) noexcept { return beta < 0 ? 360 - std::fabs(beta) : beta; }

// The azimuths from a single correction pass of lambda, started from the
// signed longitude difference: no further pass and no stop test. The pass
// leaves lambda off by the order of f^2 sigma, and the azimuths off by up to
// about f^2 / 2 radian whatever the length of the line: 3.2e-4 degree on
// the Krassovsky and WGS-84 ellipsoids for lines up to a few thousand
// kilometres, 3.8e-4 degree at 10000 km, more towards the antipode.
struct BearingPass {
    ReducedLatitudes u;
    real slam, clam;
};

BearingPass bearing_pass(real lat1, real lon1, real lat2, real lon2, real f) noexcept {
    const ReducedLatitudes u = reduced_latitudes(lat1, lat2, f);
    const real L = lon2 * deg - lon1 * deg;
    const real lam = inverse_pass(u, f, L, L).lam_next;
    return {u, std::sin(lam), std::cos(lam)};
}

// Degrees clockwise from north: the initial azimuth at point 1 in [0, 360),
// the reverse one, the azimuth at point 2 plus 180, in (0, 360]. Each
// arctangent is the dearest call after the pass, so a caller that wants one
// azimuth evaluates only that one.
real initial_azimuth(const BearingPass &b) noexcept {
    const ReducedLatitudes &u = b.u;
    return fold_to_full_turn(atan2_half_open(u.cU2 * b.slam, u.cU1 * u.sU2 - u.sU1 * u.cU2 * b.clam) * rad_to_deg);
}

real reverse_azimuth(const BearingPass &b) noexcept {
    const ReducedLatitudes &u = b.u;
    return fold_to_full_turn(180 +
                             atan2_half_open(u.cU1 * b.slam, -u.sU1 * u.cU2 + u.cU1 * u.sU2 * b.clam) * rad_to_deg);
}

}  // namespace

// NaN for an index that names no row and for non-finite input.
real vincenty_bearing(real lat1, real lon1, real lat2, real lon2, std::int32_t index, Bearing which) noexcept {
    const Ellipsoid *row = ellipsoid_row(index);
    if (row == nullptr) return nan;
    const BearingPass b = bearing_pass(lat1, lon1, lat2, lon2, row->f);
    return which == Bearing::initial ? initial_azimuth(b) : reverse_azimuth(b);
}

InverseSolution vincenty_inverse(real lat1, real lon1, real lat2, real lon2, std::int32_t index) noexcept {
    const Ellipsoid *row = ellipsoid_row(index);
    if (row == nullptr) return {nan, nan, nan};
    return vincenty_inverse(lat1, lon1, lat2, lon2, *row);
}

InverseSolution vincenty_inverse(real lat1, real lon1, real lat2, real lon2, const Ellipsoid &e) noexcept {
    const BearingPass b = bearing_pass(lat1, lon1, lat2, lon2, e.f);
    return {vincenty_distance(lat1, lon1, lat2, lon2, e), initial_azimuth(b), reverse_azimuth(b)};
}

// Vincenty's direct problem: sigma iterated from s / (b A) until two
// successive corrections differ by less than 10^-10 radian, then the end
// point and the azimuth once. After the loop sigma holds the last update and
// c2sm the value computed at the start of the last pass. NaN in all three for
// an index that names no row, for a non-finite latitude, azimuth or distance
// and where the iteration does not settle within its limit; the start
// longitude enters only the end longitude.
DirectSolution vincenty_direct(real lat1, real lon1, real azi1, real s, std::int32_t index) noexcept {
    const Ellipsoid *row = ellipsoid_row(index);
    if (row == nullptr) return {nan, nan, nan};
    return vincenty_direct(lat1, lon1, azi1, s, *row);
}

DirectSolution vincenty_direct(real lat1, real lon1, real azi1, real s, const Ellipsoid &e) noexcept {
    const Ellipsoid *row = &e;
    const real f = row->f;
    const real phi1 = lat1 * deg;
    const real alp1 = azi1 * pi / 180;
    const real calp1 = std::cos(alp1), salp1 = std::sin(alp1);
    const real a = row->a, b = row->b;
    const real tanU1 = (1 - f) * std::tan(phi1);
    const real tansig1 = tanU1 / calp1;
    const real U1 = std::atan(tanU1);
    const real sig1 = std::atan(tansig1);  // principal value: only cos(2 sig1 + sig) is used
    const real cU1 = std::cos(U1), sU1 = std::sin(U1);
    const real salp = cU1 * salp1;
    const real calp = std::cos(std::asin(salp));
    const real c2alp = calp * calp;
    const Series k = series(c2alp, a, b);
    const real sig0 = s / (b * k.A);
    real sig = sig0;
    real dsig = 0;
    real c2sm = 0;
    bool settled = false;
    for (int pass = 0; pass < direct_pass_limit; ++pass) {
        const real dsig_prev = dsig;
        c2sm = std::cos(2 * sig1 + sig);
        const real ssig = std::sin(sig), csig = std::cos(sig);
        dsig = delta_sigma(k.B, ssig, ssig * ssig, csig, c2sm);
        sig = sig0 + dsig;
        const real d = std::fabs(dsig - dsig_prev) * direct_stop_scale;
        if (d < 1) {
            settled = true;
            break;
        }
        if (std::isnan(d)) break;
    }
    if (!settled) return {nan, nan, nan};

    const real ssig = std::sin(sig), csig = std::cos(sig);
    const real t = sU1 * ssig - cU1 * csig * calp1;
    const real lat2 = std::atan((sU1 * csig + cU1 * ssig * calp1) / ((1 - f) * std::sqrt(salp * salp + t * t)));
    const real lam = atan2_half_open(ssig * salp1, cU1 * csig - sU1 * ssig * calp1);
    const real C = c_coefficient(f, c2alp);
    const real L = lam - longitude_correction(C, f, salp, sig, ssig, csig, c2sm);
    const real alp2 = atan2_half_open(salp, -sU1 * ssig + cU1 * csig * calp1);
    return {lat2 * rad_to_deg, (lon1 * deg + L) * rad_to_deg, 180 + alp2 * rad_to_deg};
}

}  // namespace orvand

