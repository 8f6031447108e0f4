"""The height c of a conversion: an ellipsoidal height that the datum
transformation changes (the default), or kept unchanged with
height="keep", as pyproj keeps the third coordinate of a 2D system."""

import numpy as np
import pandas as pd
import pytest
from pyproj import Transformer as ProjTransformer

import orvand
import orvand.pandas

LAT = np.array([55.75, 59.93, 43.1, 64.5])
LON = np.array([37.62, 30.34, 131.9, 40.5])
H = np.array([100.0, -12.25, np.nan, 1234.5678901234])


@pytest.mark.parametrize("src, dst, crs_src, crs_dst", [
    ("SK42", "WGS84", "EPSG:4284", "EPSG:4326"),
    ("WGS84", "SK42", "EPSG:4326", "EPSG:4284"),
    ("WGS84", "GSK2011", "EPSG:4326", "EPSG:7683"),
    ("SK42", "SK42-GK", "EPSG:4284", "EPSG:28407"),
])
def test_keep_gives_the_height_back_as_pyproj_does(src, dst, crs_src, crs_dst):
    _, _, z = ProjTransformer.from_crs(crs_src, crs_dst).transform(LAT, LON, H)
    a, b, h = orvand.convert(src, dst, LAT, LON, H, height="keep")
    np.testing.assert_array_equal(h, z)  # bit for bit, NaN where NaN
    np.testing.assert_array_equal(h, H)
    # The horizontal result is the ellipsoidal one's (a NaN height taken as 0).
    ea, eb, eh = orvand.convert(src, dst, LAT, LON, np.nan_to_num(H))
    np.testing.assert_array_equal(a, ea)
    np.testing.assert_array_equal(b, eb)
    assert not np.array_equal(eh[np.isfinite(H)], H[np.isfinite(H)]) or src.split("-")[0] == dst.split("-")[0]


def test_the_default_height_is_ellipsoidal():
    _, _, h = orvand.convert("WGS84", "SK42", 55.75, 37.62, 100)
    assert h == orvand.convert("WGS84", "SK42", 55.75, 37.62, 100, height="ellipsoidal")[2]
    assert abs(h - 100) > 1  # changed with the datum


@pytest.mark.parametrize("call", [
    lambda: orvand.convert("WGS84", "SK42", 55.75, 37.62, 100, height="keep"),
    lambda: orvand.Transformer("WGS84", "SK42", height="keep").transform(55.75, 37.62, 100),
])
def test_keep_on_scalars(call):
    assert call()[2] == 100.0


def test_keep_into_given_arrays_and_a_failed_point():
    lat = np.array([55.75, 91.0])
    out = (np.empty(2), np.empty(2), np.empty(2))
    got = orvand.convert("WGS84", "SK42", lat, 37.62, np.array([7.5, 8.5]), height="keep", out=out)
    assert got[2] is out[2]
    assert out[2][0] == 7.5
    assert np.isnan(out[2][1]) and np.isnan(out[0][1])  # a point that fails has no height either


def test_keep_without_heights_returns_none_invented():
    _, _, h = orvand.convert("WGS84", "SK42", LAT, LON, height="keep")
    assert np.isnan(h).all()
    assert len(orvand.Transformer("WGS84", "SK42", height="keep").transform(LAT, LON)) == 2


@pytest.mark.parametrize("kwargs, error", [
    (dict(src="WGS84", dst="WGS84-XYZ", height="keep"), ValueError),
    (dict(src="WGS84-XYZ", dst="WGS84", height="keep"), ValueError),
    (dict(src="WGS84", dst="SK42", height="normal"), ValueError),
])
def test_keep_refused(kwargs, error):
    with pytest.raises(error):
        orvand.Transformer(**kwargs)


def test_pandas_passes_height_on():
    df = pd.DataFrame({"lat": LAT, "lon": LON, "h": H})
    got = orvand.pandas.convert(df, "SK42", "WGS84", height="keep")
    np.testing.assert_array_equal(got["h"].to_numpy(), H)


def test_geopandas_keeps_a_vertex_z():
    gpd = pytest.importorskip("geopandas")
    from shapely.geometry import LineString, Point

    from orvand.geopandas import to_crs

    line = LineString([(30.34, 59.93, -3.5), (37.62, 55.75, 7.0)])
    gdf = gpd.GeoDataFrame(geometry=[Point(37.62, 55.75, 150.25), line, Point(37.62, 55.75)],
                           crs="EPSG:4284")
    kept = to_crs(gdf, "WGS84", height="keep")
    assert kept.geometry[0].z == 150.25
    assert [c[2] for c in kept.geometry[1].coords] == [-3.5, 7.0]
    assert not kept.geometry[2].has_z  # a 2D geometry stays 2D
    moved = to_crs(gdf, "WGS84")
    assert moved.geometry[0].z != 150.25
    assert (kept.geometry[0].x, kept.geometry[0].y) == (moved.geometry[0].x, moved.geometry[0].y)


def test_dask_passes_height_on():
    dd = pytest.importorskip("dask.dataframe")
    import orvand.dask

    df = dd.from_pandas(pd.DataFrame({"lat": LAT, "lon": LON, "h": H}), npartitions=2)
    got = orvand.dask.convert(df, "SK42", "WGS84", height="keep").compute()
    np.testing.assert_array_equal(got["h"].to_numpy(), H)
