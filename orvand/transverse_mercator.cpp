// The transverse Mercator projection by Krueger's series to sixth order in
// the third flattening n = f / (2 - f), after Karney (2011), "Transverse
// Mercator with an accuracy of a few nanometers", J. Geodesy 85.
//
// Forward, from the geodetic latitude phi and the longitude lam from the
// central meridian (radians):
//
//   chi  = phi + sum_j c_j sin(2 j phi)            conformal latitude
//   xi'  = atan2(sin chi, cos chi cos lam)         Gauss-Schreiber on the
//   eta' = atanh(cos chi sin lam)                  conformal sphere
//   zeta = zeta' + sum_j alpha_j sin(2 j zeta'),   zeta = xi + i eta
//   northing = FN + k0 A (xi - xi0),  easting = FE + k0 A eta
//
// with A the rectifying radius and xi0 the rectifying latitude of the
// origin. Inverse:
//
//   zeta' = zeta - sum_j beta_j sin(2 j zeta)
//   sin chi = sin xi' / cosh eta',  lam = atan2(sinh eta', cos xi')
//   phi  = chi + sum_j d_j sin(2 j chi)
//
// The coefficients c_j, d_j, alpha_j, beta_j and A / a are polynomials in n
// derived by scripts/derive_tm_series.py (transverse_mercator_series.h).
// The conformal latitude's series replaces the closed form through tan and
// atanh (and, inverse, Newton's iteration on it): its truncation after n^6
// leaves some 1e-18 rad, far below the projection series' own error.
//
// Every sum is Clenshaw's recurrence, innermost (j = 6) first. Few
// transcendental calls: forward, the sines and cosines of 2 xi' and the
// hyperbolic functions of 2 eta' come from those of chi and lam by
// identities (1 - t^2 = sin^2 chi + cos^2 chi cos^2 lam, with t = cos chi
// sin lam = tanh eta'), and chi's sine and cosine from phi's by a rotation
// through the small chi - phi; inverse, xi' and eta' are xi and eta rotated
// by the small sums of the beta series. A point costs, forward, two sincos,
// an atanh and an atan2; inverse, one sincos, one expm1 and two atan2.
//
// Naming as in internal.h; zeta = xi + i eta is kept as two reals (no
// std::complex, whose product checks for NaN and infinities on each call).

#include "orvand/transverse_mercator.h"

#include "orvand/transverse_mercator_series.h"

#include <cmath>
#include <cstddef>

namespace orvand {
namespace {

real polynomial(const tm_series::Polynomial &p, real n) noexcept {
    real v = 0;
    for (std::size_t i = p.size(); i-- > 0;) v = v * n + p[i].num / p[i].den;
    return v;
}

std::array<real, 6> coefficients(const tm_series::Series &s, real n) noexcept {
    std::array<real, 6> c{};
    for (std::size_t j = 0; j < c.size(); ++j) c[j] = polynomial(s[j], n);
    return c;
}

// sum_j c_j sin(2 j x) from s2 = sin 2x and c2 = cos 2x, by Clenshaw's
// recurrence b_j = c_j + 2 cos(2x) b_{j+1} - b_{j+2}, sum = b_1 sin 2x.
real sine_sum(const std::array<real, 6> &c, real s2, real c2) noexcept {
    const real m = 2 * c2;
    real b1 = 0, b2 = 0;
    for (std::size_t j = c.size(); j-- > 0;) {
        const real b0 = c[j] + m * b1 - b2;
        b2 = b1;
        b1 = b0;
    }
    return b1 * s2;
}

struct Complex {
    real re, im;
};

Complex operator*(const Complex &u, const Complex &v) noexcept {
    return {u.re * v.re - u.im * v.im, u.re * v.im + u.im * v.re};
}

// The complex sums S = sum_j c_j sin(2 j w) and, when asked,
// D = sum_j 2 j c_j cos(2 j w), from sin 2w and cos 2w; by Clenshaw's
// recurrence, S = b_1 sin 2w and D = B_1 cos 2w - B_2 with the coefficients
// 2 j c_j for B.
template <bool with_derivative>
void complex_sums(const std::array<real, 6> &c, const Complex &s2, const Complex &c2, Complex &sum,
                  Complex &derivative) noexcept {
    const Complex m{2 * c2.re, 2 * c2.im};
    Complex b1{0, 0}, b2{0, 0}, d1{0, 0}, d2{0, 0};
    for (std::size_t j = c.size(); j-- > 0;) {
        const Complex mb = m * b1;
        const Complex b0{c[j] + mb.re - b2.re, mb.im - b2.im};
        b2 = b1;
        b1 = b0;
        if constexpr (with_derivative) {
            const Complex md = m * d1;
            const real cj = static_cast<real>(2 * (j + 1)) * c[j];
            const Complex d0{cj + md.re - d2.re, md.im - d2.im};
            d2 = d1;
            d1 = d0;
        }
    }
    sum = b1 * s2;
    if constexpr (with_derivative) {
        const Complex dc = d1 * c2;
        derivative = {dc.re - d2.re, dc.im - d2.im};
    }
}

// sinh and cosh of x through one expm1, accurate to a few ulps relative
// also where x is small (sinh x ~ x).
struct Hyperbolic {
    real sh, ch;
};

Hyperbolic hyperbolic(real x) noexcept {
    const real u = std::expm1(x);
    const real inv = 1 / (u + 1);
    const real sh = (u + u * inv) / 2;
    return {sh, sh + inv};
}

// The sine and cosine, or the hyperbolic sine and cosine, of a small angle
// d (|d| < 0.01 in the domain: the series' corrections xi - xi' and
// eta - eta' stay below 0.004) by their Taylor polynomials to d^7, whose
// remainders (below 1e-22) are far beneath round-off: a rotation by d then
// replaces a sine and cosine or an exponential of the rotated angle.
struct SineCosine {
    real s, c;
};

SineCosine small_rotation(real d) noexcept {
    const real d2 = d * d;
    return {d * (1 - d2 * (real(1) / 6 - d2 * (real(1) / 120 - d2 * (real(1) / 5040)))),
            1 - d2 * (real(1) / 2 - d2 * (real(1) / 24 - d2 * (real(1) / 720)))};
}

Hyperbolic small_boost(real d) noexcept {
    const real d2 = d * d;
    return {d * (1 + d2 * (real(1) / 6 + d2 * (real(1) / 120 + d2 * (real(1) / 5040)))),
            1 + d2 * (real(1) / 2 + d2 * (real(1) / 24 + d2 * (real(1) / 720)))};
}

// The longitude difference lon - lon0 in [-180, 180] (exact for finite
// values: remainder has no rounding).
real longitude_difference(real lon, real lon0) noexcept {
    const real d = lon - lon0;
    return std::abs(d) <= 180 ? d : std::remainder(d, real(360));
}

}  // namespace

TransverseMercator::TransverseMercator(const TransverseMercatorParameters &p) noexcept : p_(p) {
    e2_ = eccentricity_squared(p.f);
    e_ = std::sqrt(e2_);
    const real n = p.f / (2 - p.f);
    a_over_a_ = polynomial(tm_series::rectifying_radius, n) / (1 + n);
    k0a_ = p.k0 * (p.a * a_over_a_);
    alpha_ = coefficients(tm_series::alpha, n);
    beta_ = coefficients(tm_series::beta, n);
    conformal_ = coefficients(tm_series::conformal, n);
    geodetic_ = coefficients(tm_series::geodetic, n);
    // On the central meridian eta' = 0 and xi' = chi, so the rectifying
    // latitude of the origin is chi0 + sum_j alpha_j sin(2 j chi0).
    const real phi0 = p.lat0 * deg;
    const real chi0 = phi0 + sine_sum(conformal_, std::sin(2 * phi0), std::cos(2 * phi0));
    xi0_ = chi0 + sine_sum(alpha_, std::sin(2 * chi0), std::cos(2 * chi0));
}

// The scale of the conformal map from the ellipsoid to the unit sphere of
// the conformal latitude, m = cos chi / (N cos phi), as
//   m = sqrt(1 - e^2 sin^2 phi) / (a (cosh delta - sin phi sinh delta)),
//   delta = e atanh(e sin phi):
// with psi0 = asinh(tan phi) and the isometric latitude psi = psi0 - delta,
// cos chi / cos phi = cosh psi0 / cosh psi, and tanh psi0 = sin phi. This
// form stays finite at the poles, where cos chi / cos phi is 0 / 0.
real TransverseMercator::conformal_scale(real sphi) const noexcept {
    const real delta = e_ * std::atanh(e_ * sphi);
    const Hyperbolic d = hyperbolic(delta);
    return std::sqrt(1 - e2_ * (sphi * sphi)) / (p_.a * (d.ch - sphi * d.sh));
}

template <bool with_scale>
PlanePointScale TransverseMercator::project(real lat, real lon) const noexcept {
    if (!(std::abs(lat) <= 90)) return {nan, nan, nan, nan};
    const real phi = lat * deg;
    const real lam = longitude_difference(lon, p_.lon0) * deg;
    // chi = phi + delta; sin chi and cos chi by rotating phi's by delta.
    const real sphi = std::sin(phi), cphi = std::cos(phi);
    const real delta = sine_sum(conformal_, 2 * sphi * cphi, (cphi - sphi) * (cphi + sphi));
    const SineCosine d = small_rotation(delta);
    const real schi = sphi * d.c + cphi * d.s, cchi = cphi * d.c - sphi * d.s;
    const real slam = std::sin(lam), clam = std::cos(lam);
    const real t = cchi * slam;  // tanh eta'
    // tanh(max_eta): the domain's edge, where t approaches 1 (eta' grows
    // without bound at lam = 90 degrees on the equator).
    static const real max_t = std::tanh(max_eta);
    if (!(std::abs(t) <= max_t)) return {nan, nan, nan, nan};
    const real etap = std::atanh(t);
    const real cc = cchi * clam;
    const real xip = std::atan2(schi, cc);
    // sin 2xi', cos 2xi', sinh 2eta', cosh 2eta' by identities, all over
    // 1 - t^2 = sin^2 chi + cos^2 chi cos^2 lam.
    const real q = (1 - t) * (1 + t);
    const Complex s2{(2 * schi * cc) / q * ((1 + t * t) / q), ((cc * cc - schi * schi) / q) * (2 * t / q)};
    const Complex c2{((cc * cc - schi * schi) / q) * ((1 + t * t) / q), -((2 * schi * cc) / q) * (2 * t / q)};
    Complex sum{}, derivative{};
    complex_sums<with_scale>(alpha_, s2, c2, sum, derivative);
    const real xi = xip + sum.re;
    const real eta = etap + sum.im;
    PlanePointScale r{p_.false_northing + k0a_ * (xi - xi0_), p_.false_easting + k0a_ * eta, nan, nan};
    if constexpr (with_scale) {
        // dzeta/dzeta' = 1 + D; the sphere's convergence atan(sin chi tan
        // lam) less the argument of 1 + D, and the scales of the three maps:
        // ellipsoid to sphere, sphere to zeta' (1 / sqrt(1 - t^2)), zeta' to
        // zeta.
        const real p = 1 + derivative.re, qq = derivative.im;
        r.gamma = (std::atan2(schi * slam, clam) - std::atan2(qq, p)) * rad_to_deg;
        r.k = (k0a_ * conformal_scale(sphi)) / std::sqrt(q) * std::sqrt(p * p + qq * qq);
    }
    return r;
}

template <bool with_scale>
LatLonScale TransverseMercator::unproject(real x, real y) const noexcept {
    const real xi = (x - p_.false_northing) / k0a_ + xi0_;
    const real eta = (y - p_.false_easting) / k0a_;
    if (!(std::abs(eta) <= max_eta + real(0.01)) || !std::isfinite(xi)) return {nan, nan, nan, nan};
    const Hyperbolic h = hyperbolic(eta);
    const real sxi = std::sin(xi), cxi = std::cos(xi);
    const real s2xi = 2 * sxi * cxi, c2xi = (cxi - sxi) * (cxi + sxi);
    const real sh2 = 2 * h.sh * h.ch, ch2 = h.sh * h.sh + h.ch * h.ch;
    const Complex s2{s2xi * ch2, c2xi * sh2};
    const Complex c2{c2xi * ch2, -(s2xi * sh2)};
    Complex sum{}, derivative{};
    complex_sums<with_scale>(beta_, s2, c2, sum, derivative);
    // xi' = xi - sum.re and eta' = eta - sum.im: their sines, cosines and
    // hyperbolic functions by rotating xi's and eta's by the small sums.
    const SineCosine dxi = small_rotation(sum.re);
    const Hyperbolic deta = small_boost(sum.im);
    const real sxip = sxi * dxi.c - cxi * dxi.s, cxip = cxi * dxi.c + sxi * dxi.s;
    const Hyperbolic hp{h.sh * deta.ch - h.ch * deta.sh, h.ch * deta.ch - h.sh * deta.sh};
    // sin chi = sin xi' / cosh eta', cos chi = sqrt(sinh^2 eta' + cos^2
    // xi') / cosh eta': the common factor 1 / cosh eta' cancels in chi.
    const real r = std::sqrt(hp.sh * hp.sh + cxip * cxip);
    const real chi = std::atan2(sxip, r);
    const real lam = std::atan2(hp.sh, cxip);
    // sin 2chi and cos 2chi with the factor 1 / cosh^2 eta' taken once.
    const real ich2 = 1 / (hp.ch * hp.ch);
    const real phi = chi + sine_sum(geodetic_, (2 * sxip * r) * ich2, ((r - sxip) * (r + sxip)) * ich2);
    real lon = p_.lon0 + lam * rad_to_deg;
    if (lon > 180) lon -= 360;
    if (lon < -180) lon += 360;
    LatLonScale out{phi * rad_to_deg, lon, nan, nan};
    if constexpr (with_scale) {
        // dzeta'/dzeta = 1 - D: the forward map's factor is its reciprocal.
        const real p = 1 - derivative.re, qq = -derivative.im;
        // The sphere's convergence atan(sin chi tan lam), with sin lam and
        // cos lam in proportion to sinh eta' and cos xi'.
        out.gamma = (std::atan2(sxip * hp.sh, cxip * hp.ch) + std::atan2(qq, p)) * rad_to_deg;
        out.k = (k0a_ * conformal_scale(std::sin(phi))) * hp.ch / std::sqrt(p * p + qq * qq);
    }
    return out;
}

PlanePoint TransverseMercator::forward(real lat, real lon) const noexcept {
    const PlanePointScale r = project<false>(lat, lon);
    return {r.x, r.y};
}

PlanePointScale TransverseMercator::forward_with_scale(real lat, real lon) const noexcept {
    return project<true>(lat, lon);
}

LatLon TransverseMercator::inverse(real x, real y) const noexcept {
    const LatLonScale r = unproject<false>(x, y);
    return {r.lat, r.lon};
}

LatLonScale TransverseMercator::inverse_with_scale(real x, real y) const noexcept { return unproject<true>(x, y); }

}  // namespace orvand
