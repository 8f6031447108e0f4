// Datum transformations: the seven-parameter differential (Molodensky-type)
// formulas of GOST R 51794-2001 worked directly on latitude, longitude and
// height, and the catalogue of fixed transformations between SK-42, SK-95,
// PZ-90, WGS-84 and ITRF-93 built on them.

#include "core.h"

#include <array>
#include <cstddef>

namespace orvand {

// The three quantities of an ellipsoid that the formulas take: semi-major
// axis a (metres), first eccentricity squared e2 and flattening f.
EllipsoidTerms terms_of(const Ellipsoid &e) noexcept { return {e.a, eccentricity_squared(e.f), e.f}; }

// Seven parameters from a source to a target datum: translations dx, dy, dz
// (metres), rotations wx, wy, wz about the X, Y, Z axes (seconds of arc) and
// the scale difference m (a pure number).
//
// Sign convention, as the corrections below apply it: the rotations turn the
// coordinate frame, not the point. The rigorous form that these differential
// formulas linearise is
//   (X Y Z)' = (1 + m) R (X Y Z) + (dx dy dz),
//   R = |  1   wz  -wy |
//       | -wz   1   wx |
//       |  wy -wx    1 |   (rotations in radians),
// so a positive wz lowers every longitude by wz.
//
// The reverse direction takes every one of the seven values negated.
namespace {

constexpr Helmert negated(const Helmert &p) noexcept {
    return {-p.dx, -p.dy, -p.dz, -p.wx, -p.wy, -p.wz, -p.m};
}

}  // namespace

// GOST R 51794-2001: corrections dB, dL, dH for the transformation of a
// point between two datums. The corrections are the product of a 3 x 9
// coefficient matrix with the vector of parameter differences
// (da, de2, dx, dy, dz, wx, wy, wz, m), summed in column order from 0; the
// ellipsoid terms are taken at the mean of the two ellipsoids. Each product
// keeps the order in which the standard writes it, which fixes the rounding.
//
// Written out, with B, L the point's latitude and longitude, H its height,
// rho seconds of arc per radian, the rotations wx, wy, wz in seconds of arc
// and, at the mean ellipsoid (a, e2),
//   N = a (1 - e2 sin^2 B)^(-1/2),  M = a (1 - e2) (1 - e2 sin^2 B)^(-3/2),
//   da = a2 - a1,  de2 = e2_2 - e2_1 = 2 (1 - (f1 + f2) / 2) (f2 - f1):
//
//   dB (M + H) = N / a e2 sin B cos B da + (N^2 / a^2 + 1) N sin B cos B de2 / 2
//                - (dx cos L + dy sin L) sin B + dz cos B
//                - (M + H) (1 + e2 cos 2B) (wx sin L - wy cos L) / rho
//                - (M + H) e2 sin B cos B m
//
//   dL (N + H) cos B = -dx sin L + dy cos L
//                      + (N + H) cos B tan B (1 - e2) (wx cos L + wy sin L) / rho
//                      - (N + H) cos B wz / rho
//
//   dH = -a / N da + N sin^2 B de2 / 2 + (dx cos L + dy sin L) cos B + dz sin B
//        - N e2 sin B cos B (wx sin L - wy cos L) / rho + (a^2 / N + H) m
//
// dB and dL in radians; the matrix below holds the coefficient of each
// parameter in these three sums (row B, row L, row H; column da, de2, dx,
// dy, dz, wx, wy, wz, m), and the sums are divided by M + H and
// (N + H) cos B afterwards. The standard writes dB and dL in seconds of arc,
// with rho outside the bracket of the translation terms; that is the same
// quantity, here kept in radians.
//
// Away from the poles and near the ellipsoid's surface only: nothing is
// tested. At B = +-90 degrees cos B is about 6e-17, not 0, and the longitude
// comes out finite but meaningless; a height that makes M + H or N + H
// vanish makes a divisor 0 and the result infinite or NaN. No loop, so no
// input can make the routine hang.
Geodetic transform_differential(const EllipsoidTerms &source, const EllipsoidTerms &target, const Geodetic &p,
                                const Helmert &t) noexcept {
    const real a = (source.a + target.a) / 2;
    const real da = target.a - source.a;
    const real e2 = (source.e2 + target.e2) / 2;
    // Target minus source of 2f - f^2, formed from the flattenings.
    const real de2 = 2 * (1 - (source.f + target.f) / 2) * (target.f - source.f);

    const real phi = p.lat * deg;
    const real lam = p.lon * deg;
    const real sphi = std::sin(phi), cphi = std::cos(phi), tphi = std::tan(phi);
    const real slam = std::sin(lam), clam = std::cos(lam);
    const real k = 1 + e2 * std::cos(2 * phi);

    // Radii of curvature in the prime vertical (N) and in the meridian (M).
    const real w = 1 - e2 * (sphi * sphi);
    const real n = a * std::pow(w, -0.5);
    const real m = a * (1 - e2) * std::pow(w, -1.5);
    const real mh = m + p.h;
    const real nh = n + p.h;

    const real rot = nh * cphi * tphi * (1 - e2);  // longitude row, rotation columns
    const real tilt = n * e2 * sphi * cphi;        // height row, rotation columns
    const std::array<real, 9> v = {da, de2, t.dx, t.dy, t.dz, t.wx / rho, t.wy / rho, t.wz / rho, t.m};
    const std::array<std::array<real, 9>, 3> c = {{
        {n / a * e2 * sphi * cphi, (n * n / a / a + 1) * n * sphi * cphi / 2, -clam * sphi, -slam * sphi, cphi,
         -mh * k * slam, mh * k * clam, 0, -mh * e2 * sphi * cphi},
        {0, 0, -slam, clam, 0, rot * clam, rot * slam, -nh * cphi, 0},
        {-a / n, n * (sphi * sphi) / 2, clam * cphi, slam * cphi, sphi, -tilt * slam, tilt * clam, 0,
         a * a / n + p.h},
    }};
    std::array<real, 3> r{};
    for (std::size_t i = 0; i < 3; ++i) {
        real sum = 0;
        for (std::size_t j = 0; j < 9; ++j) sum = sum + c[i][j] * v[j];
        r[i] = sum;
    }
    return {p.lat + (r[0] / mh) * rad_to_deg, p.lon + (r[1] / (nh * cphi)) * rad_to_deg, p.h + r[2]};
}

namespace {

// The forward sets of the library's fixed transformations, in the engine's
// order dx, dy, dz (m), wx, wy, wz (seconds of arc), m. SK-42 and SK-95
// share the Krassovsky ellipsoid; ITRF-93 uses GRS-80.
//
// ITRF-93 translation sign: ITRF-93 -> WGS-84 takes the translations as
// +0.074, -0.5, +0.238 m; WGS-84 -> ITRF-93 takes them negated, with the
// rotations and scale, by the reverse rule.
enum ForwardSet : std::size_t { sk42_pz90, sk95_pz90, pz90_wgs84, sk95_wgs84, sk42_sk95, itrf93_wgs84 };

constexpr std::array<ParameterSet, 6> forward_sets = {{
    {"SK42", "PZ90", row_krassovsky, row_pz90, {+25, -141, -80, 0, -0.35, -0.66, 0},
     "GOST R 51794-2001, SK-42 -> PZ-90"},
    {"SK95", "PZ90", row_krassovsky, row_pz90, {+25.9, -130.94, -81.76, 0, 0, 0, 0},
     "GOST R 51794-2001, SK-95 -> PZ-90"},
    // m = -0.12 ppm.
    {"PZ90", "WGS84", row_pz90, row_wgs84, {-1.08, -0.27, -0.9, 0, 0, -0.16, -0.12e-6},
     "GOST R 51794-2001, PZ-90 -> WGS-84"},
    // In one stage: close to, but not exactly, the two GOST sets
    // SK-95 -> PZ-90 -> WGS-84 added (24.82, -131.21, -82.66 m).
    {"SK95", "WGS84", row_krassovsky, row_wgs84, {+24.8, -131.24, -82.66, 0, 0, -0.16, -0.12e-6},
     "orvand 2001 catalogue, SK-95 -> WGS-84 in one stage"},
    // The GOST sets SK-42 -> PZ-90 less SK-95 -> PZ-90, except dy, which is
    // -10.6 m here where that difference gives -10.06 m.
    {"SK42", "SK95", row_krassovsky, row_krassovsky, {-0.9, -10.6, +1.76, 0, -0.35, -0.66, 0},
     "orvand 2001 catalogue, SK-42 -> SK-95"},
    // m = 0.0105 ppm (0.0105 x 10^-6 = 1.05e-8).
    {"ITRF93", "WGS84", row_grs80, row_wgs84, {+0.074, -0.5, +0.238, +0.01869, -0.0011, +0.00796, 0.0105e-6},
     "orvand 2001 catalogue, ITRF-93 -> WGS-84"},
}};

// One stage of a direction: a set, forward or in reverse.
struct Stage {
    ForwardSet set;
    bool reverse;
};

// A direction of the exports: one stage, or two chained through PZ-90.
struct Direction {
    std::array<Stage, 2> stages;
    std::size_t count;
};

constexpr Direction one_stage(ForwardSet set, bool reverse) noexcept { return {{{{set, reverse}, {}}}, 1}; }
constexpr Direction two_stages(Stage first, Stage second) noexcept { return {{{first, second}}, 2}; }

constexpr Direction direction_of(FixedTransformation t) noexcept {
    switch (t) {
        case FixedTransformation::sk42_to_pz90: return one_stage(sk42_pz90, false);
        case FixedTransformation::pz90_to_sk42: return one_stage(sk42_pz90, true);
        case FixedTransformation::sk95_to_pz90: return one_stage(sk95_pz90, false);
        case FixedTransformation::sk42_to_sk95: return one_stage(sk42_sk95, false);
        case FixedTransformation::sk42_to_wgs84: return two_stages({sk42_pz90, false}, {pz90_wgs84, false});
        case FixedTransformation::wgs84_to_sk42: return two_stages({pz90_wgs84, true}, {sk42_pz90, true});
        case FixedTransformation::sk95_to_wgs84: return one_stage(sk95_wgs84, false);
        case FixedTransformation::wgs84_to_itrf93: return one_stage(itrf93_wgs84, true);
        case FixedTransformation::itrf93_to_wgs84: return one_stage(itrf93_wgs84, false);
    }
    return {{}, 0};
}

}  // namespace

std::span<const ParameterSet> fixed_parameter_sets() noexcept { return forward_sets; }

Geodetic apply_set(const ParameterSet &set, bool reverse, const Geodetic &p) noexcept {
    const EllipsoidTerms source = terms_of(datum_row(set.source_row));
    const EllipsoidTerms target = terms_of(datum_row(set.target_row));
    return reverse ? transform_differential(target, source, p, negated(set.params))
                   : transform_differential(source, target, p, set.params);
}

// Each stage carries all three coordinates on: the second stage starts from
// the whole point the first one gives.
Geodetic transform_fixed(FixedTransformation direction, const Geodetic &p) noexcept {
    const Direction d = direction_of(direction);
    Geodetic r = p;
    for (std::size_t i = 0; i < d.count; ++i) r = apply_set(forward_sets[d.stages[i].set], d.stages[i].reverse, r);
    return r;
}

}  // namespace orvand

using namespace orvand;

// Writes the three results; a null pointer means the caller does not want
// that coordinate.
ORVAND_EXPORT void ORVAND_CALL transform_coo(FLOAT a1, FLOAT a2, FLOAT e2_1, FLOAT e2_2, FLOAT f1, FLOAT f2,
                                             FLOAT latitude, FLOAT longitude, FLOAT height, FLOAT dx, FLOAT dy,
                                             FLOAT dz, FLOAT wx, FLOAT wy, FLOAT wz, FLOAT m, FLOAT *out_latitude,
                                             FLOAT *out_longitude, FLOAT *out_height) noexcept {
    const Geodetic r = transform_differential({a1, e2_1, f1}, {a2, e2_2, f2}, {latitude, longitude, height},
                                              {dx, dy, dz, wx, wy, wz, m});
    if (out_latitude) *out_latitude = r.lat;
    if (out_longitude) *out_longitude = r.lon;
    if (out_height) *out_height = r.h;
}

// The three exports of one direction: each runs the whole direction and
// returns its own coordinate.
#define ORVAND_TRANSFORMATION(NAME, DIRECTION)                                                    \
    ORVAND_EXPORT FLOAT ORVAND_CALL NAME##_latitude(FLOAT latitude, FLOAT longitude, FLOAT height)  \
        noexcept {                                                                                \
        return transform_fixed(FixedTransformation::DIRECTION, {latitude, longitude, height}).lat;    \
    }                                                                                             \
    ORVAND_EXPORT FLOAT ORVAND_CALL NAME##_longitude(FLOAT latitude, FLOAT longitude, FLOAT height) \
        noexcept {                                                                                \
        return transform_fixed(FixedTransformation::DIRECTION, {latitude, longitude, height}).lon;    \
    }                                                                                             \
    ORVAND_EXPORT FLOAT ORVAND_CALL NAME##_height(FLOAT latitude, FLOAT longitude, FLOAT height)    \
        noexcept {                                                                                \
        return transform_fixed(FixedTransformation::DIRECTION, {latitude, longitude, height}).h;      \
    }

ORVAND_TRANSFORMATION(SK42_to_PZ90, sk42_to_pz90)
ORVAND_TRANSFORMATION(PZ90_to_SK42, pz90_to_sk42)
ORVAND_TRANSFORMATION(SK95_to_PZ90, sk95_to_pz90)
ORVAND_TRANSFORMATION(SK42_to_SK95, sk42_to_sk95)
ORVAND_TRANSFORMATION(SK42_to_WGS84, sk42_to_wgs84)
ORVAND_TRANSFORMATION(WGS84_to_SK42, wgs84_to_sk42)
ORVAND_TRANSFORMATION(SK95_to_WGS84, sk95_to_wgs84)
ORVAND_TRANSFORMATION(WGS84_to_ITRF93, wgs84_to_itrf93)
ORVAND_TRANSFORMATION(ITRF93_to_WGS84, itrf93_to_wgs84)
