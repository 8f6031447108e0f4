"""The same results bit for bit whatever the number of threads: each point
is computed by the same code on whichever thread it lands."""

import numpy as np
import pytest

import orvand

from conftest import bits

# Enough points for several threads (the threshold is
# orvand.min_points_per_thread per thread), an odd count so that the
# chunks are uneven.
N = 4 * orvand.min_points_per_thread + 77

CALLS = [
    ("convert", lambda p: orvand.convert("SK42", "WGS84", p["lat"], p["lon"], p["h"])),
    ("convert to plane", lambda p: orvand.convert("WGS84", "SK42-GK", p["lat"], p["lon"], p["h"])),
    ("gk_forward", lambda p: orvand.gk_forward(p["lat"], p["lon"])),
    ("inverse", lambda p: orvand.inverse(p["lat"], p["lon"], p["lat2"], p["lon2"])),
    ("direct", lambda p: orvand.direct(p["lat"], p["lon"], p["azi"], p["s"])),
    ("c.SK42_to_WGS84_height", lambda p: (orvand.c.SK42_to_WGS84_height(p["lat"], p["lon"], p["h"]),)),
]


@pytest.fixture(scope="module")
def points():
    rng = np.random.default_rng(7)
    return {
        "lat": rng.uniform(40, 75, N),
        "lon": rng.uniform(20, 180, N),
        "h": rng.uniform(-100, 5000, N),
        "lat2": rng.uniform(-80, 80, N),
        "lon2": rng.uniform(-180, 180, N),
        "azi": rng.uniform(0, 360, N),
        "s": rng.uniform(0, 1e7, N),
    }


@pytest.fixture
def restore_threads():
    before = orvand.get_num_threads()
    yield
    orvand.set_num_threads(before)


@pytest.mark.parametrize("name, call", CALLS, ids=[c[0] for c in CALLS])
def test_results_do_not_depend_on_the_thread_count(name, call, points, restore_threads):
    orvand.set_num_threads(1)
    one = [bits(r) for r in call(points)]
    for threads in (2, 3, 8):
        orvand.set_num_threads(threads)
        for r, expected in zip(call(points), one):
            assert np.array_equal(bits(r), expected), f"{threads} threads"


def test_default_is_the_number_of_cores(restore_threads):
    import os

    orvand.set_num_threads(3)
    orvand.set_num_threads(None)
    assert orvand.get_num_threads() == (os.cpu_count() or 1)
