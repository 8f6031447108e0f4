// The published seven-parameter sets, one row per line, and the fixed
// directions of the transformation exports, each one set or two chained.

#include "orvand/core.h"

#include <array>
#include <cstddef>
#include <limits>

namespace orvand {
namespace {

constexpr double not_stated = std::numeric_limits<double>::quiet_NaN();

// The EPSG dataset gives rotations in arc-seconds or in milliarc-seconds and
// scale differences in parts per million; the engine takes arc-seconds and a
// pure number. The rows below write each value in the dataset's own unit.
constexpr real arcsec(real v) noexcept { return v; }
constexpr real mas(real v) noexcept { return v / 1000; }
constexpr real ppm(real v) noexcept { return v / 1000000; }

constexpr Convention frame = Convention::coordinate_frame;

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
//
// Notes on single rows:
// - SK95 -> WGS84 of the 2001 catalogue is in one stage: close to, but not
//   exactly, the two GOST sets SK-95 -> PZ-90 -> WGS-84 added (24.82,
//   -131.21, -82.66 m; EPSG 1281).
// - SK42 -> SK95 of the 2001 catalogue is the GOST set SK-42 -> PZ-90 less
//   SK-95 -> PZ-90, except dy, which is -10.6 m where that difference gives
//   -10.06 m.
// - ITRF93 -> WGS84 takes the translations as +0.074, -0.5, +0.238 m, and
//   m = 0.0105 ppm (1.05e-8); WGS-84 -> ITRF-93 takes them negated, with the
//   rotations and scale, by the reverse rule.
// - PZ90 -> WGS84 (m = -0.12 ppm) was republished unchanged in GOST R
//   51794-2008.
// - The GOST R 51794-2008 sets to WGS 84 are each derived by the standard
//   through PZ-90.02.
// - The PZ-90 family, GSK-2011 and ITRF2008: sets of the Military
//   Topographic Directorate of the Russian General Staff (the EPSG dataset's
//   source MTD-Rus), published with the PZ-90.11 definition in 2014; EPSG
//   method 1066 at the epochs named above, except 7704, the sets 7702 and
//   7703 in one (method 1032). WGS84 -> PZ90.02 is from WGS 84 (G1150), the
//   realisation the library's WGS84 stands for here.
// - The sets of EPSG codes 1257 and 7961 are geocentric translations only
//   (method 9603).
enum ForwardSet : std::size_t { sk42_pz90, sk95_pz90, pz90_wgs84, sk95_wgs84, sk42_sk95, itrf93_wgs84 };
constexpr std::size_t fixed_count = 6;

// clang-format off
constexpr std::array<ParameterSet, 14> forward_sets = {{
//   source     target      source row      target row   {dx,     dy,      dz,      wx,            wy,           wz,             m}                reference                                               convention  EPSG   accuracy (m)  edition     year
    {"SK42",    "PZ90",     row_krassovsky, row_pz90,    {+25,    -141,    -80,     0,             -0.35,        -0.66,          0},               "GOST R 51794-2001, SK-42 -> PZ-90",                    frame,      15844, 4,            "gost2001", 2001},
    {"SK95",    "PZ90",     row_krassovsky, row_pz90,    {+25.9,  -130.94, -81.76,  0,             0,            0,              0},               "GOST R 51794-2001, SK-95 -> PZ-90",                    frame,      1257,  1,            "gost2001", 2001},
    {"PZ90",    "WGS84",    row_pz90,       row_wgs84,   {-1.08,  -0.27,   -0.9,    0,             0,            -0.16,          -0.12e-6},        "GOST R 51794-2001, PZ-90 -> WGS-84",                   frame,      1244,  0.5,          "gost2001", 2001},
    {"SK95",    "WGS84",    row_krassovsky, row_wgs84,   {+24.8,  -131.24, -82.66,  0,             0,            -0.16,          -0.12e-6},        "orvand 2001 catalogue, SK-95 -> WGS-84 in one stage",  frame,      0,     not_stated,   "gost2001", 2001},
    {"SK42",    "SK95",     row_krassovsky, row_krassovsky, {-0.9, -10.6,  +1.76,   0,             -0.35,        -0.66,          0},               "orvand 2001 catalogue, SK-42 -> SK-95",                frame,      0,     not_stated,   "gost2001", 2001},
    {"ITRF93",  "WGS84",    row_grs80,      row_wgs84,   {+0.074, -0.5,    +0.238,  +0.01869,      -0.0011,      +0.00796,       0.0105e-6},       "orvand 2001 catalogue, ITRF-93 -> WGS-84",             frame,      0,     not_stated,   "gost2001", 2001},
    {"SK42",    "WGS84",    row_krassovsky, row_wgs84,   {23.57,  -140.95, -79.8,   arcsec(0),     arcsec(-0.35), arcsec(-0.79), ppm(-0.22)},      "GOST R 51794-2008, SK-42 -> WGS 84",                   frame,      5044,  3,            "gost2008", 2008},
    {"SK95",    "WGS84",    row_krassovsky, row_wgs84,   {24.47,  -130.89, -81.56,  arcsec(0),     arcsec(0),    arcsec(-0.13),  ppm(-0.22)},      "GOST R 51794-2008, SK-95 -> WGS 84",                   frame,      5043,  1,            "gost2008", 2008},
    {"PZ90",    "PZ90.02",  row_pz90,       row_pz90,    {-1.07,  -0.03,   0.02,    mas(0),        mas(0),       mas(-130),      ppm(-0.22)},      "MTD-Rus 2014, PZ-90 -> PZ-90.02",                      frame,      7702,  0.17,         "pz90.11",  2014},
    {"PZ90.02", "PZ90.11",  row_pz90,       row_pz90,    {-0.373, 0.186,   0.202,   mas(-2.3),     mas(3.54),    mas(-4.21),     ppm(-0.008)},     "MTD-Rus 2014, PZ-90.02 -> PZ-90.11",                   frame,      7703,  0.07,         "pz90.11",  2014},
    {"PZ90",    "PZ90.11",  row_pz90,       row_pz90,    {-1.443, 0.156,   0.222,   mas(-2.3),     mas(3.54),    mas(-134.21),   ppm(-0.228)},     "MTD-Rus 2014, PZ-90 -> PZ-90.11",                      frame,      7704,  0.2,          "pz90.11",  2014},
    {"GSK2011", "PZ90.11",  row_gsk2011,    row_pz90,    {0,      0.014,   -0.008,  mas(-0.562),   mas(-0.019),  mas(0.053),     ppm(-0.0006)},    "MTD-Rus 2014, GSK-2011 -> PZ-90.11",                   frame,      7705,  0.03,         "pz90.11",  2014},
    {"PZ90.11", "ITRF2008", row_pz90,       row_grs80,   {-0.003, -0.001,  0,       mas(0.019),    mas(-0.042),  mas(0.002),     ppm(0)},          "MTD-Rus 2014, PZ-90.11 -> ITRF2008",                   frame,      7960,  0.004,        "pz90.11",  2014},
    {"WGS84",   "PZ90.02",  row_wgs84,      row_pz90,    {0.36,   -0.08,   -0.18,   mas(0),        mas(0),       mas(0),         ppm(0)},          "MTD-Rus 2014, WGS 84 (G1150) -> PZ-90.02",             frame,      7961,  0.17,         "pz90.11",  2014},
}};
// clang-format on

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

// The directions in the order of FixedTransformation: a table rather than a
// switch, so that a call takes its direction by one indexed load (a switch
// may become an indirect jump, which the checks of the 32-bit DLL's calling
// convention cannot follow).
constexpr std::array<Direction, 9> directions = {{
    one_stage(sk42_pz90, false),                          // sk42_to_pz90
    one_stage(sk42_pz90, true),                           // pz90_to_sk42
    one_stage(sk95_pz90, false),                          // sk95_to_pz90
    one_stage(sk42_sk95, false),                          // sk42_to_sk95
    two_stages({sk42_pz90, false}, {pz90_wgs84, false}),  // sk42_to_wgs84
    two_stages({pz90_wgs84, true}, {sk42_pz90, true}),    // wgs84_to_sk42
    one_stage(sk95_wgs84, false),                         // sk95_to_wgs84
    one_stage(itrf93_wgs84, true),                        // wgs84_to_itrf93
    one_stage(itrf93_wgs84, false),                       // itrf93_to_wgs84
}};
static_assert(static_cast<std::size_t>(FixedTransformation::itrf93_to_wgs84) + 1 == directions.size());

// The direction of a transformation; none (the point unchanged) for a value
// that names no direction.
constexpr Direction direction_of(FixedTransformation t) noexcept {
    const auto i = static_cast<std::size_t>(t);
    return i < directions.size() ? directions[i] : Direction{{}, 0};
}

}  // namespace

std::span<const ParameterSet> parameter_sets() noexcept { return forward_sets; }

std::span<const ParameterSet> fixed_parameter_sets() noexcept {
    return std::span<const ParameterSet>(forward_sets).first(fixed_count);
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
