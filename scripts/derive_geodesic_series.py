#!/usr/bin/env python3
"""Derives the series of the geodesic problems on the ellipsoid and writes
orvand/geodesic_series.h.

The integrals are those of C. F. F. Karney, "Algorithms for geodesics",
J. Geodesy 87 (2013) 43-55, on the auxiliary sphere (sigma the arc length
from the equator crossing, alpha0 the azimuth there), with
  k^2 = e'^2 cos^2 alpha0,  eps = (sqrt(1 + k^2) - 1) / (sqrt(1 + k^2) + 1),
so that k^2 = 4 eps / (1 - eps)^2, and the third flattening
n = f / (2 - f):

  I1(sigma) = int_0^sigma sqrt(1 + k^2 sin^2 s) ds
            = A1 (sigma + sum_l C1[l] sin 2 l sigma)         (distance)
  tau = sigma + sum C1[l] sin 2 l sigma  inverted as
  sigma = tau + sum_l C1p[l] sin 2 l tau                     (direct problem)
  I2(sigma) = int_0^sigma ds / sqrt(1 + k^2 sin^2 s)
            = A2 (sigma + sum_l C2[l] sin 2 l sigma)         (reduced length)
  I3(sigma) = int_0^sigma (2 - f) / (1 + (1 - f) sqrt(1 + k^2 sin^2 s)) ds
            = A3 (sigma + sum_l C3[l] sin 2 l sigma)         (longitude)
  I4(sigma) = -int_{pi/2}^sigma (t(e'^2) - t(k^2 sin^2 s)) / (e'^2 - k^2 sin^2 s) sin(s) / 2 ds,
  t(x) = x + sqrt(1/x + 1) asinh(sqrt x),
            = sum_l C4[l] cos (2 l + 1) sigma                (area)

A1, C1, C1p, A2, C2 are series in eps to eps^6. A3, C3 and C4 depend on n as
well; they are truncated at total degree 5 in eps and n, because the
longitude and the area carry a further factor of f (or e^2) in front of
them, so that every term omitted is of sixth order or higher overall.

The header holds each coefficient as the rational coefficients of a
polynomial (in eps, or in n for a given power of eps), highest power first,
so that it is evaluated by Horner's rule; A1 and A2 as the polynomial of
their factor with the (1 - eps) taken out.

Usage: derive_geodesic_series.py [OUTPUT]   (default: print to stdout)
"""
import sys

import sympy as sp

ORDER = 6          # powers of eps kept in A1, C1, C1p, A2, C2
MIXED = ORDER - 1  # total degree in eps and n kept in A3, C3, C4

eps, n, z, t = sp.symbols('eps n z t')


def truncate(expr, var, order):
    """The polynomial in var up to var^order of a power series."""
    p = sp.Poly(sp.expand(expr), var)
    return sum(c * var**m[0] for m, c in zip(p.monoms(), p.coeffs()) if m[0] <= order)


def series(expr, var, order):
    return sp.expand(sp.series(expr, var, 0, order + 1).removeO())


def fourier_cos(expr, zvar):
    """Coefficients b_l of a Laurent polynomial in z = exp(i theta) that is
    an even function: expr = sum_l b_l cos(l theta)."""
    expr = sp.expand(expr)
    p = sp.Poly(sp.expand(expr * zvar**200), zvar)
    out = {}
    for (m,), c in zip(p.monoms(), p.coeffs()):
        l = m - 200
        if l >= 0:
            out[l] = out.get(l, 0) + (c if l == 0 else 2 * c)
    return {l: sp.expand(c) for l, c in out.items()}


def fourier_sin(expr, zvar):
    """Coefficients of sin(l theta) in an odd Laurent polynomial in z."""
    expr = sp.expand(expr)
    p = sp.Poly(sp.expand(expr * zvar**200), zvar)
    out = {}
    for (m,), c in zip(p.monoms(), p.coeffs()):
        l = m - 200
        if l > 0:
            out[l] = out.get(l, 0) + 2 * sp.I * c
    return {l: sp.expand(c) for l, c in out.items()}


# With z = exp(2 i sigma): cos 2 sigma = (z + 1/z) / 2, and
#   (1 - eps)^2 (1 + k^2 sin^2 sigma) = 1 + eps^2 - 2 eps cos 2 sigma
#                                     = (1 - eps z) (1 - eps / z).
root = sp.sqrt((1 - eps * z) * (1 - eps / z))   # (1 - eps) sqrt(1 + k^2 sin^2 sigma)


def integral_series(integrand_times, scale):
    """A and C[l] of int (integrand) = A (sigma + sum C[l] sin 2 l sigma),
    given integrand * scale as a series in eps whose coefficients are
    Laurent polynomials in z = exp(2 i sigma)."""
    b = fourier_cos(integrand_times, z)
    A = sp.expand(b[0])
    Ainv = series(1 / A, eps, ORDER)
    C = []
    for l in range(1, ORDER + 1):
        # int b_l cos 2 l sigma = b_l sin(2 l sigma) / (2 l)
        C.append(truncate(sp.expand(b.get(l, 0) / (2 * l) * Ainv), eps, ORDER))
    return A, C


# I1: the integrand times (1 - eps) is |1 - eps exp(2 i sigma)|.
i1 = series(root, eps, ORDER)
A1f, C1 = integral_series(i1, 1)          # A1 (1 - eps) = A1f

# I2: the integrand over (1 - eps) is 1 / |1 - eps exp(2 i sigma)|.
i2 = series(1 / root, eps, ORDER)
A2f, C2 = integral_series(i2, 1)          # A2 / (1 - eps) = A2f

# C1p: sigma = tau + delta with delta = sum C1p[l] sin 2 l tau solves
# tau = sigma + sum C1[l] sin 2 l sigma; by fixed-point iteration on delta,
# every step exact to one more power of eps. With w = exp(2 i tau):
# sin 2 l (tau + delta) = (w^l e^{2 i l delta} - w^-l e^{-2 i l delta}) / 2i.
w = sp.symbols('w')


def exp_series(x, order):
    """exp(x) for x = O(eps), as a polynomial truncated at eps^order."""
    out, term = 1, 1
    for k in range(1, order + 1):
        term = truncate(sp.expand(term * x / k), eps, order)
        out += term
    return sp.expand(out)


delta = 0
for _ in range(ORDER):
    e_plus = exp_series(2 * sp.I * delta, ORDER)
    e_minus = exp_series(-2 * sp.I * delta, ORDER)
    acc = 0
    for l in range(1, ORDER + 1):
        ep = 1
        em = 1
        for _k in range(l):
            ep = truncate(sp.expand(ep * e_plus), eps, ORDER)
            em = truncate(sp.expand(em * e_minus), eps, ORDER)
        acc += C1[l - 1] * (w**l * ep - w**(-l) * em) / (2 * sp.I)
    delta = truncate(sp.expand(-acc), eps, ORDER)
sin_coeffs = fourier_sin(delta, w)
C1p = [truncate(sp.expand(sp.simplify(sin_coeffs.get(l, 0))), eps, ORDER) for l in range(1, ORDER + 1)]

# I3: with f = 2 n / (1 + n), the integrand is
#   (2 - f) (1 - eps) / ((1 - eps) + (1 - f) |1 - eps exp(2 i sigma)|),
# expanded in eps and n together (t marks the total degree).
f_of_n = 2 * n / (1 + n)
root_t = sp.sqrt((1 - t * eps * z) * (1 - t * eps / z))
ft = f_of_n.subs(n, t * n)
i3 = (2 - ft) * (1 - t * eps) / ((1 - t * eps) + (1 - ft) * root_t)
i3 = series(i3, t, MIXED).subs(t, 1)
b3 = fourier_cos(i3, z)
A3 = sp.expand(b3[0])
A3inv = series((1 / A3).subs({eps: t * eps, n: t * n}), t, MIXED).subs(t, 1)
C3 = []
for l in range(1, MIXED + 1):
    c = sp.expand(b3.get(l, 0) / (2 * l) * A3inv)
    c = series(c.subs({eps: t * eps, n: t * n}), t, MIXED).subs(t, 1)
    C3.append(sp.expand(c))

# I4: t(x) = x + sqrt(1 + x) asinh(sqrt x) / sqrt x is a power series in x;
# its divided difference (t(E) - t(Y)) / (E - Y) is sum_j t_j sum_i E^i Y^(j-1-i),
# with E = e'^2 = 4 n / (1 - n)^2 and Y = k^2 sin^2 sigma,
# k^2 = 4 eps / (1 - eps)^2. Here z = exp(i sigma) (odd harmonics).
u = sp.symbols('u', positive=True)
tx = series(u**2 + sp.sqrt(1 + u**2) * sp.asinh(u) / u, u, 2 * (MIXED + 1))
tcoef = [tx.coeff(u, 2 * j) for j in range(MIXED + 2)]
E = 4 * (t * n) / (1 - t * n)**2
sin_s = (z - 1 / z) / (2 * sp.I)
Y = 4 * (t * eps) / (1 - t * eps)**2 * sin_s**2
dd = 0
for j in range(1, MIXED + 2):
    dd += tcoef[j] * sum(E**i * Y**(j - 1 - i) for i in range(j))
dd = series(dd, t, MIXED)
g = sp.expand(dd * sin_s / 2)
# -int_{pi/2}^sigma sin((2l+1) s) ds = cos((2l+1) sigma) / (2l+1)
gs = fourier_sin(g, z)
C4 = []
for l in range(MIXED + 1):
    c = sp.expand(gs.get(2 * l + 1, 0) / (2 * l + 1))
    C4.append(truncate(c, t, MIXED).subs(t, 1) if c != 0 else 0)
C4 = [sp.expand(c) for c in C4]


# ---- output ------------------------------------------------------------

def poly_coeffs(expr, var, degree_max, degree_min=0):
    """Coefficients of expr as a polynomial in var, highest power first, from
    degree_max down to degree_min."""
    p = sp.Poly(sp.expand(expr), var) if expr != 0 else None
    out = []
    for d in range(degree_max, degree_min - 1, -1):
        out.append(p.coeff_monomial(var**d) if p is not None else sp.Integer(0))
    return out


def frac(c):
    c = sp.Rational(c)
    assert abs(c.p) < 2**53 and c.q < 2**53  # both exact in binary64: the quotient is correctly rounded
    if c.q == 1:
        return '%d.0' % c.p
    return '%d.0 / %d' % (c.p, c.q)


def fmt_list(cs):
    return ', '.join(frac(c) for c in cs)


lines = []
emit = lines.append
emit('// Generated by scripts/derive_geodesic_series.py from the integrals of')
emit('// Karney, "Algorithms for geodesics" (J. Geodesy 87, 2013); do not edit.')
emit('// The script re-derives this file and a test compares it with this copy.')
emit('//')
emit('// Each polynomial is a list of exact rational coefficients, highest power')
emit('// first, evaluated by Horner\'s rule (polyval in geodesic.cpp). eps is the')
emit('// expansion parameter of the line, n the third flattening of the ellipsoid.')
emit('#pragma once')
emit('')
emit('// The layout is the script\'s (the test compares it): clang-format leaves it.')
emit('// clang-format off')
emit('namespace orvand::geodesic_series {')
emit('')
emit('inline constexpr int order = %d;  // harmonics of C1, C1p, C2 (to eps^%d)' % (ORDER, ORDER))
emit('inline constexpr int mixed_order = %d;  // harmonics of C3 and C4 + 1, total degree of A3, C3, C4' % MIXED)
emit('')


def emit_poly(name, comment, cs):
    emit('// %s' % comment)
    emit('inline constexpr real %s[] = {%s};' % (name, fmt_list(cs)))


# A1 (1 - eps) = a1 (eps^2), polynomial in eps^2.
a1 = sp.Poly(A1f, eps)
emit_poly('A1_factor', 'A1 = (polynomial in eps^2) / (1 - eps), coefficients of eps^6, eps^4, eps^2, 1.',
          [A1f.coeff(eps, d) for d in range(ORDER, -1, -2)])
emit_poly('A2_factor', 'A2 = (polynomial in eps^2) * (1 - eps), coefficients of eps^6, eps^4, eps^2, 1.',
          [A2f.coeff(eps, d) for d in range(ORDER, -1, -2)])
assert all(A1f.coeff(eps, d) == 0 for d in range(1, ORDER + 1, 2))
assert all(A2f.coeff(eps, d) == 0 for d in range(1, ORDER + 1, 2))
emit('')


def emit_harmonics(name, comment, Cs):
    # C[l] = eps^l * (polynomial in eps^2 of degree floor((ORDER - l) / 2))
    emit('// %s' % comment)
    emit('// Row l - 1: C[l] = eps^l * p(eps^2), the coefficients of p highest power')
    emit('// first; rows padded at the front with zeros to a common length.')
    width = (ORDER - 1) // 2 + 1
    emit('inline constexpr real %s[%d][%d] = {' % (name, len(Cs), width))
    for l, c in enumerate(Cs, start=1):
        q = sp.expand(c / eps**l)
        deg = (ORDER - l) // 2
        cs = [q.coeff(eps, 2 * d) if d <= deg else 0 for d in range(width - 1, -1, -1)]
        for d in range(ORDER + 1):
            if d % 2 == 1:
                assert q.coeff(eps, d) == 0, (name, l)
        emit('    {%s},' % fmt_list(cs))
    emit('};')
    emit('')


emit_harmonics('C1', 'C1[l] of I1 = A1 (sigma + sum C1[l] sin 2 l sigma).', C1)
emit_harmonics('C1p', 'C1p[l] of sigma = tau + sum C1p[l] sin 2 l tau, the inverse of tau = sigma + sum C1[l] sin 2 l sigma.', C1p)
emit_harmonics('C2', 'C2[l] of I2 = A2 (sigma + sum C2[l] sin 2 l sigma).', C2)


def emit_mixed(name, comment, terms, first_power):
    """terms[i] is a polynomial in eps and n of total degree <= MIXED whose
    lowest power of eps is first_power(i). Written as rows: for term i and
    power j of eps, the polynomial in n of degree MIXED - j, highest first,
    padded to MIXED + 1 entries."""
    emit('// %s' % comment)
    emit('// Entry [i][j]: the coefficient of eps^(j + first power) as a polynomial')
    emit('// in n, highest power first, padded at the front with zeros.')
    width = MIXED + 1
    emit('inline constexpr real %s[%d][%d][%d] = {' % (name, len(terms), width, width))
    for i, c in enumerate(terms):
        emit('    {')
        for j in range(width):
            pe = first_power(i) + j
            if pe > MIXED:
                emit('        {%s},' % fmt_list([0] * width))
                continue
            q = sp.expand(c).coeff(eps, pe)
            cs = poly_coeffs(q, n, MIXED, 0)
            assert all(cs[MIXED - d] == 0 for d in range(MIXED - pe + 1, MIXED + 1)), (name, i, j)
            emit('        {%s},' % fmt_list(cs))
        emit('    },')
    emit('};')
    emit('')


emit_mixed('A3', 'A3 of I3 = A3 (sigma + sum C3[l] sin 2 l sigma), powers eps^0 ...', [A3], lambda i: 0)
emit_mixed('C3', 'C3[l], l = 1 ... %d; row l - 1 starts at eps^l.' % MIXED, C3, lambda i: i + 1)
emit_mixed('C4', 'C4[l] of I4 = sum C4[l] cos (2 l + 1) sigma, l = 0 ... %d; row l starts at eps^l.' % MIXED,
           C4, lambda i: i)
emit('}  // namespace orvand::geodesic_series')
emit('// clang-format on')

text = '\n'.join(lines) + '\n'
if len(sys.argv) > 1:
    with open(sys.argv[1], 'w') as fh:
        fh.write(text)
else:
    sys.stdout.write(text)
