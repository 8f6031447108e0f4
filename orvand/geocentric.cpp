// Geocentric (spatial, earth-centred earth-fixed) coordinates: geodetic
// latitude, longitude and height to X, Y, Z and back, by GOST R 51794-2001.
// X points to longitude 0 on the equator, Y to longitude 90 east, Z to the
// north pole.

#include "orvand/core.h"

namespace orvand {
namespace {

// Geodetic to spatial (GOST R 51794-2001), with N = a / sqrt(1 - e2 sin^2 B)
// the radius of curvature in the prime vertical:
//   X = (N + H) cos B cos L
//   Y = (N + H) cos B sin L
//   Z = ((1 - e2) N + H) sin B
// Here from the sine and cosine of the latitude, given N at the latitude and
// the ellipsoid's e2 (only Z needs it). The products run in the standard's
// order: N + H, then cos B, then cos L or sin L; for Z, 1 - e2, times N, plus
// H, times sin B.
Cartesian spatial_of_sine(real sphi, real cphi, real lon, real h, real n, real e2) noexcept {
    const real lam = lon * deg;
    const real horizontal = (n + h) * cphi;
    return {horizontal * std::cos(lam), horizontal * std::sin(lam), ((1 - e2) * n + h) * sphi};
}

}  // namespace

Cartesian spatial(real lat, real lon, real h, real n, real e2) noexcept {
    const real phi = lat * deg;
    return spatial_of_sine(std::sin(phi), std::cos(phi), lon, h, n, e2);
}

// The same on an ellipsoid, with N formed from its a and e2. N and Z share
// one sine of the latitude.
Cartesian spatial_on(int row, const Geodetic &p) noexcept { return spatial_on(datum_row(row), p); }

Cartesian spatial_on(const Ellipsoid &e, const Geodetic &p) noexcept {
    const real e2 = eccentricity_squared(e.f);
    const real phi = p.lat * deg;
    const real sphi = std::sin(phi);
    return spatial_of_sine(sphi, std::cos(phi), p.lon, p.h, prime_vertical_radius_of_sine(e.a, e2, sphi), e2);
}

namespace {

// The latitude iteration ends when two successive corrections differ by at
// most 0.0001 seconds of arc (in radians, about 4.85e-10). The latitude kept
// is that of the last pass, before its correction: it may lag the exact one
// by up to this much, 3 mm on the ground.
//
// The value is the binary64 number the iteration has always stopped at,
// 0.0001 / 206264.806247096 (seconds per radian rounded to 15 digits), which
// lies 8 units in the last place above 0.0001 / rho: written as that number,
// not derived from rho, so that no result changes by a pass.
constexpr real settled_within = 4.848136811095368e-10;

// Pass limit of the latitude iteration. Each pass shrinks the error by a
// factor of about e2 a / r (r the distance from the centre). At the Earth's
// surface the iteration settles in 3 to 6 passes; 100 km from the centre it
// takes up to about 25, 60 km from it up to about 60. Closer in it slows down
// without bound, and within about 45 km (inside the evolute of the meridian
// ellipse, where a point has several ellipsoid normals) it may never settle.
// A latitude that needs more than 100 passes is reported as unknown (NaN).
// Every point farther than about 55 km from the centre settles within the
// limit; what settles closer in still agrees with an exact solver to
// about 2e-7 degrees.
constexpr int max_passes = 100;

// Longitude in [0, 2 pi) from La = arcsin(Y / D) and the signs of X and Y.
// The axes take their geometric longitudes: X = 0 gives pi/2 (Y > 0) or
// 3 pi/2 (Y < 0), Y = 0 with X < 0 gives pi, Y = 0 with X > 0 gives 0.
real longitude_of(real x, real y, real d) noexcept {
    const real la = std::asin(y / d);
    if (y < 0) return x >= 0 ? 2 * pi + la : pi - la;
    if (y > 0) return x < 0 ? pi - la : la;
    return x < 0 ? pi - la : 0;
}

// Spatial to geodetic by the iteration of GOST R 51794-2001. With
//   D = sqrt(X^2 + Y^2),  r = sqrt(X^2 + Y^2 + Z^2),
//   L from La = arcsin(Y / D) and the quadrant of (X, Y)  (longitude_of),
//   c = arcsin(Z / r),  p = e2 a / (2 r),
// the latitude is the fixed point b = c + s of
//   s1 = 0,  b = c + s1,  s2 = arcsin(p sin 2b / sqrt(1 - e2 sin^2 b)),
//   repeated with s1 = s2 until |s2 - s1| <= 0.0001 seconds of arc,
// then B = b (of the last pass, before its correction) and the height is
//   H = D cos B + Z sin B - a sqrt(1 - e2 sin^2 B).
// D = 0 (the polar axis) and Z = 0 (the equatorial plane) are taken in
// closed form before the iteration.
//
// Results where the iteration cannot answer: a latitude that has not settled
// after max_passes passes, or whose arcsine argument leaves [-1, 1] (points
// within about 21 km of the centre, where p exceeds 1), gives NaN latitude
// and height; the longitude is still known. A NaN coordinate gives NaN in all
// three results.
}  // namespace

GeodeticRad from_spatial(real x, real y, real z, real e2, real a) noexcept {
    const real d = std::sqrt(x * x + y * y);
    if (std::isnan(d) || std::isnan(z)) return {nan, nan, nan};
    if (d == 0) {
        // On the polar axis: the pole itself, in closed form. (The iteration
        // would give the same +-pi/2 and height, in one pass, wherever it can
        // resolve the point; the closed form also holds next to the centre.)
        if (z == 0) return {0, 0, -a};
        const real phi = (pi / 2) * (z / std::fabs(z));
        const real sphi = std::sin(phi);
        return {phi, 0, z * sphi - a * std::sqrt(1 - e2 * (sphi * sphi))};
    }
    const real lam = longitude_of(x, y, d);
    if (z == 0) return {0, lam, d - a};

    const real r = std::sqrt(x * x + y * y + z * z);
    const real c = std::asin(z / r);
    const real p = (e2 * a) / (2 * r);
    real s1 = 0;
    for (int pass = 0; pass < max_passes; ++pass) {
        const real b = c + s1;
        const real sb = std::sin(b);
        // sqrt(1 - e2 sin^2 b) serves the arcsine here and, once b has
        // settled, the height.
        const real w = std::sqrt(1 - e2 * (sb * sb));
        const real arg = p * std::sin(2 * b) / w;
        if (!(std::fabs(arg) <= 1)) break;  // beyond the arcsine (or NaN): no answer
        const real s2 = std::asin(arg);
        if (std::fabs(s2 - s1) <= settled_within) {
            // The latitude is b of this pass, not c + s2.
            const real cphi = std::cos(b);
            return {b, lam, (d * cphi + z * sb) - a * w};
        }
        s1 = s2;
    }
    return {nan, lam, nan};
}

Geodetic geodetic_on(int row, const Cartesian &c) noexcept {
    const Ellipsoid &e = datum_row(row);
    const GeodeticRad g = from_spatial(c.x, c.y, c.z, eccentricity_squared(e.f), e.a);
    return {g.phi * rad_to_deg, g.lam * rad_to_deg, g.h};
}

// Vermeille's closed form. With p and q the squared distances from the axis
// and from the equatorial plane in units of a (q scaled by 1 - e2), height
// and latitude follow from the positive root k of a quartic. Vermeille's
// auxiliary u = r (1 + t + 1/t) is the largest root of the cubic in y = u - r
//   y^3 - 3 r^2 y - (2 r^3 + e4 p q / 2) = 0,   r = (p + q - e4) / 6.
// Outside the evolute of the meridian ellipse (ev = 8 r^3 + e4 p q > 0) the
// cubic has one real root, taken by Cardano's formula with the cube root of
// a positive number; inside it (ev <= 0, only within about 43 km of the
// centre) three, and the largest, by the trigonometric formula, gives the
// nearest foot point. No iteration, so nothing to converge, and the result
// is exact to a few units of round-off (about 1e-9 m at the Earth's
// surface). On the equatorial disc within a e2 of the centre the nearest
// foot point is one of two, north or south: latitude and height are NaN.
Geodetic geodetic_exact(const Ellipsoid &e, const Cartesian &c) noexcept {
    const real a = e.a;
    const real e2 = eccentricity_squared(e.f);
    const real e4 = e2 * e2;
    const real d2 = c.x * c.x + c.y * c.y;
    const real p = d2 / (a * a);
    const real q = (1 - e2) * (c.z * c.z) / (a * a);
    const real r = (p + q - e4) / 6;
    const real epq = e4 * p * q;
    const real r3 = r * r * r;
    const real ev = 8 * r3 + epq;
    real u;
    if (ev > 0) {
        // (r t)^3 of Vermeille's t: positive even where r is negative, since
        // then epq > -8 r^3.
        const real rt = std::cbrt(r3 + (epq + std::sqrt(epq * ev)) / 4);
        u = r + rt + r * r / rt;
    } else {
        if (q == 0) return {nan, std::atan2(c.y, c.x) * rad_to_deg, nan};
        // r < 0 here. The largest root is u = r (1 - 2 cos(theta / 3)) with
        // cos theta = -(1 + e4 p q / (4 r^3)); near the equatorial plane
        // theta nears pi and that difference cancels. With delta = pi - theta,
        // sin(delta / 2)^2 = e4 p q / (-8 r^3), and the product form
        //   u = -4 r sin(delta / 6) sin(pi / 3 - delta / 6)
        // keeps u's relative precision down to the plane.
        const real delta = 2 * std::asin(std::sqrt(clamp_unit(epq / (-8 * r3))));
        u = -4 * r * std::sin(delta / 6) * std::sin(pi / 3 - delta / 6);
    }
    const real v = std::sqrt(u * u + e4 * q);
    const real uv = u + v;
    const real w = e2 * (uv - q) / (2 * v);
    // k = sqrt(u + v + w^2) - w, written without the difference.
    const real k = uv / (std::sqrt(uv + w * w) + w);
    const real d = std::sqrt(d2);
    const real dk = k * d / (k + e2);
    const real g = std::sqrt(dk * dk + c.z * c.z);
    const real lat = std::atan2(c.z, dk) * rad_to_deg;
    const real lon = std::atan2(c.y, c.x) * rad_to_deg;
    return {lat, lon, (k + e2 - 1) / k * g};
}

}  // namespace orvand

