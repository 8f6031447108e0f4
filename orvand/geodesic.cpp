// Geodesics on an ellipsoid of revolution after C. F. F. Karney,
// "Algorithms for geodesics", J. Geodesy 87 (2013) 43-55, cited below as K13.
//
// The geodesic is mapped onto a great circle of the auxiliary sphere
// (Bessel): the reduced latitude bet, tan bet = (1 - f) tan phi, becomes a
// latitude on the sphere, and along the great circle the arc sig from the
// northward equator crossing and the spherical longitude omg give distance
// and longitude on the ellipsoid by the integrals
//   s / b  = I1(sig) = int sqrt(1 + k^2 sin^2 sig)
//   lam    = omg - f sin(alp0) I3(sig)
// with alp0 the azimuth at the equator crossing and k^2 = e'^2 cos^2 alp0.
// Each integral is a Fourier series in sig whose coefficients are series in
// eps = (sqrt(1 + k^2) - 1) / (sqrt(1 + k^2) + 1) (and n for I3, I4); those
// coefficients are derived by scripts/derive_geodesic_series.py and kept in
// geodesic_series.h. The series are evaluated by Clenshaw summation from the
// sine and cosine of sig alone.
//
// Names: bet reduced latitude, alp azimuth, sig arc on the auxiliary sphere,
// omg spherical longitude, lam longitude on the ellipsoid (radians); the
// s/c prefixes are sines and cosines, dn = sqrt(1 + e'^2 sin^2 bet) and the
// 1/2 suffixes the two ends; 12 a difference from point 1 to point 2.
//
// The inverse problem, as K13 solves it: after reducing the pair by
// symmetry (lat1 <= 0, |lat2| <= |lat1|, 0 <= lon12 <= 180), meridional and
// equatorial lines are solved directly; otherwise Newton's method finds alp1
// such that the longitude difference of the line from point 1 through
// latitude bet2 equals lam12, with dlam12/dalp1 = m12 / (a cos alp2 cos
// bet2), from a start given by the great circle with a mean dn for short
// lines and by K13's astroid near the antipode; where Newton's step would
// leave the bracket on alp1 kept by the signs of the residual, bisection
// takes over, so that the iteration always ends.

#include "orvand/geodesic.h"

#include "orvand/geodesic_series.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace orvand {
namespace {

namespace gs = geodesic_series;

constexpr real epsilon = std::numeric_limits<real>::epsilon();
// The smallest angle whose sine and cosine still square without underflow:
// a stand-in for an exact zero where a quantity must keep its sign (the
// cosine of a pole's latitude).
constexpr real tiny = 1.4916681462400413e-154;  // sqrt of the smallest normal binary64
// Newton's iteration stops once the residual of lam12 is within tol0 (a
// rounding's worth, radians); after it has taken a full step that brought
// the residual within 16 tol0 it needs only 8 tol0, so that it ends rather
// than chase rounding.
constexpr real tol0 = epsilon;
constexpr real tol1 = 200 * tol0;
constexpr real tol2 = 1.4901161193847656e-08;  // sqrt(epsilon of binary64)
// Bisection stops when the bracket on (sin alp1, cos alp1) is narrower than
// tolb.
constexpr real tolb = tol0 * tol2;
constexpr real xthresh = 1000 * tol2;
// Pass limits. Newton's method converges in at most 5 to 6 passes for
// every pair tested (a million random lines, the antipodal cases); the first
// 20 passes may take Newton steps, after which only bisection is used, which
// halves the bracket each pass and reaches tolb within 60 passes from the
// full interval [0, pi]. Beyond 83 passes the last alp1 is taken.
constexpr int newton_passes = 20;
constexpr int pass_limit = newton_passes + 53 + 10;

inline real sq(real x) noexcept { return x * x; }

// sqrt(x^2 + y^2) with the correction of V. Borges, "An improved algorithm
// for hypot(a, b)" (2019): the root of the rounded sum of squares, then one
// step that removes the rounding errors of the squares and of the sum, from
// differences that are exact. Written out here, it gives the same bits on
// every platform (C libraries' hypot differ), is inlined (the inverse
// problem takes some twenty of them), and agrees bit for bit with glibc's
// hypot (2.35 and later) on 3e7 random arguments of the ranges used here.
// Arguments whose squares could overflow or lose bits to underflow, zeros
// and non-finite ones go to std::hypot.
inline real hypotenuse(real x, real y) noexcept {
    x = std::fabs(x);
    y = std::fabs(y);
    const real ax = x < y ? y : x, ay = x < y ? x : y;
    if (!(ax <= real(0x1p500) && ay >= real(0x1p-500))) return std::hypot(x, y);
    real h = std::sqrt(ax * ax + ay * ay);
    real t1, t2;
    if (h <= 2 * ay) {
        const real d = h - ay;
        t1 = ax * (2 * d - ax);
        t2 = (d - 2 * (ax - ay)) * d;
    } else {
        const real d = h - ax;
        t1 = 2 * d * (ax - 2 * ay);
        t2 = (4 * d - ay) * ay + d * d;
    }
    h -= (t1 + t2) / (2 * h);
    return h;
}

// Scales (s, c) to the unit circle.
inline void normalize(real &s, real &c) noexcept {
    const real h = hypotenuse(s, c);
    s /= h;
    c /= h;
}

// x reduced to [-180, 180] exactly (std::remainder is exact); +180 for -180.
inline real reduce_angle(real x) noexcept {
    if (x >= -180 && x <= 180) return x == -180 ? real(180) : x;
    const real y = std::remainder(x, real(360));
    return y == -180 ? real(180) : y;
}

// A latitude beyond 90 degrees is NaN.
inline real check_latitude(real lat) noexcept { return std::fabs(lat) > 90 ? nan : lat; }

// An angle so close to zero that its sine would lose relative precision in
// the products of the algorithm (below 1/16 * 2^-52 degrees or so) is
// rounded to a coarser value: y < 1/16 becomes 1/16 - (1/16 - y), which
// keeps y's leading bits and drops those below 2^-57, and makes an angle
// below 2^-57 exactly 0. Exact angles (multiples of 2^-57) are unchanged.
inline real round_angle(real x) noexcept {
    constexpr real z = real(1) / 16;
    real y = std::fabs(x);
    y = y < z ? z - (z - y) : y;
    return std::copysign(y, x);
}

// The difference y - x of two longitudes, reduced to [-180, 180], with the
// rounding error of the difference in e (so that d + e is exact). The
// sum and its error by Knuth's TwoSum.
inline real two_sum(real u, real v, real &e) noexcept {
    const real s = u + v;
    real up = s - v, vpp = s - up;
    up -= u;
    vpp -= v;
    e = -(up + vpp);
    return s;
}

inline real longitude_difference(real x, real y, real &e) noexcept {
    real d = two_sum(reduce_angle(-x), reduce_angle(y), e);
    d = reduce_angle(d);
    // A difference of 0 or +-180 takes its sign from the error, so that the
    // side of the antimeridian is that of the exact difference; if the
    // difference is exact, from y - x as given (180 going east from 0 to
    // 180, -180 from 180 to 0).
    if (d == 0 || std::fabs(d) == 180) d = std::copysign(d, e == 0 ? y - x : -e);
    return two_sum(d, e, e);
}

// Sine and cosine of an angle in degrees, reduced exactly to the first
// octant around a multiple of 90 degrees so that 90, 180, 30 ... come out
// exact or as close as the sine of a small angle allows.
inline void sincos_degrees(real x, real &s, real &c) noexcept {
    real r = x;
    if (!(std::fabs(x) <= 360)) {
        if (!std::isfinite(x)) {
            s = c = nan;
            return;
        }
        r = std::fmod(x, real(360));
    }
    const real q = std::nearbyint(r / 90);
    r -= 90 * q;  // exact: r and 90 q differ by at most 45 and share a binade
    r *= deg;
    const real sr = std::sin(r), cr = std::cos(r);
    switch (static_cast<int>(q) & 3) {
        case 0: s = sr, c = cr; break;
        case 1: s = cr, c = -sr; break;
        case 2: s = -sr, c = -cr; break;
        default: s = -cr, c = sr; break;
    }
    c += real(0);       // no -0
    if (x == 0) s = x;  // keeps the sign of a zero
}

// The angle (degrees, in (-180, 180]) of the point (x, y): the arctangent is
// taken in the first octant and the octant's angle added exactly, so that
// atan2_degrees(1, 0) is 90 and atan2_degrees(1, 1) is 45 exactly.
inline real atan2_degrees(real y, real x) noexcept {
    int q = 0;
    if (std::fabs(y) > std::fabs(x)) {
        std::swap(x, y);
        q = 2;
    }
    if (std::signbit(x)) {
        x = -x;
        ++q;
    }
    real ang = std::atan2(y, x) * rad_to_deg;
    switch (q) {
        case 1: ang = std::copysign(real(180), y) - ang; break;
        case 2: ang = 90 - ang; break;
        case 3: ang = -90 + ang; break;
        default: break;
    }
    return ang == -180 ? real(180) : ang;
}

// The series' loops have fixed short counts; unrolled, their terms are
// scheduled together (a fifth of the inverse problem's time at -O2).
#define ORVAND_UNROLL _Pragma("GCC unroll 8")

// Horner's rule on coefficients highest power first.
inline real polyval(const real *p, int count, real x) noexcept {
    real y = count > 0 ? p[0] : 0;
    ORVAND_UNROLL
    for (int i = 1; i < count; ++i) y = y * x + p[i];
    return y;
}

// Clenshaw summation of sum_{l=1}^{N} c[l] sin(2 l sig) from sin sig and cos
// sig: with b_l = c[l] + 2 cos(2 sig) b_{l+1} - b_{l+2}, the sum is
// b_1 sin(2 sig).
inline real sin_series(real ssig, real csig, const real *c, int N) noexcept {
    const real ar = 2 * (csig - ssig) * (csig + ssig);  // 2 cos 2 sig
    real b1 = 0, b2 = 0;
    ORVAND_UNROLL
    for (int l = N; l >= 1; --l) {
        const real b0 = ar * b1 - b2 + c[l];
        b2 = b1;
        b1 = b0;
    }
    return 2 * ssig * csig * b1;
}

// Clenshaw summation of sum_{l=0}^{N-1} c[l] cos((2 l + 1) sig): with the
// same recurrence, the sum is cos(sig) (b_0 - b_1).
inline real cos_series(real ssig, real csig, const real *c, int N) noexcept {
    const real ar = 2 * (csig - ssig) * (csig + ssig);
    real b1 = 0, b2 = 0;
    ORVAND_UNROLL
    for (int l = N - 1; l >= 0; --l) {
        const real b0 = ar * b1 - b2 + c[l];
        b2 = b1;
        b1 = b0;
    }
    return csig * (b1 - b2);
}

constexpr int nC = gs::order;         // harmonics of C1, C1p, C2
constexpr int nC3 = gs::mixed_order;  // harmonics of C3
constexpr int nC4 = gs::mixed_order + 1;

// A1 - 1 and the C1[l] for eps; A1 = p(eps^2) / (1 - eps).
inline real A1m1_of(real eps) noexcept {
    const real eps2 = eps * eps;
    const real t = eps2 * polyval(gs::A1_factor, 3, eps2);
    return (t + eps) / (1 - eps);
}

// A2 - 1; A2 = p(eps^2) (1 - eps).
inline real A2m1_of(real eps) noexcept {
    const real eps2 = eps * eps;
    const real t = eps2 * polyval(gs::A2_factor, 3, eps2);
    return t * (1 - eps) - eps;
}

// c[l] = eps^l p_l(eps^2) for l = 1 ... 6 (c[0] unused).
inline void harmonics_of(const real (&table)[gs::order][3], real eps, real c[nC + 1]) noexcept {
    const real eps2 = eps * eps;
    real d = eps;
    ORVAND_UNROLL
    for (int l = 1; l <= nC; ++l) {
        c[l] = d * polyval(table[l - 1], 3, eps2);
        d *= eps;
    }
}

}  // namespace

Geodesic::Geodesic(real a, real f) noexcept
    : a_(a), f_(f), f1_(1 - f), e2_(f * (2 - f)), ep2_(e2_ / sq(1 - f)), n_(f / (2 - f)), b_(a * (1 - f)) {
    // c^2 = a^2 / 2 + b^2 / 2 * atanh(e) / e: the area of the ellipsoid over
    // 4 pi; atanh(e) / e as atan(sqrt(-e2)) / sqrt(-e2) for a
    // prolate ellipsoid, 1 for a sphere.
    real t = 1;
    if (e2_ > 0)
        t = std::atanh(std::sqrt(e2_)) / std::sqrt(e2_);
    else if (e2_ < 0)
        t = std::atan(std::sqrt(-e2_)) / std::sqrt(-e2_);
    c2_ = (a_ * a_ + b_ * b_ * t) / 2;
    // Below etol2 the spherical start of a short line is already the answer
    // (to rounding); the factor 0.1 leaves a margin, and the dependence on f
    // follows the size of the neglected terms.
    etol2_ = real(0.1) * tol2 / std::sqrt(std::max(real(0.001), std::fabs(f)) * std::min(real(1), 1 - f / 2) / 2);

    // The coefficients of eps as polynomials in n, evaluated for this n.
    for (int j = 0; j <= gs::mixed_order; ++j) A3_[gs::mixed_order - j] = polyval(gs::A3[0][j], 6, n_);
    for (int l = 1; l <= nC3; ++l)
        for (int j = 0; j < nC3; ++j) C3_[l - 1][j] = polyval(gs::C3[l - 1][j], 6, n_);
    for (int l = 0; l < nC4; ++l)
        for (int j = 0; j < nC4; ++j) C4_[l][j] = polyval(gs::C4[l][j], 6, n_);
}

real Geodesic::ellipsoid_area() const noexcept { return 4 * pi * c2_; }

// A3: A3_ holds the coefficients highest power of eps first.
real Geodesic::A3_of(real eps) const noexcept { return polyval(A3_, gs::mixed_order + 1, eps); }

// C3[l] = sum_j C3_[l - 1][j] eps^(l + j), l = 1 ... 5.
void Geodesic::C3_of(real eps, real c[6]) const noexcept {
    real d = eps;
    ORVAND_UNROLL
    for (int l = 1; l <= nC3; ++l) {
        // powers eps^l ... eps^5: the first 6 - l entries
        const int m = nC3 - l + 1;
        real y = 0;
        ORVAND_UNROLL
        for (int j = m - 1; j >= 0; --j) y = y * eps + C3_[l - 1][j];
        c[l] = d * y;
        d *= eps;
    }
}

// C4[l] = sum_j C4_[l][j] eps^(l + j), l = 0 ... 5.
void Geodesic::C4_of(real eps, real c[6]) const noexcept {
    real d = 1;
    ORVAND_UNROLL
    for (int l = 0; l < nC4; ++l) {
        const int m = nC4 - l;
        real y = 0;
        ORVAND_UNROLL
        for (int j = m - 1; j >= 0; --j) y = y * eps + C4_[l][j];
        c[l] = d * y;
        d *= eps;
    }
}

// The distance (s12b, in units of b), the reduced length (m12b, units of b)
// and the geodesic scales of the arc from sig1 to sig2;
// m0 = A1 - A2 is the rate of m12b far from the equator, which the astroid
// start needs.
Geodesic::Lengths Geodesic::lengths(real eps, real sig12, real ssig1, real csig1, real dn1, real ssig2, real csig2,
                                    real dn2, real cbet1, real cbet2, unsigned outputs) const noexcept {
    Lengths r{nan, nan, nan, nan, nan};
    real C1a[nC + 1], C2a[nC + 1];
    const real A1m1 = A1m1_of(eps);
    harmonics_of(gs::C1, eps, C1a);
    const bool want_m = (outputs & (geodesic_reduced_length | geodesic_scales)) != 0;
    real A2m1 = 0;
    if (want_m) {
        A2m1 = A2m1_of(eps);
        harmonics_of(gs::C2, eps, C2a);
    }
    const real B1 = sin_series(ssig2, csig2, C1a, nC) - sin_series(ssig1, csig1, C1a, nC);
    r.s12b = (1 + A1m1) * (sig12 + B1);
    if (want_m) {
        const real B2 = sin_series(ssig2, csig2, C2a, nC) - sin_series(ssig1, csig1, C2a, nC);
        // J12 = I1 - I2 over the arc, formed from A1 - A2 without the
        // cancellation of (A1 sig12) - (A2 sig12).
        r.m0 = A1m1 - A2m1;
        const real J12 = r.m0 * sig12 + ((1 + A1m1) * B1 - (1 + A2m1) * B2);
        // m12 / b, with the terms grouped so that the difference of
        // the first two is formed before J12's term is subtracted.
        r.m12b = dn2 * (csig1 * ssig2) - dn1 * (ssig1 * csig2) - csig1 * csig2 * J12;
        if (outputs & geodesic_scales) {
            const real csig12 = csig1 * csig2 + ssig1 * ssig2;
            const real t = ep2_ * (cbet1 - cbet2) * (cbet1 + cbet2) / (dn1 + dn2);
            r.M12 = csig12 + (t * ssig2 - csig2 * J12) * ssig1 / dn1;
            r.M21 = csig12 - (t * ssig1 - csig1 * J12) * ssig2 / dn2;
        }
    }
    return r;
}

namespace {

// The positive root k of k^4 + 2 k^3 - (x^2 + y^2 - 1) k^2 - 2 y^2 k - y^2 = 0
//, which places the start of Newton's method for nearly antipodal
// points: the solution of the astroid problem of the first-order ellipsoid.
// Solved in closed form, by Cardano's formula (or the trigonometric form
// where the cubic's discriminant is negative) for the resolvent, arranged
// to avoid cancellation. y = 0 with x^2 <= 1 gives 0.
real astroid(real x, real y) noexcept {
    const real p = sq(x), q = sq(y), r = (p + q - 1) / 6;
    if (q == 0 && r <= 0) return 0;
    const real S = p * q / 4, r2 = sq(r), r3 = r * r2;
    const real disc = S * (S + 2 * r3);
    real u = r;
    if (disc >= 0) {
        real T3 = S + r3;
        T3 += T3 < 0 ? -std::sqrt(disc) : std::sqrt(disc);  // no cancellation
        const real T = std::cbrt(T3);
        u += T + (T != 0 ? r2 / T : 0);
    } else {
        const real ang = std::atan2(std::sqrt(-disc), -(S + r3));
        u += 2 * r * std::cos(ang / 3);
    }
    const real v = std::sqrt(sq(u) + q);
    const real uv = u < 0 ? q / (v - u) : u + v;  // u + v without cancellation
    const real w = (uv - q) / (2 * v);
    return uv / (std::sqrt(uv + sq(w)) + w);
}

}  // namespace

struct Geodesic::Start {
    real sig12;  // >= 0: the spherical answer is final (a short line); < 0: iterate
    real salp1, calp1, salp2, calp2, dnm;
};

Geodesic::Start Geodesic::inverse_start(real sbet1, real cbet1, real dn1, real sbet2, real cbet2, real dn2, real lam12,
                                        real slam12, real clam12) const noexcept {
    Start st{-1, 0, 0, nan, nan, nan};
    const real sbet12 = sbet2 * cbet1 - cbet2 * sbet1;  // sin(bet2 - bet1)
    const real cbet12 = cbet2 * cbet1 + sbet2 * sbet1;
    const real sbet12a = sbet2 * cbet1 + cbet2 * sbet1;  // sin(bet2 + bet1)
    // A short line: solved on the sphere of the mean radius dnm at its
    // mean latitude, with omg12 = lam12 / (f1 dnm).
    const bool short_line = cbet12 >= 0 && sbet12 < real(0.5) && cbet2 * lam12 < real(0.5);
    real somg12, comg12;
    if (short_line) {
        real sbetm2 = sq(sbet1 + sbet2);
        sbetm2 /= sbetm2 + sq(cbet1 + cbet2);
        st.dnm = std::sqrt(1 + ep2_ * sbetm2);
        const real omg12 = lam12 / (f1_ * st.dnm);
        somg12 = std::sin(omg12);
        comg12 = std::cos(omg12);
    } else {
        somg12 = slam12;
        comg12 = clam12;
    }
    // The azimuth of the great circle at point 1, in the form that
    // avoids cancellation on either side of comg12 = 0.
    st.salp1 = cbet2 * somg12;
    st.calp1 = comg12 >= 0 ? sbet12 + cbet2 * sbet1 * sq(somg12) / (1 + comg12)
                           : sbet12a - cbet2 * sbet1 * sq(somg12) / (1 - comg12);
    const real ssig12 = hypotenuse(st.salp1, st.calp1);
    const real csig12 = sbet1 * sbet2 + cbet1 * cbet2 * comg12;

    if (short_line && ssig12 < etol2_) {
        // Short enough that the sphere is the answer.
        st.salp2 = cbet1 * somg12;
        st.calp2 = sbet12 - cbet1 * sbet2 * (comg12 >= 0 ? sq(somg12) / (1 + comg12) : 1 - comg12);
        normalize(st.salp2, st.calp2);
        st.sig12 = std::atan2(ssig12, csig12);
    } else if (std::fabs(n_) > real(0.1) || csig12 >= 0 || ssig12 >= 6 * std::fabs(n_) * pi * sq(cbet1)) {
        // Not nearly antipodal: the great circle's azimuth is a good start.
    } else {
        // Nearly antipodal: scale the pair to the astroid problem (K13), x and
        // y the scaled longitude and latitude offsets from the
        // antipode.
        const real lam12x = std::atan2(-slam12, -clam12);  // lam12 - pi
        real x, y, lamscale, betscale;
        if (f_ >= 0) {
            const real k2 = sq(sbet1) * ep2_;
            const real eps = k2 / (2 * (1 + std::sqrt(1 + k2)) + k2);
            lamscale = f_ * cbet1 * A3_of(eps) * pi;
            betscale = lamscale * cbet1;
            x = lam12x / lamscale;
            y = sbet12a / betscale;
        } else {
            // Prolate: the roles of x and y change (the shortest line near the
            // antipode runs along a meridian).
            const real cbet12a = cbet2 * cbet1 - sbet2 * sbet1;
            const real bet12a = std::atan2(sbet12a, cbet12a);
            const Lengths l =
                lengths(n_, pi + bet12a, sbet1, -cbet1, dn1, sbet2, cbet2, dn2, cbet1, cbet2, geodesic_reduced_length);
            x = -1 + l.m12b / (cbet1 * cbet2 * l.m0 * pi);
            betscale = x < real(-0.01) ? sbet12a / x : -f_ * sq(cbet1) * pi;
            lamscale = betscale / cbet1;
            y = lam12x / lamscale;
        }
        if (y > -tol1 && x > -1 - xthresh) {
            // Within the astroid's cusp: the line is (nearly) meridional.
            if (f_ >= 0) {
                st.salp1 = std::min(real(1), -x);
                st.calp1 = -std::sqrt(1 - sq(st.salp1));
            } else {
                st.calp1 = std::max(x > -tol1 ? real(0) : real(-1), x);
                st.salp1 = std::sqrt(1 - sq(st.calp1));
            }
        } else {
            const real k = astroid(x, y);
            const real omg12a = lamscale * (f_ >= 0 ? -x * k / (1 + k) : -y * (1 + k) / k);
            somg12 = std::sin(omg12a);
            comg12 = -std::cos(omg12a);
            st.salp1 = cbet2 * somg12;
            st.calp1 = sbet12a - cbet2 * sbet1 * sq(somg12) / (1 - comg12);
        }
    }
    if (!(st.salp1 <= 0))
        normalize(st.salp1, st.calp1);
    else {
        st.salp1 = 1;
        st.calp1 = 0;
    }
    return st;
}

struct Geodesic::Lambda {
    real v;  // the residual lam12(alp1) - lam12
    real salp2, calp2, sig12, ssig1, csig1, ssig2, csig2, eps, domg12;
};

// For the line leaving point 1 at azimuth alp1: where it reaches the
// latitude bet2 (on its first passage with the right sign of cos alp2), the
// difference of its longitude from the wanted lam12, as the angle between
// the two (so the residual is in (-pi, pi] and continuous across the
// antimeridian).
Geodesic::Lambda Geodesic::lambda12(real sbet1, real cbet1, real sbet2, real cbet2, real salp1, real calp1,
                                    real slam120, real clam120) const noexcept {
    Lambda r;
    // A line along the equator from an equatorial point: nudged off it, so
    // that it has a definite equator crossing.
    if (sbet1 == 0 && calp1 == 0) calp1 = -tiny;
    const real salp0 = salp1 * cbet1;  // Clairaut's constant
    const real calp0 = hypotenuse(calp1, salp1 * sbet1);

    // sig1, omg1 from the equator crossing.
    real ssig1 = sbet1, csig1 = calp1 * cbet1;
    const real somg1 = salp0 * sbet1, comg1 = calp1 * cbet1;
    normalize(ssig1, csig1);

    // alp2 at latitude bet2 by Clairaut; cos alp2 >= 0, formed
    // without cancellation from the larger of the two latitude terms.
    r.salp2 = cbet2 != cbet1 ? salp0 / cbet2 : salp1;
    r.calp2 = cbet2 != cbet1 || std::fabs(sbet2) != -sbet1
                  ? std::sqrt(sq(calp1 * cbet1) + (cbet1 < -sbet1 ? (cbet2 - cbet1) * (cbet1 + cbet2)
                                                                  : (sbet1 - sbet2) * (sbet1 + sbet2))) /
                        cbet2
                  : std::fabs(calp1);
    real ssig2 = sbet2, csig2 = r.calp2 * cbet2;
    const real somg2 = salp0 * sbet2, comg2 = r.calp2 * cbet2;
    normalize(ssig2, csig2);

    // sig12 = sig2 - sig1 >= 0; omg12 likewise, as sine and cosine.
    r.sig12 = std::atan2(std::max(real(0), csig1 * ssig2 - ssig1 * csig2), csig1 * csig2 + ssig1 * ssig2);
    const real somg12 = std::max(real(0), comg1 * somg2 - somg1 * comg2);
    const real comg12 = comg1 * comg2 + somg1 * somg2;
    // omg12 - lam120 as one angle.
    const real eta = std::atan2(somg12 * clam120 - comg12 * slam120, comg12 * clam120 + somg12 * slam120);

    const real k2 = sq(calp0) * ep2_;
    r.eps = k2 / (2 * (1 + std::sqrt(1 + k2)) + k2);  // without cancellation
    real C3a[nC3 + 1];
    C3_of(r.eps, C3a);
    const real B312 = sin_series(ssig2, csig2, C3a, nC3) - sin_series(ssig1, csig1, C3a, nC3);
    r.domg12 = -f_ * A3_of(r.eps) * salp0 * (r.sig12 + B312);  // lam12 - omg12
    r.v = eta + r.domg12;
    r.ssig1 = ssig1;
    r.csig1 = csig1;
    r.ssig2 = ssig2;
    r.csig2 = csig2;
    return r;
}

// dlam12 / dalp1 at the line of r, asked only when Newton's method
// goes on, so that the pass that converges costs no reduced length.
real Geodesic::lambda12_slope(const Lambda &r, real sbet1, real cbet1, real dn1, real cbet2, real dn2) const noexcept {
    if (r.calp2 == 0) return -2 * f1_ * dn1 / sbet1;  // the line reaches bet2 at its vertex
    return lengths(r.eps, r.sig12, r.ssig1, r.csig1, dn1, r.ssig2, r.csig2, dn2, cbet1, cbet2, geodesic_reduced_length)
               .m12b *
           f1_ / (r.calp2 * cbet2);
}

struct Geodesic::InverseRaw {
    real s12, a12, m12, M12, M21, S12;
    real salp1, calp1, salp2, calp2;  // the azimuths, in the caller's orientation
};

Geodesic::InverseRaw Geodesic::inverse_raw(real lat1, real lon1, real lat2, real lon2,
                                           unsigned outputs) const noexcept {
    InverseRaw out{nan, nan, nan, nan, nan, nan, nan, nan, nan, nan};
    // Longitude difference, exact, and its supplement 180 - lon12 formed
    // from the exact parts, so that a nearly antipodal pair keeps its
    // distance from the antipode to full precision.
    real lon12s;
    real lon12 = longitude_difference(lon1, lon2, lon12s);
    real lonsign = std::signbit(lon12) ? -1 : 1;
    lon12 = lonsign * round_angle(lon12);
    lon12s = round_angle((180 - lon12) - lonsign * lon12s);
    if (!std::isfinite(lon12)) return out;
    const real lam12 = lon12 * deg;
    real slam12, clam12;
    if (lon12 > 90) {
        sincos_degrees(lon12s, slam12, clam12);
        clam12 = -clam12;
    } else {
        sincos_degrees(lon12, slam12, clam12);
    }

    lat1 = round_angle(check_latitude(lat1));
    lat2 = round_angle(check_latitude(lat2));
    if (!(std::isfinite(lat1) && std::isfinite(lat2) && std::isfinite(lon12))) return out;
    // Point 1 is the one farther from the equator, and south of it.
    const real swapp = std::fabs(lat1) < std::fabs(lat2) ? -1 : 1;
    if (swapp < 0) {
        lonsign = -lonsign;
        std::swap(lat1, lat2);
    }
    const real latsign = std::signbit(lat1) ? 1 : -1;
    lat1 *= latsign;
    lat2 *= latsign;

    real sbet1, cbet1, sbet2, cbet2;
    sincos_degrees(lat1, sbet1, cbet1);
    sbet1 *= f1_;
    normalize(sbet1, cbet1);
    cbet1 = std::max(tiny, cbet1);  // a pole keeps a definite meridian
    sincos_degrees(lat2, sbet2, cbet2);
    sbet2 *= f1_;
    normalize(sbet2, cbet2);
    cbet2 = std::max(tiny, cbet2);
    // |bet2| = |bet1| where the latitudes are equal in magnitude, whatever
    // the rounding of the reduction made of them.
    if (cbet1 < -sbet1) {
        if (cbet2 == cbet1) sbet2 = std::copysign(sbet1, sbet2);
    } else if (std::fabs(sbet2) == -sbet1) {
        cbet2 = cbet1;
    }
    const real dn1 = std::sqrt(1 + ep2_ * sq(sbet1));
    const real dn2 = std::sqrt(1 + ep2_ * sq(sbet2));

    real a12 = nan, sig12 = nan, s12x = nan, m12x = nan, M12 = nan, M21 = nan;
    real salp1 = 0, calp1 = 0, salp2 = 0, calp2 = 0;
    real omg12 = 0, somg12 = 2, comg12 = 0;  // somg12 = 2: not yet known
    const unsigned length_outputs = outputs & (geodesic_reduced_length | geodesic_scales);

    bool meridian = lat1 == -90 || slam12 == 0;
    if (meridian) {
        // Along a meridian (or from a pole): alp1 = lam12 (0 or 180), alp2 = 0.
        calp1 = clam12;
        salp1 = slam12;
        calp2 = 1;
        salp2 = 0;
        const real ssig1 = sbet1, csig1 = calp1 * cbet1;
        const real ssig2 = sbet2, csig2 = calp2 * cbet2;
        sig12 = std::atan2(std::max(real(0), csig1 * ssig2 - ssig1 * csig2), csig1 * csig2 + ssig1 * ssig2);
        const Lengths l = lengths(n_, sig12, ssig1, csig1, dn1, ssig2, csig2, dn2, cbet1, cbet2,
                                  length_outputs | geodesic_reduced_length);
        s12x = l.s12b;
        m12x = l.m12b;
        M12 = l.M12;
        M21 = l.M21;
        // The meridian is the shortest line unless it passes a conjugate
        // point (m12 < 0 beyond an arc of 1), which happens on a prolate
        // ellipsoid only.
        if (sig12 < 1 || m12x >= 0) {
            if (sig12 < 3 * tiny || (sig12 < tol0 && (s12x < 0 || m12x < 0))) sig12 = m12x = s12x = 0;
            m12x *= b_;
            s12x *= b_;
            a12 = sig12 * rad_to_deg;
        } else {
            meridian = false;
        }
    }

    if (!meridian && sbet1 == 0 && (f_ <= 0 || lon12s >= f_ * 180)) {
        // Along the equator, as long as it is the shortest line: up to
        // lam12 = (1 - f) pi, beyond which the line over a pole is shorter.
        calp1 = calp2 = 0;
        salp1 = salp2 = 1;
        s12x = a_ * lam12;
        sig12 = omg12 = lam12 / f1_;
        m12x = b_ * std::sin(sig12);
        M12 = M21 = std::cos(sig12);
        a12 = lon12 / f1_;
    } else if (!meridian) {
        const Start st = inverse_start(sbet1, cbet1, dn1, sbet2, cbet2, dn2, lam12, slam12, clam12);
        salp1 = st.salp1;
        calp1 = st.calp1;
        sig12 = st.sig12;
        if (sig12 >= 0) {
            // A short line, final on the sphere of the mean radius.
            salp2 = st.salp2;
            calp2 = st.calp2;
            s12x = sig12 * b_ * st.dnm;
            m12x = sq(st.dnm) * b_ * std::sin(sig12 / st.dnm);
            M12 = M21 = std::cos(sig12 / st.dnm);
            a12 = sig12 * rad_to_deg;
            omg12 = lam12 / (f1_ * st.dnm);
        } else {
            // Newton's method on alp1, inside the bracket [alp1a, alp1b]
            // kept from the signs of the residual (initially (0, pi)).
            real salp1a = tiny, calp1a = 1, salp1b = tiny, calp1b = -1;
            bool tripn = false, tripb = false;
            Lambda r{};
            for (int pass = 0; pass < pass_limit; ++pass) {
                r = lambda12(sbet1, cbet1, sbet2, cbet2, salp1, calp1, slam12, clam12);
                const real v = r.v;
                // Converged (or NaN, which ends the loop with NaN results).
                if (tripb || !(std::fabs(v) >= (tripn ? 8 : 1) * tol0)) break;
                // Narrow the bracket on the side of the residual's sign.
                if (v > 0 && (pass > newton_passes || calp1 / salp1 > calp1b / salp1b)) {
                    salp1b = salp1;
                    calp1b = calp1;
                } else if (v < 0 && (pass > newton_passes || calp1 / salp1 < calp1a / salp1a)) {
                    salp1a = salp1;
                    calp1a = calp1;
                }
                const real dv = pass < newton_passes ? lambda12_slope(r, sbet1, cbet1, dn1, cbet2, dn2) : nan;
                if (pass < newton_passes && dv > 0) {
                    const real dalp1 = -v / dv;
                    if (std::fabs(dalp1) < pi) {
                        const real sdalp1 = std::sin(dalp1), cdalp1 = std::cos(dalp1);
                        const real nsalp1 = salp1 * cdalp1 + calp1 * sdalp1;
                        if (nsalp1 > 0) {
                            calp1 = calp1 * cdalp1 - salp1 * sdalp1;
                            salp1 = nsalp1;
                            normalize(salp1, calp1);
                            tripn = std::fabs(v) <= 16 * tol0;
                            continue;
                        }
                    }
                }
                // Newton's step left (0, pi): bisect the bracket instead.
                salp1 = (salp1a + salp1b) / 2;
                calp1 = (calp1a + calp1b) / 2;
                normalize(salp1, calp1);
                tripn = false;
                tripb = std::fabs(salp1a - salp1) + (calp1a - calp1) < tolb ||
                        std::fabs(salp1 - salp1b) + (calp1 - calp1b) < tolb;
            }
            salp2 = r.salp2;
            calp2 = r.calp2;
            sig12 = r.sig12;
            const Lengths l =
                lengths(r.eps, sig12, r.ssig1, r.csig1, dn1, r.ssig2, r.csig2, dn2, cbet1, cbet2, length_outputs);
            s12x = l.s12b * b_;
            m12x = l.m12b * b_;
            M12 = l.M12;
            M21 = l.M21;
            a12 = sig12 * rad_to_deg;
            if (outputs & geodesic_area) {
                // omg12 = lam12 - domg12, as sine and cosine.
                const real sdomg12 = std::sin(r.domg12), cdomg12 = std::cos(r.domg12);
                somg12 = slam12 * cdomg12 - clam12 * sdomg12;
                comg12 = clam12 * cdomg12 + slam12 * sdomg12;
            }
        }
    }

    out.s12 = 0 + s12x;  // no -0
    out.a12 = a12;
    if (outputs & geodesic_reduced_length) out.m12 = 0 + m12x;
    if (outputs & geodesic_scales) {
        if (swapp < 0) std::swap(M12, M21);
        out.M12 = M12;
        out.M21 = M21;
    }

    if (outputs & geodesic_area) {
        // S12 = c^2 alp12 + e^2 a^2 cos alp0 sin alp0 (I4(sig2) - I4(sig1))
        //.
        const real salp0 = salp1 * cbet1, calp0 = hypotenuse(calp1, salp1 * sbet1);
        real S12 = 0;
        if (calp0 != 0 && salp0 != 0) {
            real ssig1 = sbet1, csig1 = calp1 * cbet1;
            real ssig2 = sbet2, csig2 = calp2 * cbet2;
            const real k2 = sq(calp0) * ep2_;
            const real eps = k2 / (2 * (1 + std::sqrt(1 + k2)) + k2);
            const real A4 = sq(a_) * calp0 * salp0 * e2_;
            normalize(ssig1, csig1);
            normalize(ssig2, csig2);
            real C4a[nC4];
            C4_of(eps, C4a);
            S12 = A4 * (cos_series(ssig2, csig2, C4a, nC4) - cos_series(ssig1, csig1, C4a, nC4));
        }
        if (!meridian && somg12 == 2) {
            somg12 = std::sin(omg12);
            comg12 = std::cos(omg12);
        }
        real alp12;
        if (!meridian && comg12 > real(-0.7071) && sbet2 - sbet1 < real(1.75)) {
            // alp2 - alp1 for a line that is not long, from the spherical
            // excess of the quadrilateral (tan of half the angle),
            // which keeps its relative accuracy for short lines.
            const real domg12 = 1 + comg12, dbet1 = 1 + cbet1, dbet2 = 1 + cbet2;
            alp12 = 2 * std::atan2(somg12 * (sbet1 * dbet2 + sbet2 * dbet1), domg12 * (sbet1 * sbet2 + dbet1 * dbet2));
        } else {
            real salp12 = salp2 * calp1 - calp2 * salp1;
            real calp12 = calp2 * calp1 + salp2 * salp1;
            // alp12 = pi exactly (an equatorial line round to the antipode):
            // its sign follows alp1.
            if (salp12 == 0 && calp12 < 0) {
                salp12 = tiny * calp1;
                calp12 = -1;
            }
            alp12 = std::atan2(salp12, calp12);
        }
        S12 += c2_ * alp12;
        out.S12 = 0 + S12 * (swapp * lonsign * latsign);
    }

    // Back from the reduced orientation to the caller's.
    if (swapp < 0) {
        std::swap(salp1, salp2);
        std::swap(calp1, calp2);
    }
    out.salp1 = salp1 * swapp * lonsign;
    out.calp1 = calp1 * swapp * latsign;
    out.salp2 = salp2 * swapp * lonsign;
    out.calp2 = calp2 * swapp * latsign;
    return out;
}

GeodesicInverse Geodesic::inverse(real lat1, real lon1, real lat2, real lon2, unsigned outputs) const noexcept {
    const InverseRaw r = inverse_raw(lat1, lon1, lat2, lon2, outputs);
    return {r.s12, atan2_degrees(r.salp1, r.calp1), atan2_degrees(r.salp2, r.calp2), r.a12, r.m12, r.M12, r.M21, r.S12};
}

// ---- Lines and the direct problem --------------------------------------

GeodesicLine Geodesic::line(real lat1, real lon1, real azi1, unsigned outputs) const noexcept {
    GeodesicLine l;
    l.g_ = this;
    l.outputs_ = outputs;
    l.lat1_ = check_latitude(lat1);
    l.lon1_ = lon1;
    l.azi1_ = reduce_angle(azi1);
    l.s13_ = nan;
    real salp1, calp1;
    sincos_degrees(round_angle(l.azi1_), salp1, calp1);
    real sbet1, cbet1;
    sincos_degrees(round_angle(l.lat1_), sbet1, cbet1);
    sbet1 *= f1_;
    normalize(sbet1, cbet1);
    cbet1 = std::max(tiny, cbet1);
    l.salp1_ = salp1;
    l.calp1_ = calp1;
    l.dn1_ = std::sqrt(1 + ep2_ * sq(sbet1));
    l.salp0_ = salp1 * cbet1;  // Clairaut's constant
    l.calp0_ = hypotenuse(calp1, salp1 * sbet1);
    // sig1 and omg1 from the northward equator crossing; a line
    // that starts on the equator going due north or south has sig1 = 0.
    l.ssig1_ = sbet1;
    l.somg1_ = l.salp0_ * sbet1;
    l.csig1_ = l.comg1_ = sbet1 != 0 || calp1 != 0 ? cbet1 * calp1 : 1;
    normalize(l.ssig1_, l.csig1_);
    l.k2_ = sq(l.calp0_) * ep2_;
    const real eps = l.k2_ / (2 * (1 + std::sqrt(1 + l.k2_)) + l.k2_);

    l.A1m1_ = A1m1_of(eps);
    harmonics_of(gs::C1, eps, l.C1_);
    l.B11_ = sin_series(l.ssig1_, l.csig1_, l.C1_, nC);
    const real s = std::sin(l.B11_), c = std::cos(l.B11_);
    // tau1 = sig1 + B11, as sine and cosine.
    l.stau1_ = l.ssig1_ * c + l.csig1_ * s;
    l.ctau1_ = l.csig1_ * c - l.ssig1_ * s;
    harmonics_of(gs::C1p, eps, l.C1p_);

    // The series that only the reduced length, the scales and the area need
    // are prepared only for a line that is asked for them.
    if (outputs & (geodesic_reduced_length | geodesic_scales)) {
        l.A2m1_ = A2m1_of(eps);
        harmonics_of(gs::C2, eps, l.C2_);
        l.B21_ = sin_series(l.ssig1_, l.csig1_, l.C2_, nC);
    }

    C3_of(eps, l.C3_);
    l.A3c_ = -f_ * l.salp0_ * A3_of(eps);
    l.B31_ = sin_series(l.ssig1_, l.csig1_, l.C3_, nC3);

    if (outputs & geodesic_area) {
        C4_of(eps, l.C4_);
        l.A4_ = sq(a_) * l.calp0_ * l.salp0_ * e2_;
        l.B41_ = cos_series(l.ssig1_, l.csig1_, l.C4_, nC4);
    }
    if (!std::isfinite(l.lat1_) || !std::isfinite(lon1) || !std::isfinite(l.azi1_)) l.lat1_ = nan;
    return l;
}

GeodesicPosition GeodesicLine::position(real s12, bool keep_turns) const noexcept {
    return position_(false, s12, keep_turns);
}

GeodesicPosition GeodesicLine::position_arc(real a12, bool keep_turns) const noexcept {
    return position_(true, a12, keep_turns);
}

GeodesicPosition GeodesicLine::position_(bool arc, real s12_a12, bool keep_turns) const noexcept {
    GeodesicPosition p{nan, nan, nan, nan, nan, nan, nan, nan, nan};
    if (std::isnan(lat1_) || !std::isfinite(s12_a12)) return p;
    const Geodesic &g = *g_;
    real sig12, ssig12, csig12, B12 = 0;
    if (arc) {
        sig12 = s12_a12 * deg;
        sincos_degrees(s12_a12, ssig12, csig12);
    } else {
        // tau12 = s12 / (b A1), and sig from tau by the inverted series
        //.
        const real tau12 = s12_a12 / (g.b_ * (1 + A1m1_));
        const real s = std::sin(tau12), c = std::cos(tau12);
        B12 = -sin_series(stau1_ * c + ctau1_ * s, ctau1_ * c - stau1_ * s, C1p_, nC);
        sig12 = tau12 - (B12 - B11_);
        ssig12 = std::sin(sig12);
        csig12 = std::cos(sig12);
        if (std::fabs(g.f_) > real(0.01)) {
            // The inverted series is not accurate enough for a flattening this
            // large: one Newton step on s(sig) = s12.
            const real ssig2 = ssig1_ * csig12 + csig1_ * ssig12;
            const real csig2 = csig1_ * csig12 - ssig1_ * ssig12;
            B12 = sin_series(ssig2, csig2, C1_, nC);
            const real serr = (1 + A1m1_) * (sig12 + (B12 - B11_)) - s12_a12 / g.b_;
            sig12 = sig12 - serr / std::sqrt(1 + k2_ * sq(ssig2));
            ssig12 = std::sin(sig12);
            csig12 = std::cos(sig12);
        }
    }
    // sig2 = sig1 + sig12.
    const real ssig2 = ssig1_ * csig12 + csig1_ * ssig12;
    real csig2 = csig1_ * csig12 - ssig1_ * ssig12;
    const real dn2 = std::sqrt(1 + k2_ * sq(ssig2));
    if (arc || std::fabs(g.f_) > real(0.01)) B12 = sin_series(ssig2, csig2, C1_, nC);
    const real AB1 = (1 + A1m1_) * (B12 - B11_);
    // The end point's reduced latitude and azimuth.
    const real sbet2 = calp0_ * ssig2;
    real cbet2 = hypotenuse(salp0_, calp0_ * csig2);
    if (cbet2 == 0) cbet2 = csig2 = tiny;  // at a pole: keep a definite meridian
    const real salp2 = salp0_, calp2 = calp0_ * csig2;

    p.s12 = arc ? g.b_ * ((1 + A1m1_) * sig12 + AB1) : s12_a12;
    p.a12 = arc ? s12_a12 : sig12 * rad_to_deg;

    // The longitude: omg12 from the sphere and lam12 = omg12 + A3c (sig12 +
    // B3(sig2) - B3(sig1)).
    const real E = std::copysign(real(1), salp0_);
    const real somg2 = salp0_ * ssig2, comg2 = csig2;
    const real omg12 = keep_turns ? E * (sig12 - (std::atan2(ssig2, csig2) - std::atan2(ssig1_, csig1_)) +
                                         (std::atan2(E * somg2, comg2) - std::atan2(E * somg1_, comg1_)))
                                  : std::atan2(somg2 * comg1_ - comg2 * somg1_, comg2 * comg1_ + somg2 * somg1_);
    const real lam12 = omg12 + A3c_ * (sig12 + (sin_series(ssig2, csig2, C3_, nC3) - B31_));
    const real lon12 = lam12 * rad_to_deg;
    p.lon2 = keep_turns ? lon1_ + lon12 : reduce_angle(reduce_angle(lon1_) + reduce_angle(lon12));
    p.lat2 = atan2_degrees(sbet2, g.f1_ * cbet2);
    p.azi2 = atan2_degrees(salp2, calp2);

    if (outputs_ & (geodesic_reduced_length | geodesic_scales)) {
        const real B22 = sin_series(ssig2, csig2, C2_, nC);
        const real AB2 = (1 + A2m1_) * (B22 - B21_);
        const real J12 = (A1m1_ - A2m1_) * sig12 + (AB1 - AB2);
        if (outputs_ & geodesic_reduced_length)
            p.m12 = g.b_ * ((dn2 * (csig1_ * ssig2) - dn1_ * (ssig1_ * csig2)) - csig1_ * csig2 * J12);
        if (outputs_ & geodesic_scales) {
            const real t = k2_ * (ssig2 - ssig1_) * (ssig2 + ssig1_) / (dn1_ + dn2);
            p.M12 = csig12 + (t * ssig2 - csig2 * J12) * ssig1_ / dn1_;
            p.M21 = csig12 - (t * ssig1_ - csig1_ * J12) * ssig2 / dn2;
        }
    }
    if (outputs_ & geodesic_area) {
        const real B42 = cos_series(ssig2, csig2, C4_, nC4);
        real salp12, calp12;
        if (calp0_ == 0 || salp0_ == 0) {
            // Meridional or equatorial: alp12 directly.
            salp12 = salp2 * calp1_ - calp2 * salp1_;
            calp12 = calp2 * calp1_ + salp2 * salp1_;
        } else {
            // alp2 - alp1 from the sphere's quantities without the
            // cancellation of the direct difference (the azimuths of a short
            // line are close): tan(alp2 - alp1) in terms of sig1 and sig12.
            salp12 = calp0_ * salp0_ *
                     (csig12 <= 0 ? csig1_ * (1 - csig12) + ssig12 * ssig1_
                                  : ssig12 * (csig1_ * ssig12 / (1 + csig12) + ssig1_));
            calp12 = sq(salp0_) + sq(calp0_) * csig1_ * csig2;
        }
        p.S12 = g.c2_ * std::atan2(salp12, calp12) + A4_ * (B42 - B41_);
    }
    return p;
}

GeodesicPosition Geodesic::direct(real lat1, real lon1, real azi1, real s12, unsigned outputs) const noexcept {
    return line(lat1, lon1, azi1, outputs).position(s12);
}

GeodesicPosition Geodesic::direct_arc(real lat1, real lon1, real azi1, real a12, unsigned outputs) const noexcept {
    return line(lat1, lon1, azi1, outputs).position_arc(a12);
}

GeodesicLine Geodesic::line_between(real lat1, real lon1, real lat2, real lon2, unsigned outputs) const noexcept {
    const InverseRaw r = inverse_raw(lat1, lon1, lat2, lon2, geodesic_basic);
    // The line starts from the azimuth's sine and cosine as the inverse
    // problem found them; in degrees they are rounded once.
    GeodesicLine l = line(lat1, lon1, atan2_degrees(r.salp1, r.calp1), outputs);
    l.s13_ = r.s12;
    return l;
}

std::size_t waypoint_count_for_step(real s13, real step) noexcept {
    if (!(step > 0) || !std::isfinite(s13) || !std::isfinite(step)) return 0;
    // Points at 0, step, 2 step ... below s13, then the end point.
    const real k = std::ceil(std::fabs(s13) / step);
    if (!(k < 1e9)) return 0;
    return static_cast<std::size_t>(k) + 1;
}

// ---- Polygons ------------------------------------------------------------

namespace {

// Whether the edge from lon1 to lon2 crosses the meridian 0 going east (+1)
// or west (-1): the count of crossings tells whether the polygon encircles
// a pole. The edge's longitude change is the reduced difference, and a
// vertex on the meridian counts as east of it.
int crossing(real lon1, real lon2) noexcept {
    real e;
    const real lon12 = longitude_difference(lon1, lon2, e);
    lon1 = reduce_angle(lon1);
    lon2 = reduce_angle(lon2);
    if (lon12 > 0 && ((lon1 < 0 && lon2 >= 0) || (lon1 > 0 && lon2 == 0))) return 1;
    if (lon12 < 0 && lon1 >= 0 && lon2 < 0) return -1;
    return 0;
}

// Compensated sum (value s[0], error s[1]).
void add_to(real s[2], real y) noexcept {
    real e1;
    const real t = two_sum(y, s[1], e1);
    real e2;
    s[0] = two_sum(t, s[0], e2);
    s[1] = e1 + e2;
    if (s[0] == 0) {
        s[0] = s[1];
        s[1] = 0;
    }
}

}  // namespace

void PolygonAccumulator::add(real lat, real lon) noexcept {
    if (count_ == 0) {
        lat0_ = lat_ = lat;
        lon0_ = lon_ = lon;
    } else {
        const GeodesicInverse r = g_->inverse(lat_, lon_, lat, lon, geodesic_area);
        add_to(perimeter_, r.s12);
        add_to(area_, r.S12);
        crossings_ += crossing(lon_, lon);
        lat_ = lat;
        lon_ = lon;
    }
    ++count_;
}

PolygonArea PolygonAccumulator::result() const noexcept {
    if (count_ < 2) return {count_, 0, 0};
    const GeodesicInverse r = g_->inverse(lat_, lon_, lat0_, lon0_, geodesic_area);
    real perimeter[2] = {perimeter_[0], perimeter_[1]};
    real area[2] = {area_[0], area_[1]};
    add_to(perimeter, r.s12);
    add_to(area, r.S12);
    const int crossings = crossings_ + crossing(lon_, lon0_);
    const real area0 = g_->ellipsoid_area();
    // The sum of S12 is the area between the polygon and the equator, taken
    // clockwise; an odd number of crossings of the meridian 0 means the
    // polygon goes round a pole, and the area between it and the equator is
    // measured from the other side: half the ellipsoid's area is added.
    real sum = std::remainder(area[0], area0) + area[1];
    if (crossings & 1) sum += (sum < 0 ? 1 : -1) * area0 / 2;
    sum = -sum;  // counter-clockwise positive
    // Into (-area0 / 2, area0 / 2].
    if (sum > area0 / 2)
        sum -= area0;
    else if (sum <= -area0 / 2)
        sum += area0;
    return {count_, perimeter[0] + perimeter[1], 0 + sum};
}

real azimuth_full_turn(real azi) noexcept {
    if (!(azi < 0)) return azi + 0;
    const real a = azi + 360;
    return a < 360 ? a : 0;
}

PolygonArea polygon_area(const Geodesic &g, std::span<const real> lat, std::span<const real> lon) noexcept {
    PolygonAccumulator acc(g);
    const std::size_t n = std::min(lat.size(), lon.size());
    for (std::size_t i = 0; i < n; ++i) acc.add(lat[i], lon[i]);
    return acc.result();
}

}  // namespace orvand
