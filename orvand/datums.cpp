// Datum transformations: the seven-parameter differential (Molodensky-type)
// formulas of GOST R 51794-2001 worked directly on latitude, longitude and
// height, and the catalogue of fixed transformations between SK-42, SK-95,
// PZ-90, WGS-84 and ITRF-93 built on them.

#include "orvand/core.h"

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

Cartesian apply_similarities(std::span<const SimilarityStep> steps, Cartesian c) noexcept {
    for (const SimilarityStep &step : steps)
        c = step.reverse ? similarity_reverse(step.similarity, c) : similarity_forward(step.similarity, c);
    return c;
}

Geodetic transform_rigorous(const Ellipsoid &source, const Ellipsoid &target, std::span<const SimilarityStep> steps,
                            const Geodetic &p) noexcept {
    Geodetic g = geodetic_exact(target, apply_similarities(steps, spatial_on(source, p)));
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

}  // namespace orvand
