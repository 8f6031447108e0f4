// Shared internals of the library: the working type, angle constants, the
// reference-ellipsoid table and the few numeric helpers every family needs.
//
// Naming convention of the library's sources: lat/lon are degrees, phi/lam
// the same angles in radians; an s or c prefix is a sine or cosine (sphi,
// cphi); a 12 suffix is a difference (point 2 minus point 1).
#pragma once

#include "orvand.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace orvand {

// Every computation runs in the interface's own type: binary64 on x86-64 and
// ARM, x87 extended precision on 32-bit x86.
using real = FLOAT;

// pi is the binary64 value, also in the extended build, so that every target
// starts from the same constant. Degrees become radians by multiplication
// with deg, radians degrees by multiplication with rad_to_deg.
inline constexpr real pi = 3.141592653589793;
inline constexpr real deg = pi / 180;
inline constexpr real rad_to_deg = 180 / pi;

// Seconds of arc per radian, rho = (180 / pi) * 3600 = 206264.80624709636:
// the rotations of the datum transformations are given in seconds of arc.
inline constexpr real rho = rad_to_deg * 3600;

// The result where an answer is unknown (an iteration that does not settle,
// an ellipsoid index that names no row).
inline constexpr real nan = std::numeric_limits<real>::quiet_NaN();

// One row of the reference-ellipsoid table: semi-major axis a and semi-minor
// axis b in metres, flattening f. The values are binary64 on every target.
struct Ellipsoid {
    double a;
    double b;
    double f;
};

inline constexpr int ellipsoid_count = 24;

// Rows of the named datums.
inline constexpr int row_grs80 = 12;       // ITRF-93 and ITRF2008
inline constexpr int row_krassovsky = 17;  // SK-42 and SK-95
inline constexpr int row_wgs84 = 22;
inline constexpr int row_pz90 = 23;  // PZ-90, PZ-90.02 and PZ-90.11
// GSK-2011's own ellipsoid: a row of the named datums only, beyond the
// indexed table (an ellipsoid index never reaches it).
inline constexpr int row_gsk2011 = ellipsoid_count;

// The row an ellipsoid index selects (its low 8 bits), or nullptr when those
// bits name no row. Nothing outside the table is ever read.
const Ellipsoid *ellipsoid_row(std::int32_t index) noexcept;

// The row of a named datum (index known to be valid: 0 to 23 or row_gsk2011).
const Ellipsoid &datum_row(int row) noexcept;

// First eccentricity squared from the flattening: e2 = 2f - f*f.
inline real eccentricity_squared(real f) noexcept { return 2 * f - f * f; }

// Radius of curvature in the prime vertical, N = a / sqrt(1 - e2 sin^2 phi),
// with sin^2 formed as a product; from the sine of the latitude, for a
// caller that needs that sine for more than N.
inline real prime_vertical_radius_of_sine(real a, real e2, real sphi) noexcept {
    return a / std::sqrt(1 - e2 * (sphi * sphi));
}

inline real prime_vertical_radius(real a, real e2, real phi) noexcept {
    return prime_vertical_radius_of_sine(a, e2, std::sin(phi));
}

// Truncation toward zero to a 64-bit integer without undefined behaviour:
// NaN gives 0, values beyond the 64-bit range saturate.
inline std::int64_t trunc_to_int64(real v) noexcept {
    constexpr real two63 = 9223372036854775808.0;  // 2^63, exact in every FLOAT
    if (std::isnan(v)) return 0;
    if (v >= two63) return std::numeric_limits<std::int64_t>::max();
    if (v <= -two63) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

// An arcsine argument that is at most 1 in magnitude in exact arithmetic but
// may come out just beyond it by rounding (the haversine of nearly antipodal
// points, the azimuth sine of a line along the equator), brought back into
// [-1, 1]. NaN stays NaN.
inline real clamp_unit(real v) noexcept { return v > 1 ? real(1) : (v < -1 ? real(-1) : v); }

// The two-argument arctangent of y (sine side) over x (cosine side), in
// (-pi, pi] as the bearings of this library need it: a zero y with a negative
// x gives +pi whatever the sign of the zero (std::atan2 would give -pi for
// -0), a zero y with a zero or positive x gives +0, and a y so small that
// atan2 rounds to -pi also gives +pi. NaN stays NaN.
inline real atan2_half_open(real y, real x) noexcept {
    if (y == 0) {
        if (x < 0) return pi;
        if (x >= 0) return 0;
    }
    const real r = std::atan2(y, x);
    return r <= -pi ? pi : r;
}

// Saturation of a 64-bit value to the 32-bit range.
inline std::int32_t saturate_int32(std::int64_t v) noexcept {
    if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

// The low 32 bits of a 64-bit value, as two's-complement 32-bit arithmetic
// that overflows would leave them (defined modular conversion since C++20).
inline std::int32_t wrap_int32(std::int64_t v) noexcept {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
}

}  // namespace orvand
