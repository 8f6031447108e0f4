"""orvand.dask on a real cluster: a distributed.LocalCluster with two worker
processes (not the synchronous scheduler) converts a few million points,
partition by partition, and gives exactly the in-memory results."""

import os

import dask
import dask.array as da
import dask.dataframe as dd
import numpy as np
import pandas as pd
import pytest
from distributed import Client, LocalCluster

import orvand
import orvand.dask
import orvand.pandas

from conftest import bits

POINTS = 3_000_000
CHUNK = 250_000


@pytest.fixture(scope="module")
def client():
    with LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=":0") as cluster:
        with Client(cluster) as c:
            yield c


@pytest.fixture(scope="module")
def points(client):
    # Made by the workers, block by block, from a fixed seed.
    state = da.random.RandomState(11)
    lat = state.uniform(40, 75, POINTS, chunks=CHUNK)
    lon = state.uniform(20, 180, POINTS, chunks=CHUNK)
    h = state.uniform(-100, 3000, POINTS, chunks=CHUNK)
    return da.stack([lat, lon, h], axis=-1)


def refuse(*args, **kwargs):
    raise AssertionError("orvand.dask.convert computed something on the client")


def test_two_worker_processes(client):
    pids = client.run(os.getpid)  # one answer per worker
    assert len(set(pids.values())) == 2 and os.getpid() not in pids.values()


@pytest.mark.parametrize("src, dst", [("SK42", "SK42-GK"), ("SK42", "WGS84"), ("SK42", "PZ90-XYZ")])
def test_dask_array_gives_the_in_memory_results(client, points, src, dst):
    with dask.config.set(scheduler=refuse):
        lazy = orvand.dask.convert(points, src, dst)  # builds a graph, computes nothing
    assert lazy.shape == (POINTS, 3)
    result = lazy.compute()
    p = points.compute()
    expected = np.stack(orvand.convert(src, dst, p[:, 0], p[:, 1], p[:, 2]), axis=-1)
    assert np.array_equal(bits(result), bits(expected))


def test_dask_dataframe_gives_the_in_memory_results(client, points):
    frame = dd.from_dask_array(points, columns=["lat", "lon", "h"])
    frame["id"] = 1
    with dask.config.set(scheduler=refuse):
        lazy = orvand.dask.convert(frame, "SK42", "SK42-GK", out=("x", "y", "H"))
    result = lazy.compute()
    expected = orvand.pandas.convert(frame.compute(), "SK42", "SK42-GK", out=("x", "y", "H"))
    assert len(result) == POINTS
    pd.testing.assert_frame_equal(result, expected, check_exact=True)


def test_two_coordinates_mean_a_height_of_zero(client, points):
    result = orvand.dask.convert(points[:, :2], "WGS84", "SK42-GK").compute()
    p = points[:, :2].compute()
    expected = np.stack(orvand.convert("WGS84", "SK42-GK", p[:, 0], p[:, 1]), axis=-1)
    assert np.array_equal(bits(result), bits(expected))


def _threads_of_a_large_call():
    import orvand._orvand

    lat = np.full(4 * orvand.min_points_per_thread, 55.0)
    orvand.convert("SK42", "WGS84", lat, 37.0)
    return orvand.get_num_threads(), orvand._orvand.last_thread_count()


def test_each_worker_runs_one_orvand_thread(client):
    # The default, on two workers of one thread each on this machine: the
    # worker processes (client.run, outside any task) and their tasks.
    assert set(client.run(orvand.get_num_threads).values()) == {1}
    assert set(client.run(lambda: os.environ.get("OMP_NUM_THREADS")).values()) == {"1"}  # set by the nanny
    futures = [client.submit(_threads_of_a_large_call, pure=False, workers=[w]) for w in client.run(os.getpid)]
    assert [f.result() for f in futures] == [(1, 1), (1, 1)]


def test_a_task_runs_one_thread_without_the_nannys_limit(client):
    # Where OMP_NUM_THREADS is not set (a worker started by hand), a task
    # still runs orvand on one thread: Dask runs the tasks in parallel.
    def unlimited():
        os.environ.pop("OMP_NUM_THREADS", None)
        return orvand.get_num_threads()

    outside_tasks = client.run(unlimited)
    try:
        assert set(outside_tasks.values()) == {len(os.sched_getaffinity(0))}  # the cores / 1 worker thread
        futures = [client.submit(_threads_of_a_large_call, pure=False, workers=[w]) for w in outside_tasks]
        assert [f.result() for f in futures] == [(1, 1), (1, 1)]
    finally:
        client.run(lambda: os.environ.update(OMP_NUM_THREADS="1"))


# Mistakes found when the graph is built: (call on a frame of lat, lon, h
# and an array of points, exception, words).
BAD_GRAPHS = [
    (lambda f, a: orvand.dask.convert(f, "SK43", "WGS84"), ValueError, 'unknown system "SK43"; did you mean SK42'),
    (lambda f, a: orvand.dask.convert(a, "SK42", "WGS85"), ValueError, 'unknown system "WGS85"; did you mean WGS84'),
    (lambda f, a: orvand.dask.convert(f, "SK42", "WGS84", columns=("B", "L")), ValueError, "no column 'B'"),
    (lambda f, a: orvand.dask.convert(f, "SK42", "WGS84", method="exact"), ValueError, "unknown method"),
    (lambda f, a: orvand.dask.convert(a, "SK42", "WGS84", edition="gost2099"), ValueError, "unknown set"),
    (lambda f, a: orvand.dask.convert(f, "SK42", "SK42-GK", zone=61), ValueError, "zone"),
    (lambda f, a: orvand.dask.convert(a, "SK42", "WGS84", method_="rigorous"), ValueError, "unknown option"),
    (lambda f, a: orvand.dask.convert(f, "SK42", "WGS84", out=("x", "y")), ValueError, "three result columns"),
    (lambda f, a: orvand.dask.convert(f.assign(lat="a"), "SK42", "WGS84"), TypeError, "column 'lat'"),
]


@pytest.mark.parametrize("call, error, words", BAD_GRAPHS, ids=[b[2] for b in BAD_GRAPHS])
def test_mistakes_raise_when_the_graph_is_built(call, error, words):
    frame = dd.from_pandas(pd.DataFrame({"lat": [55.0] * 4, "lon": [37.0] * 4, "h": [0.0] * 4}), npartitions=2)
    array = da.from_array(np.zeros((4, 3)), chunks=(2, 3))
    with dask.config.set(scheduler=refuse):
        with pytest.raises(error, match=words):
            call(frame, array)


@pytest.mark.parametrize("columns, out", [(("lat", "lon"), None), (("lat", "lon", "h"), ("x", "y", "H")),
                                          (("lat", "lon", "no height"), None)])
def test_meta_is_the_partitions_own(client, columns, out):
    table = pd.DataFrame({"id": ["a", "b"], "lat": [55.0, 56.0], "lon": [37.0, 38.0], "h": [1.0, 2.0]})
    lazy = orvand.dask.convert(dd.from_pandas(table, npartitions=1), "SK42", "SK42-GK", columns=columns, out=out)
    computed = lazy.compute()
    assert list(lazy.columns) == list(computed.columns)
    assert list(lazy.dtypes) == list(computed.dtypes)


def test_other_collections_are_refused():
    with pytest.raises(TypeError, match="Dask DataFrame or Dask array"):
        orvand.dask.convert(np.zeros((3, 3)), "SK42", "WGS84")
