"""orvand.geopandas.to_crs as a notebook user calls it: the same coordinates
as the tool gives for the same features in a GeoPackage, bit for bit, the
CRS the tool writes, and the errors."""

import math
import subprocess

import numpy as np
import pytest

gpd = pytest.importorskip("geopandas")
shapely_wkt = pytest.importorskip("shapely.wkt")
shapely_wkb = pytest.importorskip("shapely.wkb")
ogr = pytest.importorskip("osgeo.ogr")
osr = pytest.importorskip("osgeo.osr")

from orvand.geopandas import to_crs  # noqa: E402

from test_tool import tool_path  # noqa: E402

ogr.UseExceptions()

# Every kind of geometry, 2D and 3D, in SK-42 longitude and latitude.
WKT = [
    "POINT (37.617634912345678 55.755831234567891)",
    "LINESTRING (37.6012345678901 55.7012345678901,37.7098765432109 55.8098765432109)",
    "POLYGON ((37 55,38.0987654321 55.0123456789,38.05 56.01,37 55),"
    "(37.2 55.2,37.4 55.2,37.4 55.4,37.2 55.2))",
    "MULTIPOLYGON (((30.1 60.1,30.3 60.1,30.3 60.3,30.1 60.1)),((31.1 61.1,31.4 61.1,31.4 61.4,31.1 61.1)))",
    "LINESTRING Z (37.6123456789 55.7123456789 150.123456789,37.7123456789 55.8123456789 160.987654321)",
    "GEOMETRYCOLLECTION (POINT (40 50),LINESTRING (40 50,41 51))",
]
NAMES = ["пункт", "граница", "участок", "два контура", "трасса", "набор"]


def frame(crs="EPSG:4284"):
    return gpd.GeoDataFrame({"name": NAMES}, geometry=[shapely_wkt.loads(w) for w in WKT], crs=crs)


def coordinates(geometry):
    """Every vertex of a shapely geometry, in order."""
    if geometry.geom_type in ("Point", "LineString", "LinearRing"):
        return list(geometry.coords)
    if geometry.geom_type == "Polygon":
        return sum([list(geometry.exterior.coords)] + [list(r.coords) for r in geometry.interiors], [])
    return sum((coordinates(g) for g in geometry.geoms), [])


def through_tool(gdf, tmp_path, *arguments):
    """The features through ``orvand convert`` on a GeoPackage that GDAL
    writes: the output's geometries and its declared EPSG code."""
    srs = osr.SpatialReference()
    srs.ImportFromEPSG(4284)
    ds = ogr.GetDriverByName("GPKG").CreateDataSource(str(tmp_path / "in.gpkg"))
    layer = ds.CreateLayer("parcels", srs, ogr.wkbUnknown)
    for geometry in gdf.geometry:
        f = ogr.Feature(layer.GetLayerDefn())
        f.SetGeometry(ogr.CreateGeometryFromWkb(geometry.wkb))
        layer.CreateFeature(f)
    ds = None
    done = subprocess.run([tool_path(), "convert", *arguments, str(tmp_path / "in.gpkg"), "-o",
                           str(tmp_path / "out.gpkg")], capture_output=True, text=True, timeout=60)
    if done.returncode == 3 and "built without GDAL" in done.stderr:
        pytest.skip("the tool was built without GDAL")
    assert done.returncode == 0, done.stderr
    ds = ogr.Open(str(tmp_path / "out.gpkg"))
    layer = ds.GetLayer(0)
    geometries = [shapely_wkb.loads(bytes(f.GetGeometryRef().ExportToIsoWkb())) for f in layer]
    return geometries, layer.GetSpatialRef().GetAuthorityCode(None)


@pytest.mark.parametrize("dst, options, code", [
    ("WGS84", {}, "4326"),
    # PROJ's transformation for the code of PZ-90.11 is not the catalogue's
    # path to WGS 84: both declare the definition with its tie.
    ("PZ90.11", {}, None),
    ("SK42-GK", {"zone": 7}, "28407"),
    ("EPSG:28407", {}, "28407"),
    ("EPSG:32637", {}, "32637"),
    ("WGS84-XYZ", {}, "4978"),
])
def test_same_coordinates_and_crs_as_the_tool(tmp_path, dst, options, code):
    gdf = frame()
    result = to_crs(gdf, dst, **options)
    arguments = ["--to", dst] + [x for k, v in options.items() for x in (f"--{k}", str(v))]
    expected, declared = through_tool(gdf, tmp_path, *arguments)
    assert declared == code
    assert result.crs.to_epsg() == (int(code) if code else None)
    assert list(result["name"]) == NAMES
    for ours, theirs, original in zip(result.geometry, expected, gdf.geometry):
        assert ours.geom_type == theirs.geom_type == original.geom_type
        a, b = coordinates(ours), coordinates(theirs)
        assert len(a) == len(b) == len(coordinates(original))
        assert np.array_equal(np.array(a), np.array(b)), (ours.wkt, theirs.wkt)
        assert ours.has_z == theirs.has_z


def test_a_system_without_epsg_code_goes_out_and_back_without_src():
    gdf = frame()
    xyz = to_crs(gdf, "SK42-XYZ")
    assert xyz.crs.to_epsg() is None  # the definition built from the PROJ string
    back = to_crs(xyz, "SK42")  # src found from the CRS's parameters
    assert back.crs.to_epsg() == 4284
    for a, b in zip(back.geometry, gdf.geometry):
        for (x1, y1, *_), (x2, y2, *_) in zip(coordinates(a), coordinates(b)):
            assert math.isclose(x1, x2, abs_tol=1e-12) and math.isclose(y1, y2, abs_tol=1e-12)


def test_a_utm_frame_goes_back_without_src():
    # The zone of a CRS whose eastings carry none comes from its EPSG code.
    gdf = frame(crs="EPSG:4326")
    utm = to_crs(gdf, "WGS84-UTM-N", zone=37)
    assert utm.crs.to_epsg() == 32637
    back = to_crs(utm, "WGS84")
    assert back.crs.to_epsg() == 4326
    for a, b in zip(back.geometry, gdf.geometry):
        for (x1, y1, *_), (x2, y2, *_) in zip(coordinates(a), coordinates(b)):
            assert math.isclose(x1, x2, abs_tol=1e-12) and math.isclose(y1, y2, abs_tol=1e-12)


def test_errors_name_their_cause():
    with pytest.raises(ValueError, match="no CRS: give src"):
        to_crs(frame(crs=None), "WGS84")
    with pytest.raises(ValueError, match="Pseudo-Mercator.*no system of the catalogue: give src"):
        to_crs(frame(crs="EPSG:3857"), "WGS84")
    with pytest.raises(ValueError, match="give zone=N"):
        to_crs(frame(), "SK42-GK")
    with pytest.raises(ValueError, match="one zone of WGS84-UTM-N: give zone=N"):
        to_crs(frame(), "WGS84-UTM-N")
    bad = gpd.GeoDataFrame(geometry=[shapely_wkt.loads("POINT (37 55)"), shapely_wkt.loads("POINT (37 95)")],
                           crs="EPSG:4284")
    with pytest.raises(ValueError, match="row 1: a vertex has a latitude beyond 90 degrees"):
        to_crs(bad, "WGS84")
