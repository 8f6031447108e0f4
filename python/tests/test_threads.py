"""The same results bit for bit whatever the number of threads: each point
is computed by the same code on whichever thread it lands."""

import os
import subprocess
import sys
import threading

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
    before = orvand._orvand.configured_thread_count()  # 0: the default
    yield
    orvand.set_num_threads(before or None)


@pytest.mark.parametrize("name, call", CALLS, ids=[c[0] for c in CALLS])
def test_results_do_not_depend_on_the_thread_count(name, call, points, restore_threads):
    orvand.set_num_threads(1)
    one = [bits(r) for r in call(points)]
    for threads in (2, 3, 8):
        orvand.set_num_threads(threads)
        for r, expected in zip(call(points), one):
            assert np.array_equal(bits(r), expected), f"{threads} threads"


def _cpus():
    return len(os.sched_getaffinity(0))


# OMP_NUM_THREADS (None: unset) and the default it gives, on this
# process's CPU affinity. A Dask nanny sets it to 1 for its workers (and, in
# the process that starts them, for itself).
OMP_CASES = [
    (None, lambda: _cpus()),
    ("1", lambda: 1),
    ("64", lambda: _cpus()),
    ("1,4", lambda: 1),
    ("0", lambda: _cpus()),
    ("many", lambda: _cpus()),
]


@pytest.mark.parametrize("omp, expected", OMP_CASES, ids=[str(c[0]) for c in OMP_CASES])
def test_default_honours_omp_num_threads(omp, expected, monkeypatch, restore_threads):
    if omp is None:
        monkeypatch.delenv("OMP_NUM_THREADS", raising=False)
    else:
        monkeypatch.setenv("OMP_NUM_THREADS", omp)
    orvand.set_num_threads(3)
    orvand.set_num_threads(None)
    assert orvand.get_num_threads() == expected()


def test_default_honours_the_cpu_affinity():
    # In a child interpreter pinned to one CPU, as taskset or a container
    # would pin it, whatever the machine's count.
    script = (
        "import os, numpy as np, orvand\n"
        "os.environ.pop('OMP_NUM_THREADS', None)\n"
        "os.sched_setaffinity(0, {sorted(os.sched_getaffinity(0))[0]})\n"
        "orvand.convert('SK42', 'WGS84', np.full(200000, 55.0), 37.0)\n"
        "print(orvand.get_num_threads(), orvand._orvand.last_thread_count())\n"
    )
    done = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=120)
    assert done.returncode == 0, done.stderr
    assert done.stdout.split() == ["1", "1"]


def _threads_of_process():
    return len(os.listdir("/proc/self/task"))


def test_pool_is_started_once_and_used(points, restore_threads):
    orvand.set_num_threads(2)
    orvand.inverse(points["lat"], points["lon"], points["lat2"], points["lon2"])
    assert orvand._orvand.last_thread_count() == 2
    started = _threads_of_process()
    for _ in range(5):
        orvand.convert("SK42", "WGS84", points["lat"], points["lon"], points["h"])
        assert orvand._orvand.last_thread_count() == 2
    assert _threads_of_process() == started
    small = orvand.min_points_per_thread
    orvand.convert("SK42", "WGS84", points["lat"][:small], points["lon"][:small])
    assert orvand._orvand.last_thread_count() == 1


def test_a_dask_task_runs_on_one_thread(points):
    # orvand.dask marks its partitions as tasks (on any scheduler); a task on
    # a distributed worker is recognised by distributed's own thread state
    # (test_dask.py).
    from orvand import _threads

    seen = []

    def task():
        with _threads.dask_task():
            orvand.convert("SK42", "WGS84", points["lat"], points["lon"], points["h"])
            seen.append((orvand.get_num_threads(), orvand._orvand.last_thread_count()))

    worker = threading.Thread(target=task)
    worker.start()
    worker.join()
    assert seen == [(1, 1)]


def test_calls_from_several_python_threads_at_once(points, restore_threads):
    # The pool serves one call at a time; the others run on their callers'
    # threads. Every result is still the same bit for bit.
    orvand.set_num_threads(2)
    expected = [bits(r) for r in orvand.convert("SK42", "WGS84", points["lat"], points["lon"], points["h"])]
    got = {}

    def call(k):
        got[k] = [bits(r) for r in orvand.convert("SK42", "WGS84", points["lat"], points["lon"], points["h"])]

    callers = [threading.Thread(target=call, args=(k,)) for k in range(4)]
    for t in callers:
        t.start()
    for t in callers:
        t.join()
    for k in range(4):
        for r, e in zip(got[k], expected):
            assert np.array_equal(r, e)


# Bad points in several of the blocks the threads take: a latitude of 95 is
# refused wherever it lands. errcheck names the lowest index, and the refused
# points are NaN, on any number of threads.
@pytest.mark.parametrize("bad", [[N - 1], [N // 2, 3], [N - 5, N // 3 + 1, N // 3]], ids=["last", "two", "three"])
def test_errcheck_names_the_lowest_bad_index_on_any_thread_count(bad, points, restore_threads):
    lat = points["lat"].copy()
    lat[bad] = 95.0
    for threads in (1, 2, 3, 8):
        orvand.set_num_threads(threads)
        with pytest.raises(orvand.PointError) as raised:
            orvand.convert("SK42", "WGS84", lat, points["lon"], points["h"], errcheck=True)
        assert raised.value.index == min(bad), f"{threads} threads"
        results = orvand.convert("SK42", "WGS84", lat, points["lon"], points["h"])
        assert [np.flatnonzero(np.isnan(r)).tolist() for r in results] == [sorted(bad)] * 3, f"{threads} threads"
