// Datum transformations: the seven-parameter differential (Molodensky-type)
// formulas of GOST R 51794-2001 worked directly on latitude, longitude and
// height, and the catalogue of fixed transformations between SK-42, SK-95,
// PZ-90, WGS-84 and ITRF-93 built on them.

#include "internal.h"

#include <array>
#include <cstddef>

namespace orvand {
namespace {

// A point in one datum: latitude and longitude in degrees, height in metres.
struct Geodetic {
    real lat, lon, h;
};

// The three quantities of an ellipsoid that the formulas take: semi-major
// axis a (metres), first eccentricity squared e2 and flattening f.
struct EllipsoidTerms {
    real a, e2, f;
};

EllipsoidTerms terms_of_row(int row) noexcept {
    const Ellipsoid &e = datum_row(row);
    return {e.a, eccentricity_squared(e.f), e.f};
}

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
struct Helmert {
    real dx, dy, dz, wx, wy, wz, m;
};

// The reverse direction takes every one of the seven values negated.
constexpr Helmert negated(const Helmert &p) noexcept {
    return {-p.dx, -p.dy, -p.dz, -p.wx, -p.wy, -p.wz, -p.m};
}

// GOST R 51794-2001: corrections dB, dL, dH for the transformation of a
// point between two datums. The corrections are the product of a 3 x 9
// coefficient matrix with the vector of parameter differences
// (da, de2, dx, dy, dz, wx, wy, wz, m), summed in column order from 0; the
// ellipsoid terms are taken at the mean of the two ellipsoids. Each product
// keeps the order in which the standard writes it, which fixes the rounding.
//
// Away from the poles and near the ellipsoid's surface only: nothing is
// tested. At B = +-90 degrees cos B is about 6e-17, not 0, and the longitude
// comes out finite but meaningless; a height that makes M + H or N + H
// vanish makes a divisor 0 and the result infinite or NaN. No loop, so no
// input can make the routine hang.
Geodetic transform(const EllipsoidTerms &source, const EllipsoidTerms &target, const Geodetic &p,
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

// One call of the engine: which ellipsoids (rows of the table) and which set.
struct Stage {
    int source_row, target_row;
    Helmert set;
};

constexpr Stage reversed(const Stage &s) noexcept { return {s.target_row, s.source_row, negated(s.set)}; }

// The six forward sets of the catalogue, in the engine's order dx, dy, dz
// (m), wx, wy, wz (seconds of arc), m. SK-42 and SK-95 share the Krassovsky
// ellipsoid; ITRF-93 uses GRS-80.
//
// ITRF-93 translation sign: ITRF-93 -> WGS-84 takes the translations as
// +0.074, -0.5, +0.238 m; WGS-84 -> ITRF-93 takes them negated, with the
// rotations and scale, by the reverse rule.
enum ForwardSet : std::size_t { sk42_pz90, sk95_pz90, pz90_wgs84, sk95_wgs84, sk42_sk95, itrf93_wgs84 };

constexpr std::array<Stage, 6> forward_sets = {{
    // GOST R 51794-2001, SK-42 -> PZ-90.
    {row_krassovsky, row_pz90, {+25, -141, -80, 0, -0.35, -0.66, 0}},
    // GOST R 51794-2001, SK-95 -> PZ-90.
    {row_krassovsky, row_pz90, {+25.9, -130.94, -81.76, 0, 0, 0, 0}},
    // GOST R 51794-2001, PZ-90 -> WGS-84; m = -0.12 ppm.
    {row_pz90, row_wgs84, {-1.08, -0.27, -0.9, 0, 0, -0.16, -0.12e-6}},
    // SK-95 -> WGS-84 in one stage, the library's catalogue set. It is close
    // to, but not exactly, the two GOST sets SK-95 -> PZ-90 -> WGS-84 added
    // (24.82, -131.21, -82.66 m).
    {row_krassovsky, row_wgs84, {+24.8, -131.24, -82.66, 0, 0, -0.16, -0.12e-6}},
    // SK-42 -> SK-95, the library's catalogue set: the GOST sets SK-42 -> PZ-90
    // less SK-95 -> PZ-90, except dy, which is -10.6 m here where that
    // difference gives -10.06 m.
    {row_krassovsky, row_krassovsky, {-0.9, -10.6, +1.76, 0, -0.35, -0.66, 0}},
    // ITRF-93 -> WGS-84, the library's catalogue set; m = 0.0105 ppm
    // (0.0105 x 10^-6 = 1.05e-8).
    {row_grs80, row_wgs84, {+0.074, -0.5, +0.238, +0.01869, -0.0011, +0.00796, 0.0105e-6}},
}};

// A direction of the catalogue: one stage, or two chained through PZ-90.
struct Direction {
    std::array<Stage, 2> stages;
    std::size_t count;
};

constexpr Direction one_stage(const Stage &s) noexcept { return {{s, s}, 1}; }
constexpr Direction two_stages(const Stage &first, const Stage &second) noexcept { return {{first, second}, 2}; }

// Each stage carries all three coordinates on: the second stage starts from
// the whole point the first one gives.
Geodetic apply(const Direction &d, Geodetic p) noexcept {
    for (std::size_t i = 0; i < d.count; ++i) {
        const Stage &s = d.stages[i];
        p = transform(terms_of_row(s.source_row), terms_of_row(s.target_row), p, s.set);
    }
    return p;
}

constexpr Direction sk42_to_pz90 = one_stage(forward_sets[sk42_pz90]);
constexpr Direction pz90_to_sk42 = one_stage(reversed(forward_sets[sk42_pz90]));
constexpr Direction sk95_to_pz90 = one_stage(forward_sets[sk95_pz90]);
constexpr Direction sk42_to_sk95 = one_stage(forward_sets[sk42_sk95]);
constexpr Direction sk95_to_wgs84 = one_stage(forward_sets[sk95_wgs84]);
constexpr Direction sk42_to_wgs84 = two_stages(forward_sets[sk42_pz90], forward_sets[pz90_wgs84]);
constexpr Direction wgs84_to_sk42 = two_stages(reversed(forward_sets[pz90_wgs84]), reversed(forward_sets[sk42_pz90]));
constexpr Direction itrf93_to_wgs84 = one_stage(forward_sets[itrf93_wgs84]);
constexpr Direction wgs84_to_itrf93 = one_stage(reversed(forward_sets[itrf93_wgs84]));

}  // namespace
}  // namespace orvand

using namespace orvand;

// Writes the three results; a null pointer means the caller does not want
// that coordinate.
ORVAND_EXPORT void ORVAND_CALL transform_coo(FLOAT a1, FLOAT a2, FLOAT e2_1, FLOAT e2_2, FLOAT f1, FLOAT f2,
                                             FLOAT latitude, FLOAT longitude, FLOAT height, FLOAT dx, FLOAT dy,
                                             FLOAT dz, FLOAT wx, FLOAT wy, FLOAT wz, FLOAT m, FLOAT *out_latitude,
                                             FLOAT *out_longitude, FLOAT *out_height) noexcept {
    const Geodetic r = transform({a1, e2_1, f1}, {a2, e2_2, f2}, {latitude, longitude, height},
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
        return apply(DIRECTION, {latitude, longitude, height}).lat;                               \
    }                                                                                             \
    ORVAND_EXPORT FLOAT ORVAND_CALL NAME##_longitude(FLOAT latitude, FLOAT longitude, FLOAT height) \
        noexcept {                                                                                \
        return apply(DIRECTION, {latitude, longitude, height}).lon;                               \
    }                                                                                             \
    ORVAND_EXPORT FLOAT ORVAND_CALL NAME##_height(FLOAT latitude, FLOAT longitude, FLOAT height)    \
        noexcept {                                                                                \
        return apply(DIRECTION, {latitude, longitude, height}).h;                                 \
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
