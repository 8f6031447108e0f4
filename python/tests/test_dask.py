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


def test_other_collections_are_refused():
    with pytest.raises(TypeError, match="Dask DataFrame or Dask array"):
        orvand.dask.convert(np.zeros((3, 3)), "SK42", "WGS84")
