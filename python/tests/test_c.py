"""orvand.c against orvand.so: every C function, called through ctypes one
point at a time, gives bit for bit what the vectorised function gives for
the same arguments, signed zeros included. A NaN must be matched by a NaN;
its sign and payload are not compared, because they differ between
compilers and optimisation levels of the same source (a clang -O0 module
against a GCC -O2 orvand.so differs in nothing else), and the module and
the library compared need not come from one build (scripts/test.sh compares
the pip-built module with the CMake build's orvand.so)."""

import ctypes
import zlib

import numpy as np
import pytest

import orvand.c

from conftest import bits, built_file

POINTS = 97


def library_path():
    return built_file("ORVAND_SO", "lib/orvand.so", "orvand.so")


@pytest.fixture(scope="module")
def library():
    return ctypes.CDLL(library_path())


def argument_pool(rng, kind):
    """Values for one argument: ordinary ones on the scales the library
    works on (degrees, metres with the zone prefix, seconds of arc), the
    edges, and the values no caller should pass."""
    if kind == "I":
        return np.array([0, 1, 12, 17, 22, 23, 24, -1, 255, 256, -256, 2**31 - 1, -(2**31)], dtype=np.int32)
    return np.concatenate([
        rng.uniform(-90, 90, 20), rng.uniform(-1e7, 1e7, 8), rng.uniform(-1, 1, 4), rng.uniform(6e6, 8e6, 4),
        [0.0, -0.0, 90.0, -90.0, 180.0, 360.0, 1e-300, 5e-324, 1e300, np.inf, -np.inf, np.nan, -np.nan],
    ])


def c_call(function, param_kinds, returns, args):
    """One call through ctypes: its returned value, then its results."""
    c_args, results = [], []
    values = iter(args)
    for kind in param_kinds:
        if kind == "R":
            results.append(ctypes.c_double(12345.0))
            c_args.append(ctypes.byref(results[-1]))
        elif kind == "I":
            c_args.append(ctypes.c_int32(int(next(values))))
        else:
            c_args.append(ctypes.c_double(float(next(values))))
    returned = function(*c_args)
    return ([returned] if returns else []) + [r.value for r in results]


@pytest.mark.parametrize("name", orvand.c.names)
def test_vectorised_function_is_the_c_call(name, library):
    sig = orvand.c._signatures[name]
    function = getattr(library, name)
    function.restype = {"F": ctypes.c_double, "I": ctypes.c_int32, "": None}[sig["returns"]]
    rng = np.random.default_rng(zlib.crc32(name.encode()))
    args = [rng.choice(argument_pool(rng, kind), POINTS) for kind in sig["input_kinds"]]
    got = getattr(orvand.c, name)(*args)
    got = got if isinstance(got, tuple) else (got,)
    points = list(zip(*args)) if args else [()]  # a function without arguments: one call
    expected = np.array([c_call(function, sig["param_kinds"], sig["returns"], p) for p in points]).T
    assert len(got) == len(expected)
    for k, (g, e) in enumerate(zip(got, expected)):
        g = np.atleast_1d(g)
        if g.dtype == np.int32:
            assert np.array_equal(g, e.astype(np.int32)), f"result {k}"
        else:
            assert np.array_equal(np.isnan(g), np.isnan(e)), f"result {k}: NaN where the C call gives a number"
            numbers = ~np.isnan(e)
            assert np.array_equal(bits(g[numbers]), bits(e[numbers])), f"result {k}"


def test_all_103_functions():
    assert len(orvand.c.names) == 103
    assert all(callable(getattr(orvand.c, n)) for n in orvand.c.names)
