"""A bad point is refused for the same reason, in the same words, whichever
door it comes in by: a line of text through the ``orvand`` tool, a vertex of
a vector file through the tool, the Python package's functions and a
GeoDataFrame. Each row gives the words that every door's message holds."""

import subprocess

import geopandas as gpd
import pytest
from osgeo import ogr
from shapely.geometry import Point

import orvand
import orvand.geopandas
from conftest import tool_path

# (id, source, target, zone, the point in the source's order, the verdict
#  (PointError.why), the words every message holds)
ROWS = [
    ("an easting whose millions are no zone of a three-degree family", "SK42-GK3", "SK42", None,
     (6000000.0, 999000.0, 0.0), "easting_zone", "the easting's millions are no zone of the source system"),
    ("latitude 95", "SK42", "WGS84", None, (95.0, 37.62, 0.0), "latitude_range", "beyond 90 degrees"),
    ("a zone past the projection's domain", "SK42", "SK42-GK", 17, (0.0, 37.62, 0.0), "beyond_projection",
     "the point is too far from the zone's central meridian for the transverse Mercator projection"),
    ("a zone whose easting would leave its million", "SK42", "SK42-GK", 9, (55.75, 37.62, 0.0), "beyond_zone_prefix",
     "the easting would leave its zone's million and read back as another zone"),
    ("an easting outside any zone", "SK42-GK", "WGS84", None, (6181699.0, 413344.0, 0.0), "no_zone",
     "zone prefix (the zone 1 to 60 in its millions)"),
    ("a longitude beyond 10 radians", "SK42", "WGS84", None, (55.0, 1000.0, 0.0), "longitude_range",
     "the longitude is beyond 10 radians (572.96 degrees)"),
    ("a point with no result: the centre of the Earth", "WGS84-XYZ", "WGS84", None, (0.0, 0.0, 0.0), "no_result",
     "has no finite result (a point outside the domain of the formulas)"),
]


def zone_options(zone):
    return [] if zone is None else ["--zone", str(zone)]


def tool(arguments, text=""):
    return subprocess.run([tool_path(), *arguments], input=text, capture_output=True, text=True, timeout=60)


def geometry(src, point):
    """The point as a file holds it: x = longitude or easting, y = latitude
    or northing; geocentric X, Y, Z as they are."""
    a, b, c = point
    if orvand._orvand.resolve(src)["kind"] == "geocentric":
        return Point(a, b, c)
    return Point(b, a, c)


@pytest.mark.parametrize("name, src, dst, zone, point, why, words", ROWS, ids=[r[0] for r in ROWS])
def test_one_reason_through_every_door(tmp_path, name, src, dst, zone, point, why, words):
    # The text path.
    done = tool(["convert", "--from", src, "--to", dst, *zone_options(zone)], " ".join(map(repr, point)) + "\n")
    assert done.returncode == 1, done.stderr
    assert done.stderr.startswith("orvand: line 1: ") and words in done.stderr, done.stderr

    # Python.
    with pytest.raises(orvand.PointError) as raised:
        orvand.convert(src, dst, *point, zone=zone, errcheck=True)
    assert raised.value.why == why
    assert words in str(raised.value)

    # A vector file through the tool: the feature is left out, naming why.
    source = tmp_path / "in.gpkg"
    data = ogr.GetDriverByName("GPKG").CreateDataSource(str(source))
    layer = data.CreateLayer("points", None, ogr.wkbPoint25D)
    feature = ogr.Feature(layer.GetLayerDefn())
    feature.SetGeometry(ogr.CreateGeometryFromWkt(geometry(src, point).wkt))
    layer.CreateFeature(feature)
    data = None
    done = tool(["convert", "--from", src, "--to", dst, *zone_options(zone), str(source), "-o",
                 str(tmp_path / "out.gpkg")])
    assert done.returncode == 1, done.stderr
    assert "left out: " in done.stderr and words in done.stderr, done.stderr

    # A GeoDataFrame: the same words as the tool's for vector files.
    frame = gpd.GeoDataFrame(geometry=[geometry(src, point)], crs=None)
    options = {} if zone is None else {"zone": zone}
    with pytest.raises(ValueError) as raised:
        orvand.geopandas.to_crs(frame, dst, src=src, **options)
    assert words in str(raised.value)
    message = done.stderr.split("left out: ")[1].strip()
    assert message in str(raised.value)
