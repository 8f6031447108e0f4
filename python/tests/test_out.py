"""out=: the results written into the caller's arrays, nothing new of the
points' size allocated, the numbers those of a call without out."""

import subprocess
import sys
import tracemalloc
from pathlib import Path

import numpy as np
import pytest

import orvand

from conftest import bits

N = 200_000
RNG = np.random.default_rng(3)
LAT, LON, H = RNG.uniform(42, 70, N), RNG.uniform(36, 42, N), RNG.uniform(-100, 3000, N)
LAT2, LON2 = RNG.uniform(42, 70, N), RNG.uniform(20, 60, N)
X, Y = orvand.gk_forward(LAT, LON)
AZI, S12 = RNG.uniform(0, 360, N), RNG.uniform(0, 1e6, N)

# (name, call with out=, number of results)
CALLS = [
    ("convert", lambda out: orvand.convert("SK42", "WGS84", LAT, LON, H, out=out), 3),
    ("convert to the plane", lambda out: orvand.convert("WGS84", "SK42-GK", LAT, LON, H, out=out), 3),
    ("Transformer", lambda out: orvand.Transformer("SK42", "WGS84").transform(LAT, LON, H, out=out), 3),
    ("gk_forward", lambda out: orvand.gk_forward(LAT, LON, out=out), 2),
    ("gk_forward in a zone", lambda out: orvand.gk_forward(LAT, LON, 7, out=out), 2),
    ("gk_inverse", lambda out: orvand.gk_inverse(X, Y, out=out), 2),
    ("inverse", lambda out: orvand.inverse(LAT, LON, LAT2, LON2, out=out), 3),
    ("direct", lambda out: orvand.direct(LAT, LON, AZI, S12, out=out), 3),
    ("distance", lambda out: (orvand.distance(LAT, LON, LAT2, LON2, out=None if out is None else out[0]),), 1),
]


@pytest.mark.parametrize("name, call, count", CALLS, ids=[c[0] for c in CALLS])
def test_out_is_written_and_nothing_is_allocated(name, call, count):
    expected = call(None)
    out = tuple(np.full(N, -1.0) for _ in range(count))
    call(out)  # once before measuring: caches and the threads' pool filled
    tracemalloc.start()
    got = call(out)
    _, peak = tracemalloc.get_traced_memory()
    tracemalloc.stop()
    assert peak < N  # bytes: far below one array of the points (8 N bytes)
    assert all(g is o for g, o in zip(got, out))
    for g, e in zip(got, expected):
        assert np.array_equal(bits(g), bits(e))


def test_strided_out_and_inputs_are_written_in_place():
    # The columns of one (n, 3) array, in and out, as a table of points is
    # often held: no copy either way.
    points = np.column_stack([LAT, LON, H])
    expected = orvand.convert("SK42", "WGS84", LAT, LON, H)
    table = np.empty((N, 3))
    orvand.convert("SK42", "WGS84", points[:, 0], points[:, 1], points[:, 2],
                   out=(table[:, 0], table[:, 1], table[:, 2]))
    assert np.array_equal(bits(table), bits(np.column_stack(expected)))
    # And in place, the table being both.
    t = orvand.Transformer("SK42", "WGS84")
    t.transform(points[:, 0], points[:, 1], points[:, 2], inplace=True)
    assert np.array_equal(bits(points), bits(np.column_stack(expected)))
    # A reversed view too.
    back = np.empty(N)
    orvand.distance(LAT[::-1], LON[::-1], LAT2[::-1], LON2[::-1], out=back[::-1])
    assert np.array_equal(bits(back), bits(orvand.distance(LAT, LON, LAT2, LON2)))


def test_out_of_several_dimensions_and_scalars():
    lat = LAT[:12].reshape(3, 4)
    out = (np.empty((3, 4)), np.empty((3, 4)))
    got = orvand.gk_forward(lat, 37.0, out=out)
    assert got[0] is out[0] and np.array_equal(out[0], orvand.gk_forward(lat, 37.0)[0])
    scalar = (np.empty(()), np.empty(()))
    orvand.gk_forward(55.0, 37.0, out=scalar)
    assert float(scalar[1]) == orvand.gk_forward(55.0, 37.0)[1]


def shifted_by_one(call):
    # An input and a result one point apart in one buffer: point i would
    # read what point i - 1 wrote.
    buffer = np.zeros(N + 1)
    return call(buffer[1:], buffer[:-1])


BAD_OUT = [
    (lambda: orvand.gk_forward(LAT, LON, out=(np.empty(N),)), TypeError, "tuple of 2"),
    (lambda: orvand.gk_forward(LAT, LON, out=(np.empty(N, np.float32), np.empty(N))), TypeError, "float64"),
    (lambda: orvand.gk_forward(LAT, LON, out=([0.0] * N, np.empty(N))), TypeError, "NumPy float64 array"),
    (lambda: orvand.gk_forward(LAT, LON, out=(np.empty(N - 1), np.empty(N))), ValueError, "shape"),
    (lambda: orvand.gk_forward(LAT, LON, out=(np.empty(N)[None, :].T.reshape(N, 1), np.empty(N))), ValueError,
     "shape"),
    (lambda: orvand.gk_forward(LAT, LON, out=(np.broadcast_to(0.0, (N,)), np.empty(N))), ValueError, "read-only"),
    (lambda: orvand.gk_forward(LAT, LON, out=(np.empty((2 * N, 2))[::2, 0].reshape(N), np.empty(N))), None, None),
    (lambda: shifted_by_one(lambda lat, out: orvand.gk_forward(lat, LON, out=(out, np.empty(N)))), ValueError,
     "overlaps an input"),
    (lambda: orvand.convert("SK42", "WGS84", LAT.copy(), LON, out=(np.empty(N), np.empty(N))), TypeError,
     "tuple of 3"),
]


@pytest.mark.parametrize("call, error, words", BAD_OUT, ids=[str(b[2]) for b in BAD_OUT])
def test_bad_out_is_refused_before_anything_is_written(call, error, words):
    if error is None:  # a strided view is fine
        call()
        return
    with pytest.raises(error, match=words):
        call()


def test_importing_the_source_folder_says_how_to_install():
    source = Path(__file__).resolve().parents[1]  # python/, holding orvand/ without its compiled module
    done = subprocess.run([sys.executable, "-c", "import orvand"], cwd=source, capture_output=True, text=True,
                          env={"PATH": "/usr/bin:/bin"}, timeout=60)
    assert done.returncode != 0
    assert "source folder" in done.stderr and "pip install --no-build-isolation --no-index ./python" in done.stderr
    assert "circular import" not in done.stderr
