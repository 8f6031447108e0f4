// Gauss-Kruger projection of SK-42 (Krassovsky ellipsoid) in six-degree
// zones, by the fixed-coefficient series of GOST R 51794-2001. The ellipsoid
// lives in the coefficients; nothing here reads the ellipsoid table.

#include "orvand/core.h"

#include <array>
#include <cstddef>

namespace orvand {
namespace {

// One bracket of a nested series: c0 + c2 s^2 + c4 s^4 + c6 s^6, then the
// next inner bracket times t, added or subtracted by nested_sign. A term the
// standard does not have is stored as 0.0; adding the +0.0 it yields leaves
// the (never negative-zero) sum bit for bit unchanged.
struct Bracket {
    double c0, c2, c4, c6;
    int nested_sign;  // +1 or -1; unused for the innermost bracket
};

// Evaluates brackets listed innermost first. The order of additions is part
// of the result: constant, sin^2 term, sin^4 term, sin^6 term, nested term,
// each coefficient multiplying its power before the addition.
template <std::size_t N>
real nested_series(const std::array<Bracket, N> &brackets, real s2, real s4, real s6, real t) noexcept {
    real inner = 0;
    for (std::size_t i = 0; i < N; ++i) {
        const Bracket &k = brackets[i];
        real sum = k.c0;
        sum = sum + k.c2 * s2;
        sum = sum + k.c4 * s4;
        sum = sum + k.c6 * s6;
        if (i > 0) {
            const real nested = t * inner;
            sum = k.nested_sign < 0 ? sum - nested : sum + nested;
        }
        inner = sum;
    }
    return inner;
}

// Forward projection. With phi the latitude and l the longitude difference
// from the zone's central meridian (both radians) and s = sin phi, the
// standard's series for the Krassovsky ellipsoid are
//
//   x = 6367558.4968 phi - sin(2 phi) X0
//     X0 = 16002.89 + 66.9607 s^2 + 0.3515 s^4 - l^2 X1
//     X1 = 1594561.25 + 5336.535 s^2 + 26.79 s^4 + 0.149 s^6 + l^2 X2
//     X2 = 672483.4 - 811219.9 s^2 + 5420 s^4 - 10.6 s^6 + l^2 X3
//     X3 = 278194 - 830174 s^2 + 572434 s^4 - 16010 s^6 + l^2 X4
//     X4 = 109500 - 574700 s^2 + 863700 s^4 - 398600 s^6
//
//   y = (10 n + 5) 10^5 + l cos(phi) Y0
//     Y0 = 6378245 + 21346.1415 s^2 + 107.159 s^4 + 0.5977 s^6 + l^2 Y1
//     Y1 = 1070204.16 - 2136826.66 s^2 + 17.98 s^4 - 11.99 s^6 + l^2 Y2
//     Y2 = 270806 - 1523417 s^2 + 1327645 s^4 - 21701 s^6 + l^2 Y3
//     Y3 = 79690 - 866190 s^2 + 1730360 s^4 - 945460 s^6
//
// with the zone n = trunc((6 + L) / 6) of the longitude L in degrees and
// l = (L - (6 (n - 1) + 3)) pi / 180. 6367558.4968 m is the length of one
// radian of the Krassovsky meridian's mean arc, 6378245 m the Krassovsky
// semi-major axis; the other coefficients fold in its eccentricity. The
// tables below are these brackets, innermost first, each row c0, c2, c4, c6
// and the sign with which the next inner bracket times l^2 enters.

// Northing brackets X4 .. X0 (innermost first), t = l^2.
constexpr std::array<Bracket, 5> northing = {{
    {109500, -574700, +863700, -398600, 0},       // X4
    {278194, -830174, +572434, -16010, +1},       // X3
    {672483.4, -811219.9, +5420, -10.6, +1},      // X2
    {1594561.25, +5336.535, +26.79, +0.149, +1},  // X1
    {16002.89, +66.9607, +0.3515, 0, -1},         // X0
}};

// Easting brackets Y3 .. Y0 (innermost first), t = l^2.
constexpr std::array<Bracket, 4> easting = {{
    {79690, -866190, +1730360, -945460, 0},         // Y3
    {270806, -1523417, +1327645, -21701, +1},       // Y2
    {1070204.16, -2136826.66, +17.98, -11.99, +1},  // Y1
    {6378245, +21346.1415, +107.159, +0.5977, +1},  // Y0
}};

// Length of one radian of the Krassovsky meridian's mean arc, metres.
constexpr real meridian_arc_per_radian = 6367558.4968;

struct SinePowers {
    real s2, s4, s6;
};

// sin^2, sin^4, sin^6 as products (s4 = s2 s2, s6 = s4 s2), no pow().
SinePowers sine_powers(real phi) noexcept {
    const real s = std::sin(phi);
    const real s2 = s * s;
    const real s4 = s2 * s2;
    return {s2, s4, s4 * s2};
}

}  // namespace

std::int32_t gauss_kruger_zone_of(real lon) noexcept {
    // Truncation toward zero, so (-12, 0) is zone 0 and [-18, -12] zone -1.
    return saturate_int32(trunc_to_int64((6 + lon) / 6));
}

namespace {

// Longitude difference from the central meridian of zone n, radians.
real gauss_kruger_offset_in(real lon, std::int64_t n) noexcept {
    const std::int32_t lon0 = wrap_int32((n - 1) * 6 + 3);  // central meridian, 32-bit arithmetic
    return lon * deg - static_cast<real>(lon0) / rad_to_deg;
}

}  // namespace

real gauss_kruger_offset(real lon) noexcept { return gauss_kruger_offset_in(lon, gauss_kruger_zone_of(lon)); }

// Northing and easting in zone n. The zone serves both the offset from the
// central meridian and the prefix of the easting.
PlanePoint gauss_kruger_forward_in(real lat, real lon, std::int32_t zone) noexcept {
    const std::int64_t n = zone;
    const real phi = lat * deg;
    const SinePowers p = sine_powers(phi);
    const real l = gauss_kruger_offset_in(lon, n);
    const real l2 = l * l;
    const real x0 = nested_series(northing, p.s2, p.s4, p.s6, l2);
    const real y0 = nested_series(easting, p.s2, p.s4, p.s6, l2);
    const real false_easting = static_cast<real>(wrap_int32(10 * n + 5)) * 100000;
    return {meridian_arc_per_radian * phi - std::sin(2 * phi) * x0, false_easting + (l * std::cos(phi)) * y0};
}

PlanePoint gauss_kruger_forward(real lat, real lon) noexcept {
    return gauss_kruger_forward_in(lat, lon, gauss_kruger_zone_of(lon));
}

namespace {

// Inverse projection (GOST R 51794-2001 for the Krassovsky ellipsoid). From
// the plane x and y (metres) and the zone n read from y:
//
//   beta = x / 6367558.4968
//   phi0 = beta + sin(2 beta) (0.00252588685 - 0.0000149186 sin^2 beta
//                              + 0.00000011904 sin^4 beta)      footpoint
//   z0   = (y - (10 n + 5) 10^5) / (6378245 cos phi0)
//
// and with s = sin phi0:
//
//   dphi = -z0^2 sin(2 phi0) D0
//     D0 = 0.251684631 - 0.003369263 s^2 + 0.000011276 s^4 - z0^2 D1
//     D1 = 0.10500614 - 0.04559916 s^2 + 0.00228901 s^4 - 0.00002987 s^6 - z0^2 D2
//     D2 = 0.042858 - 0.025318 s^2 + 0.014346 s^4 - 0.001264 s^6 - z0^2 D3
//     D3 = 0.01672 - 0.0063 s^2 + 0.01188 s^4 - 0.00328 s^6
//
//   l = z0 P0
//     P0 = 1 - 0.0033467108 s^2 - 0.0000056002 s^4 - 0.0000000187 s^6 - z0^2 P1
//     P1 = 0.16778975 + 0.16273586 s^2 - 0.0005249 s^4 - 0.00000846 s^6 - z0^2 P2
//     P2 = 0.0420025 + 0.1487407 s^2 + 0.005942 s^4 - 0.000015 s^6 - z0^2 P3
//     P3 = 0.01225 + 0.09477 s^2 + 0.03282 s^4 - 0.00034 s^6 - z0^2 P4
//     P4 = 0.0038 + 0.0524 s^2 + 0.0482 s^4 + 0.0032 s^6
//
//   B = phi0 + dphi,  L = 6 (n - 0.5) pi / 180 + l   (radians).

// Footpoint-latitude series in the reduced arc beta: one bracket with no
// nested term, c1 - 0.0000149186 sin^2 + 0.00000011904 sin^4.
constexpr std::array<Bracket, 1> footpoint = {{
    {0.00252588685, -0.0000149186, +0.00000011904, 0, 0},
}};

// Latitude-correction brackets D3 .. D0 (innermost first), t = z0^2.
constexpr std::array<Bracket, 4> latitude_correction = {{
    {0.01672, -0.0063, +0.01188, -0.00328, 0},                // D3
    {0.042858, -0.025318, +0.014346, -0.001264, -1},          // D2
    {0.10500614, -0.04559916, +0.00228901, -0.00002987, -1},  // D1
    {0.251684631, -0.003369263, +0.000011276, 0, -1},         // D0
}};

// Longitude brackets P4 .. P0 (innermost first), t = z0^2.
constexpr std::array<Bracket, 5> longitude_series = {{
    {0.0038, +0.0524, +0.0482, +0.0032, 0},                  // P4
    {0.01225, +0.09477, +0.03282, -0.00034, -1},             // P3
    {0.0420025, +0.1487407, +0.005942, -0.000015, -1},       // P2
    {0.16778975, +0.16273586, -0.0005249, -0.00000846, -1},  // P1
    {1, -0.0033467108, -0.0000056002, -0.0000000187, -1},    // P0
}};

// The Krassovsky semi-major axis as the inverse series uses it: the radius
// that turns the plane easting into the reduced easting z0.
constexpr real krassovsky_a = 6378245;

// Zone number from the millions figure of y, truncated toward zero, then the
// false easting (10n + 5) * 100000. 10n + 5 is 64-bit arithmetic that wraps
// around (done on unsigned values, where wrapping is defined) for a y beyond
// about 9e23 m, which no easting comes near.
struct Zone {
    std::int64_t n;
    real false_easting;
};

// 10^-6 rounded to FLOAT itself, not a binary64 1e-6 widened: in x87
// extended precision the widened constant lies some 400 extended ulps below
// 10^-6, and y = 1000000 would read as 0.99999... and zone 0. The same
// constant in binary64.
constexpr real per_million = real(1) / 1000000;

Zone zone_of_easting(real y) noexcept {
    const std::int64_t n = trunc_to_int64(y * per_million);
    const auto prefix = static_cast<std::int64_t>(10u * static_cast<std::uint64_t>(n) + 5u);
    return {n, static_cast<real>(prefix) * 100000};
}

}  // namespace

LatLon gauss_kruger_inverse(real x, real y) noexcept {
    const Zone zone = zone_of_easting(y);
    const real beta = x / meridian_arc_per_radian;
    const SinePowers pb = sine_powers(beta);
    const real phi0 = beta + std::sin(2 * beta) * nested_series(footpoint, pb.s2, pb.s4, pb.s6, 0);
    const real z0 = (y - zone.false_easting) / (krassovsky_a * std::cos(phi0));
    const real z2 = z0 * z0;
    const SinePowers p = sine_powers(phi0);
    const real dphi = ((-z2) * std::sin(2 * phi0)) * nested_series(latitude_correction, p.s2, p.s4, p.s6, z2);
    const real l = z0 * nested_series(longitude_series, p.s2, p.s4, p.s6, z2);
    // 6 (n - 0.5) is the central meridian 6n - 3 in degrees, exact in FLOAT
    // for every zone a real easting has.
    const real lam0 = (6 * (static_cast<real>(zone.n) - 0.5)) / rad_to_deg;
    return {(phi0 + dphi) * rad_to_deg, (lam0 + l) * rad_to_deg};
}

}  // namespace orvand

