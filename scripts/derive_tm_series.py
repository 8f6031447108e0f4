#!/usr/bin/env python3
"""Derives the series of the transverse Mercator projection (Krueger's
series as Karney 2011, "Transverse Mercator with an accuracy of a few
nanometers", J. Geodesy 85, extends them) to sixth order in the third
flattening n = f / (2 - f), and writes them as the C++ header
orvand/transverse_mercator_series.h.

Usage: derive_tm_series.py [OUTPUT]   (default: print to standard output)

Every series is derived here from its definition; nothing is taken from a
table. A function of a latitude that is odd and of period pi is a Fourier
series in sin(2 j x); with z = exp(i x) it is a Laurent polynomial in z^2
whose coefficients are polynomials in n, truncated after n^6. The steps:

1. Conformal latitude chi of the geodetic latitude phi. With the isometric
   latitude psi = asinh(tan phi) - e atanh(e sin phi) and the Gudermannian
   gd, chi = gd(psi). Writing psi = psi0 - delta with psi0 = asinh(tan phi)
   (gd(psi0) = phi) and delta = sum_k e^(2k) sin^(2k-1) phi / (2k - 1), a
   Taylor expansion about psi0 gives chi = phi + sum_m (-delta)^m / m!
   gd^(m)(psi0), where gd' = sech psi = cos phi and d/dpsi = cos phi d/dphi.
   e^2 = 4n / (1 + n)^2, so delta is O(n) and six terms suffice.
2. phi of chi, by Lagrange's reversion of chi = phi + c(phi):
   phi = chi + sum_m (-1)^m / m! d^(m-1)/dchi^(m-1) [c(chi)^m].
3. The meridian arc. With 1 - e^2 sin^2 phi = (1 + 2n cos 2phi + n^2) /
   (1 + n)^2 and 1 - e^2 = (1 - n)^2 / (1 + n)^2,
   dM/dphi = a (1 - e^2) (1 - e^2 sin^2 phi)^(-3/2)
           = a (1 - n)^2 (1 + n) (1 + n z^2)^(-3/2) (1 + n z^-2)^(-3/2).
   Integrated term by term, its constant term gives the rectifying radius A
   (the meridian's length is 2 pi A) and the rest the rectifying latitude
   mu = M / A = phi + h(phi).
4. Krueger's alpha: mu as a function of chi, mu = chi + sum alpha_j
   sin(2 j chi), by composing mu(phi(chi)) (a Taylor expansion of h about
   chi). On the central meridian xi' = chi and xi = mu; the same series of
   the complex zeta' = xi' + i eta' gives zeta = xi + i eta.
5. Krueger's beta: chi of mu by reversion, chi = mu - sum beta_j sin(2 j mu).
"""

import sys

import sympy as sp

ORDER = 6
n = sp.Symbol("n", real=True)
I = sp.I


def truncate(expr):
    """The polynomial in n without its terms beyond n^ORDER."""
    expr = sp.expand(expr)
    if expr == 0:
        return sp.Integer(0)
    poly = sp.Poly(expr, n)
    return sp.expand(sum(c * n**k for (k,), c in poly.terms() if k <= ORDER))


class Laurent:
    """A Laurent polynomial in z = exp(i x): {power of z: polynomial in n}."""

    def __init__(self, terms=None):
        self.terms = {}
        for k, c in (terms or {}).items():
            c = truncate(c)
            if c != 0:
                self.terms[k] = c

    def __add__(self, other):
        out = dict(self.terms)
        for k, c in other.terms.items():
            out[k] = out.get(k, 0) + c
        return Laurent(out)

    def __sub__(self, other):
        return self + other.scale(-1)

    def __mul__(self, other):
        out = {}
        for k1, c1 in self.terms.items():
            for k2, c2 in other.terms.items():
                out[k1 + k2] = out.get(k1 + k2, 0) + c1 * c2
        return Laurent(out)

    def scale(self, factor):
        return Laurent({k: factor * c for k, c in self.terms.items()})

    def power(self, m):
        out = Laurent({0: 1})
        for _ in range(m):
            out = out * self
        return out

    def derivative(self):
        """d/dx, with z = exp(i x): z^k -> i k z^k."""
        return Laurent({k: I * k * c for k, c in self.terms.items()})

    def sine_coefficients(self):
        """The coefficients b_j of a real odd function sum_j b_j sin(2 j x),
        checked to be of that form (no odd powers of z, no cosine terms)."""
        for k, c in self.terms.items():
            if k % 2 != 0:
                raise ValueError(f"odd power z^{k} in a series of period pi")
            if sp.expand(c + self.terms.get(-k, 0)) != 0:
                raise ValueError(f"z^{k} and z^{-k} do not make a sine")
        out = []
        for j in range(1, ORDER + 1):
            b = truncate(2 * I * self.terms.get(2 * j, 0))
            if sp.expand(sp.im(b)) != 0:
                raise ValueError(f"complex coefficient of sin({2 * j} x)")
            out.append(b)
        return out


def sine_series(coefficients):
    """sum_j b_j sin(2 j x) as a Laurent polynomial."""
    terms = {}
    for j, b in enumerate(coefficients, start=1):
        terms[2 * j] = b / (2 * I)
        terms[-2 * j] = -b / (2 * I)
    return Laurent(terms)


SIN = Laurent({1: 1 / (2 * I), -1: -1 / (2 * I)})
COS = Laurent({1: sp.Rational(1, 2), -1: sp.Rational(1, 2)})


def reversion(forward):
    """For y = x + f(x), the inverse x = y + g(y) by Lagrange's reversion:
    g = sum_m (-1)^m / m! d^(m-1)/dy^(m-1) [f(y)^m]."""
    g = Laurent()
    for m in range(1, ORDER + 1):
        term = forward.power(m)
        for _ in range(m - 1):
            term = term.derivative()
        g = g + term.scale(sp.Rational((-1) ** m, sp.factorial(m)))
    return g


def composition(inner, outer):
    """x + outer(x + inner(x)) - x - inner(x) expanded about x: the sum
    sum_m inner^m / m! outer^(m)(x), inner being O(n)."""
    total = Laurent()
    derivative = outer
    inner_power = Laurent({0: 1})
    for m in range(0, ORDER + 1):
        total = total + (inner_power * derivative).scale(sp.Rational(1, sp.factorial(m)))
        derivative = derivative.derivative()
        inner_power = inner_power * inner
    return total


def derive():
    e2 = truncate(sp.series(4 * n / (1 + n) ** 2, n, 0, ORDER + 1).removeO())

    # 1. chi - phi.
    delta = Laurent()
    e2k = sp.Integer(1)
    for k in range(1, ORDER + 1):
        e2k = truncate(e2k * e2)
        delta = delta + SIN.power(2 * k - 1).scale(e2k / (2 * k - 1))
    conformal = Laurent()
    gd_derivative = COS  # gd'(psi0) = cos phi
    minus_delta_power = Laurent({0: 1})
    for m in range(1, ORDER + 1):
        minus_delta_power = minus_delta_power * delta.scale(-1)
        conformal = conformal + (minus_delta_power * gd_derivative).scale(sp.Rational(1, sp.factorial(m)))
        gd_derivative = COS * gd_derivative.derivative()
    c = conformal.sine_coefficients()
    # 2. phi - chi.
    d = reversion(sine_series(c)).sine_coefficients()

    # 3. The meridian arc: (1 + n w)^(-3/2) by the binomial series.
    def binomial(power_of_z):
        return Laurent({power_of_z * k: sp.binomial(sp.Rational(-3, 2), k) * n**k for k in range(ORDER + 1)})

    integrand = binomial(2) * binomial(-2)
    p0 = integrand.terms[0]
    # A = a / (1 + n) * rectifying, rectifying = (1 - n)^2 (1 + n)^2 p0.
    rectifying = truncate((1 - n) ** 2 * (1 + n) ** 2 * p0)
    inverse_p0 = truncate(sp.series(1 / p0, n, 0, ORDER + 1).removeO())
    h = Laurent({k: inverse_p0 * c_k / (I * k) for k, c_k in integrand.terms.items() if k != 0})
    mu_minus_phi = h.sine_coefficients()

    # 4. mu of chi: mu = chi + g(chi) + h(chi + g(chi)), g = phi - chi.
    g = sine_series(d)
    alpha = (g + composition(g, sine_series(mu_minus_phi))).sine_coefficients()
    # 5. chi of mu; beta with the sign of zeta' = zeta - sum beta_j sin(2 j zeta).
    beta = [-b for b in reversion(sine_series(alpha)).sine_coefficients()]
    return {
        "rectifying": rectifying,
        "conformal": c,
        "geodetic": d,
        "alpha": alpha,
        "beta": beta,
    }


def rational_row(poly):
    """The coefficients of n^0 .. n^ORDER as exact {numerator, denominator}
    pairs (integers well within binary64's 2^53)."""
    p = sp.Poly(poly, n)
    row = []
    for k in range(ORDER + 1):
        r = sp.Rational(p.coeff_monomial(n**k))
        if abs(r.p) >= 2**53 or r.q >= 2**53:
            raise ValueError("coefficient not exact in binary64")
        row.append(f"{{{r.p}, {r.q}}}")
    return "{{" + ", ".join(row) + "}}"


def render(series):
    lines = [
        "// Generated by scripts/derive_tm_series.py: do not edit. The series of the",
        "// transverse Mercator projection to sixth order in the third flattening",
        "// n = f / (2 - f), derived there by computer algebra from their definitions",
        "// (Krueger 1912; Karney 2011, \"Transverse Mercator with an accuracy of a few",
        "// nanometers\", J. Geodesy 85). A CTest test regenerates this file and fails",
        "// on any difference.",
        "//",
        "// Each row holds the coefficients of n^0 .. n^6 of one polynomial in n as",
        "// exact fractions {numerator, denominator}.",
        "#pragma once",
        "",
        "#include <array>",
        "",
        "namespace orvand::tm_series {",
        "",
        "struct Fraction {",
        "    double num, den;",
        "};",
        "using Polynomial = std::array<Fraction, 7>;",
        "using Series = std::array<Polynomial, 6>;",
        "",
        "// The rectifying radius A = a / (1 + n) * rectifying_radius(n): the",
        "// meridian's length is 2 pi A.",
        f"inline constexpr Polynomial rectifying_radius = {rational_row(series['rectifying'])};",
        "",
    ]
    blocks = [
        ("conformal", "Conformal latitude of the geodetic: chi = phi + sum_j conformal[j-1](n) sin(2 j phi)."),
        ("geodetic", "Geodetic latitude of the conformal: phi = chi + sum_j geodetic[j-1](n) sin(2 j chi)."),
        ("alpha", "Krueger's alpha, forward: zeta = zeta' + sum_j alpha[j-1](n) sin(2 j zeta')."),
        ("beta", "Krueger's beta, inverse: zeta' = zeta - sum_j beta[j-1](n) sin(2 j zeta)."),
    ]
    for name, comment in blocks:
        lines.append(f"// {comment}")
        lines.append(f"inline constexpr Series {name} = {{{{")
        for poly in series[name]:
            lines.append(f"    {rational_row(poly)},")
        lines.append("}};")
        lines.append("")
    lines.append("}  // namespace orvand::tm_series")
    return "\n".join(lines) + "\n"


def main():
    text = render(derive())
    if len(sys.argv) > 1:
        with open(sys.argv[1], "w", encoding="utf-8") as out:
            out.write(text)
    else:
        sys.stdout.write(text)


if __name__ == "__main__":
    main()
