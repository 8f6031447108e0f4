// Distances and the initial bearing between two points: great circles on a
// sphere (the haversine formula and the two-argument arctangent form), and
// the ellipsoidal distance from Euler's radius of curvature in the line's
// azimuth.
//
// Every formula keeps its published order of evaluation, since that order
// fixes the rounding of the result: squares are products (x * x), the
// product cos phi2 * cos phi1 is formed before it multiplies the haversine
// of the longitude difference, and so on.

#include "orvand/core.h"

namespace orvand {
namespace {

// Central angle of two points on the unit sphere by the haversine formula:
// h = sin^2(dphi/2) + cos phi2 cos phi1 sin^2(dlam/2), sigma = 2 asin(sqrt h),
// from the cosines of the two latitudes. For nearly antipodal points rounding
// can put sqrt h just above 1, where the arcsine has no value; it is clamped
// to 1, which gives sigma = pi.
real haversine_central_angle(real cphi1, real cphi2, real dphi, real dlam) noexcept {
    const real sdphi = std::sin(dphi / 2);
    const real sdlam = std::sin(dlam / 2);
    const real h = sdphi * sdphi + (cphi2 * cphi1) * (sdlam * sdlam);
    return 2 * std::asin(clamp_unit(std::sqrt(h)));
}

}  // namespace

real haversine_distance(real lat1, real lon1, real lat2, real lon2, real radius) noexcept {
    const real phi1 = lat1 * deg, lam1 = lon1 * deg, phi2 = lat2 * deg, lam2 = lon2 * deg;
    const real dlam = std::fabs(lam2 - lam1);
    const real dphi = phi2 - phi1;
    return haversine_central_angle(std::cos(phi1), std::cos(phi2), dphi, dlam) * radius;
}

namespace {

// The great circle from point 1 to point 2 seen from point 1: its east and
// north components (sigma sin alpha and sin sigma cos alpha on the unit
// sphere) and the cosine of the central angle. The arctangent distance and
// the initial bearing are both read from these three numbers.
struct GreatCircle {
    real east;       // cos phi2 sin dlam
    real north;      // cos phi1 sin phi2 - (sin phi1 cos phi2) cos dlam
    real cos_sigma;  // sin phi1 sin phi2 + (cos phi1 cos phi2) cos dlam
};

GreatCircle great_circle(real lat1, real lon1, real lat2, real lon2) noexcept {
    const real phi1 = lat1 * deg, lam1 = lon1 * deg, phi2 = lat2 * deg, lam2 = lon2 * deg;
    const real dlam = lam2 - lam1;  // signed: the bearing needs the side
    const real sphi1 = std::sin(phi1), cphi1 = std::cos(phi1);
    const real sphi2 = std::sin(phi2), cphi2 = std::cos(phi2);
    const real sdlam = std::sin(dlam), cdlam = std::cos(dlam);
    return {cphi2 * sdlam, cphi1 * sphi2 - (sphi1 * cphi2) * cdlam, sphi1 * sphi2 + (cphi1 * cphi2) * cdlam};
}

}  // namespace

// Central angle atan2(sin sigma, cos sigma): well conditioned for every
// separation up to antipodal points, unlike the haversine.
real great_circle_distance(real lat1, real lon1, real lat2, real lon2, real radius) noexcept {
    const GreatCircle g = great_circle(lat1, lon1, lat2, lon2);
    const real sin2_sigma = g.east * g.east + g.north * g.north;
    return std::atan2(std::sqrt(sin2_sigma), g.cos_sigma) * radius;
}

// Bearing from north through east in (-180, 180], negative towards the west.
// The truncating reduction by a full turn leaves every angle of (-pi, pi]
// as it is; it is kept because it is part of the published procedure.
real initial_bearing(real lat1, real lon1, real lat2, real lon2) noexcept {
    const GreatCircle g = great_circle(lat1, lon1, lat2, lon2);
    const real theta = truncating_remainder(atan2_half_open(g.east, g.north), 2 * pi);
    return (theta / pi) * 180;
}

namespace {

// Euler's distance on the ellipsoid: the haversine central angle sigma of the
// two geodetic latitudes times the radius of curvature of the normal section
// in the line's azimuth alpha at point 1, R = M N / (M sin^2 alpha +
// N cos^2 alpha), with M and N taken at the mean latitude. dlat and dlon are
// the differences in radians, M and N in metres.
//
// The azimuth comes from the spherical law of sines, sin alpha = cos phi2
// sin dlon / sin sigma; only its square counts, so its quadrant does not
// matter. Coincident points (sin sigma = 0) take sin alpha = 0, a line along
// the meridian. On the equator |sin alpha| is 1 in exact arithmetic and
// rounding may put it just above; it is clamped, so that R = N = a there
// and the result is the arc of the equator.
//
// cos phi2 serves both the haversine and the law of sines: it is computed
// once.
real geo_distance_arc(real lat1, real lat2, real dlat, real dlon, real M, real N) noexcept {
    const real phi1 = lat1 * deg, phi2 = lat2 * deg;
    const real cphi2 = std::cos(phi2);
    const real sigma = haversine_central_angle(std::cos(phi1), cphi2, dlat, dlon);
    const real ssigma = std::sin(sigma);
    const real salpha = ssigma == 0 ? real(0) : clamp_unit((cphi2 * std::sin(dlon)) / ssigma);
    const real alpha = std::asin(salpha);
    const real sa = std::sin(alpha), ca = std::cos(alpha);
    const real R = (M * N) / (M * (sa * sa) + N * (ca * ca));
    return sigma * R;
}

}  // namespace

// The per-datum part of Euler's distance: differences formed in degrees and
// then converted, the meridian radius M = a (1 - e2) / w^1.5 with
// w = 1 - e2 sin^2 Bm at the mean latitude Bm, and the prime-vertical radius
// N = a / sqrt(1 - e2 sin^2 Bm), the datum's n_ at Bm, from the same a, e2
// and sine of Bm as M.
real euler_distance(real lat1, real lon1, real lat2, real lon2, real e2, real a) noexcept {
    const real dlon = (lon2 - lon1) * deg;
    const real dlat = (lat2 - lat1) * deg;
    const real phim = ((lat1 + lat2) / 2) * deg;
    const real sphim = std::sin(phim);
    const real w = 1 - e2 * (sphim * sphim);
    const real M = (a * (1 - e2)) / std::pow(w, real(1.5));
    const real N = prime_vertical_radius_of_sine(a, e2, sphim);
    return geo_distance_arc(lat1, lat2, dlat, dlon, M, N);
}

}  // namespace orvand

