// Datum transformations: the seven-parameter differential (Molodensky-type)
// formulas of GOST R 51794-2001 worked directly on latitude, longitude and
// height, and the catalogue of fixed transformations between SK-42, SK-95,
// PZ-90, WGS-84 and ITRF-93 built on them.

#include "core.h"

#include <array>
#include <cstddef>
#include <limits>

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

constexpr Helmert negated(const Helmert &p) noexcept { return {-p.dx, -p.dy, -p.dz, -p.wx, -p.wy, -p.wz, -p.m}; }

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
        {-a / n, n * (sphi * sphi) / 2, clam * cphi, slam * cphi, sphi, -tilt * slam, tilt * clam, 0, a * a / n + p.h},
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

constexpr double not_stated = std::numeric_limits<double>::quiet_NaN();

// The EPSG dataset gives rotations in arc-seconds or in milliarc-seconds and
// scale differences in parts per million; the engine takes arc-seconds and a
// pure number. The rows below write each value in the dataset's own unit.
constexpr real arcsec(real v) noexcept { return v; }
constexpr real mas(real v) noexcept { return v / 1000; }
constexpr real ppm(real v) noexcept { return v / 1000000; }

// The forward sets, in the engine's order dx, dy, dz (m), wx, wy, wz
// (seconds of arc), m. SK-42 and SK-95 share the Krassovsky ellipsoid; ITRF-93
// and ITRF2008 use GRS-80; PZ-90, PZ-90.02 and PZ-90.11 the PZ-90 ellipsoid
// (a = 6378136 m, 1/f = 298.25784, as GOST R 51794 gives it; the EPSG
// dataset's 298.257839303 moves a point by up to 0.06 mm).
//
// Every set here turns the coordinate frame (EPSG methods 9607, 1032, and the
// time-specific 1066, checked in the dataset for each code below; the sets
// of geocentric translations only, 9603, have no rotation to turn). The
// time-specific sets hold at the epoch the dataset names (2002.0 for PZ-90.02,
// 2010.0 and 2011.0 for PZ-90.11 and GSK-2011): they are applied as they
// stand, without velocities.
//
// The first six rows are the sets of the fixed-transformation exports and
// keep their literals bit for bit; their rotations and scale are already in
// the engine's units.
enum ForwardSet : std::size_t { sk42_pz90, sk95_pz90, pz90_wgs84, sk95_wgs84, sk42_sk95, itrf93_wgs84 };
constexpr std::size_t fixed_count = 6;

constexpr Convention frame = Convention::coordinate_frame;

constexpr std::array<ParameterSet, 14> forward_sets = {{
    // EPSG 15844 (method 9607), accuracy 4 m.
    {"SK42",
     "PZ90",
     row_krassovsky,
     row_pz90,
     {+25, -141, -80, 0, -0.35, -0.66, 0},
     "GOST R 51794-2001, SK-42 -> PZ-90",
     frame,
     15844,
     4,
     "gost2001",
     2001},
    // EPSG 1257 (method 9603: translations only), accuracy 1 m.
    {"SK95",
     "PZ90",
     row_krassovsky,
     row_pz90,
     {+25.9, -130.94, -81.76, 0, 0, 0, 0},
     "GOST R 51794-2001, SK-95 -> PZ-90",
     frame,
     1257,
     1,
     "gost2001",
     2001},
    // m = -0.12 ppm. EPSG 1244 (method 9607), accuracy 0.5 m; republished
    // unchanged in GOST R 51794-2008.
    {"PZ90",
     "WGS84",
     row_pz90,
     row_wgs84,
     {-1.08, -0.27, -0.9, 0, 0, -0.16, -0.12e-6},
     "GOST R 51794-2001, PZ-90 -> WGS-84",
     frame,
     1244,
     0.5,
     "gost2001",
     2001},
    // In one stage: close to, but not exactly, the two GOST sets
    // SK-95 -> PZ-90 -> WGS-84 added (24.82, -131.21, -82.66 m; EPSG 1281).
    {"SK95",
     "WGS84",
     row_krassovsky,
     row_wgs84,
     {+24.8, -131.24, -82.66, 0, 0, -0.16, -0.12e-6},
     "orvand 2001 catalogue, SK-95 -> WGS-84 in one stage",
     frame,
     0,
     not_stated,
     "gost2001",
     2001},
    // The GOST sets SK-42 -> PZ-90 less SK-95 -> PZ-90, except dy, which is
    // -10.6 m here where that difference gives -10.06 m.
    {"SK42",
     "SK95",
     row_krassovsky,
     row_krassovsky,
     {-0.9, -10.6, +1.76, 0, -0.35, -0.66, 0},
     "orvand 2001 catalogue, SK-42 -> SK-95",
     frame,
     0,
     not_stated,
     "gost2001",
     2001},
    // m = 0.0105 ppm (0.0105 x 10^-6 = 1.05e-8).
    //
    // ITRF-93 translation sign: ITRF-93 -> WGS-84 takes the translations as
    // +0.074, -0.5, +0.238 m; WGS-84 -> ITRF-93 takes them negated, with the
    // rotations and scale, by the reverse rule.
    {"ITRF93",
     "WGS84",
     row_grs80,
     row_wgs84,
     {+0.074, -0.5, +0.238, +0.01869, -0.0011, +0.00796, 0.0105e-6},
     "orvand 2001 catalogue, ITRF-93 -> WGS-84",
     frame,
     0,
     not_stated,
     "gost2001",
     2001},

    // GOST R 51794-2008: the revised sets to WGS 84, each derived by the
    // standard through PZ-90.02. EPSG 5044 (method 9607), accuracy 3 m.
    {"SK42",
     "WGS84",
     row_krassovsky,
     row_wgs84,
     {23.57, -140.95, -79.8, arcsec(0), arcsec(-0.35), arcsec(-0.79), ppm(-0.22)},
     "GOST R 51794-2008, SK-42 -> WGS 84",
     frame,
     5044,
     3,
     "gost2008",
     2008},
    // EPSG 5043 (method 9607), accuracy 1 m.
    {"SK95",
     "WGS84",
     row_krassovsky,
     row_wgs84,
     {24.47, -130.89, -81.56, arcsec(0), arcsec(0), arcsec(-0.13), ppm(-0.22)},
     "GOST R 51794-2008, SK-95 -> WGS 84",
     frame,
     5043,
     1,
     "gost2008",
     2008},

    // The PZ-90 family, GSK-2011 and ITRF2008: sets of the Military
    // Topographic Directorate of the Russian General Staff (the EPSG
    // dataset's source MTD-Rus), published with the PZ-90.11 definition in
    // 2014. Rotations in milliarc-seconds.
    // EPSG 7702 (method 1066, epoch 2002.0), accuracy 0.17 m.
    {"PZ90",
     "PZ90.02",
     row_pz90,
     row_pz90,
     {-1.07, -0.03, 0.02, mas(0), mas(0), mas(-130), ppm(-0.22)},
     "MTD-Rus 2014, PZ-90 -> PZ-90.02",
     frame,
     7702,
     0.17,
     "pz90.11",
     2014},
    // EPSG 7703 (method 1066, epoch 2010.0), accuracy 0.07 m.
    {"PZ90.02",
     "PZ90.11",
     row_pz90,
     row_pz90,
     {-0.373, 0.186, 0.202, mas(-2.3), mas(3.54), mas(-4.21), ppm(-0.008)},
     "MTD-Rus 2014, PZ-90.02 -> PZ-90.11",
     frame,
     7703,
     0.07,
     "pz90.11",
     2014},
    // The two sets above in one (method 1032), accuracy 0.2 m. EPSG 7704.
    {"PZ90",
     "PZ90.11",
     row_pz90,
     row_pz90,
     {-1.443, 0.156, 0.222, mas(-2.3), mas(3.54), mas(-134.21), ppm(-0.228)},
     "MTD-Rus 2014, PZ-90 -> PZ-90.11",
     frame,
     7704,
     0.2,
     "pz90.11",
     2014},
    // EPSG 7705 (method 1066, epoch 2011.0), accuracy 0.03 m.
    {"GSK2011",
     "PZ90.11",
     row_gsk2011,
     row_pz90,
     {0, 0.014, -0.008, mas(-0.562), mas(-0.019), mas(0.053), ppm(-0.0006)},
     "MTD-Rus 2014, GSK-2011 -> PZ-90.11",
     frame,
     7705,
     0.03,
     "pz90.11",
     2014},
    // EPSG 7960 (method 1066, epoch 2010.0), accuracy 0.004 m.
    {"PZ90.11",
     "ITRF2008",
     row_pz90,
     row_grs80,
     {-0.003, -0.001, 0, mas(0.019), mas(-0.042), mas(0.002), ppm(0)},
     "MTD-Rus 2014, PZ-90.11 -> ITRF2008",
     frame,
     7960,
     0.004,
     "pz90.11",
     2014},
    // EPSG 7961 (method 1066, epoch 2002.0), accuracy 0.17 m: from WGS 84
    // (G1150), the realisation the library's WGS84 stands for here.
    {"WGS84",
     "PZ90.02",
     row_wgs84,
     row_pz90,
     {0.36, -0.08, -0.18, mas(0), mas(0), mas(0), ppm(0)},
     "MTD-Rus 2014, WGS 84 (G1150) -> PZ-90.02",
     frame,
     7961,
     0.17,
     "pz90.11",
     2014},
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

std::span<const ParameterSet> parameter_sets() noexcept { return forward_sets; }

std::span<const ParameterSet> fixed_parameter_sets() noexcept {
    return std::span<const ParameterSet>(forward_sets).first(fixed_count);
}

// The differential formulas turn the coordinate frame: a position-vector
// set enters them with its rotations negated.
Geodetic apply_set(const ParameterSet &set, bool reverse, const Geodetic &p) noexcept {
    const EllipsoidTerms source = terms_of(datum_row(set.source_row));
    const EllipsoidTerms target = terms_of(datum_row(set.target_row));
    Helmert params = set.params;
    if (set.convention == Convention::position_vector) {
        params.wx = -params.wx;
        params.wy = -params.wy;
        params.wz = -params.wz;
    }
    return reverse ? transform_differential(target, source, p, negated(params))
                   : transform_differential(source, target, p, params);
}

// ---- The rigorous transformation ------------------------------------------

// The rotations in radians, signed for the coordinate-frame matrix: a
// position-vector set's matrix is the transpose, the same with the three
// rotations negated.
Similarity similarity_of(const Helmert &params, Convention convention) noexcept {
    const real sign = convention == Convention::coordinate_frame ? 1 : -1;
    return {
        params.dx,   params.dy, params.dz, sign * (params.wx / rho), sign * (params.wy / rho), sign * (params.wz / rho),
        1 + params.m};
}

// EPSG Guidance Note 7-2, methods 1032 and 1033: the small-angle matrix of
// the dataset's definition, not an orthogonal rotation, applied as written.
Cartesian similarity_forward(const Similarity &s, const Cartesian &p) noexcept {
    return {s.scale * (p.x + s.rz * p.y - s.ry * p.z) + s.tx, s.scale * (-s.rz * p.x + p.y + s.rx * p.z) + s.ty,
            s.scale * (s.ry * p.x - s.rx * p.y + p.z) + s.tz};
}

// The matrix is I + W with W the skew matrix of w = -(rx, ry, rz), and
//   (I + W)^-1 = (I - W + w w^T) / (1 + w.w),
// so the reverse is exact, not the negated set: negating the seven would
// leave about 0.5 mm for the SK-42 sets (mostly a rotation of 0.8 seconds of
// arc turning a translation of 160 m).
Cartesian similarity_reverse(const Similarity &s, const Cartesian &p) noexcept {
    const Cartesian v{(p.x - s.tx) / s.scale, (p.y - s.ty) / s.scale, (p.z - s.tz) / s.scale};
    const real wv = s.rx * v.x + s.ry * v.y + s.rz * v.z;  // (-w).v
    const real n = 1 + (s.rx * s.rx + s.ry * s.ry + s.rz * s.rz);
    return {(v.x - (s.rz * v.y - s.ry * v.z) + s.rx * wv) / n, (v.y - (-s.rz * v.x + s.rx * v.z) + s.ry * wv) / n,
            (v.z - (s.ry * v.x - s.rx * v.y) + s.rz * wv) / n};
}

Geodetic transform_rigorous(const Ellipsoid &source, const Ellipsoid &target, std::span<const SimilarityStep> steps,
                            const Geodetic &p) noexcept {
    Cartesian c = spatial_on(source, p);
    for (const SimilarityStep &step : steps)
        c = step.reverse ? similarity_reverse(step.similarity, c) : similarity_forward(step.similarity, c);
    Geodetic g = geodetic_exact(target, c);
    g.lon = longitude_near(g.lon, p.lon);
    return g;
}

real longitude_near(real lon, real reference) noexcept { return lon + 360 * std::round((reference - lon) / 360); }

Geodetic apply_set_rigorous(const ParameterSet &set, bool reverse, const Geodetic &p) noexcept {
    const SimilarityStep step{similarity_of(set.params, set.convention), reverse};
    const Ellipsoid &source = datum_row(reverse ? set.target_row : set.source_row);
    const Ellipsoid &target = datum_row(reverse ? set.source_row : set.target_row);
    return transform_rigorous(source, target, std::span(&step, 1), p);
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
#define ORVAND_TRANSFORMATION(NAME, DIRECTION)                                                               \
  ORVAND_EXPORT FLOAT ORVAND_CALL NAME##_latitude(FLOAT latitude, FLOAT longitude, FLOAT height) noexcept {  \
    return transform_fixed(FixedTransformation::DIRECTION, {latitude, longitude, height}).lat;               \
  }                                                                                                          \
  ORVAND_EXPORT FLOAT ORVAND_CALL NAME##_longitude(FLOAT latitude, FLOAT longitude, FLOAT height) noexcept { \
    return transform_fixed(FixedTransformation::DIRECTION, {latitude, longitude, height}).lon;               \
  }                                                                                                          \
  ORVAND_EXPORT FLOAT ORVAND_CALL NAME##_height(FLOAT latitude, FLOAT longitude, FLOAT height) noexcept {    \
    return transform_fixed(FixedTransformation::DIRECTION, {latitude, longitude, height}).h;                 \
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
