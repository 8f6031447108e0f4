"""The same names and the same numbers as the command-line tool: orvand
convert, inverse, direct and distance run on a few points with
--precision shortest (every result reads back as the same binary64), and
the package's functions must give those values bit for bit."""

import subprocess

import numpy as np
import pytest

import orvand
from conftest import tool_path


def run_tool(arguments, rows):
    text = "".join(" ".join(repr(float(v)) for v in row) + "\n" for row in rows)
    done = subprocess.run([tool_path(), *arguments, "--precision", "shortest"], input=text, capture_output=True,
                          text=True, timeout=60)
    assert done.returncode == 0, done.stderr
    return np.array([[float(f) for f in line.split()] for line in done.stdout.splitlines()])


RNG = np.random.default_rng(5)
GEODETIC = np.column_stack([RNG.uniform(42, 70, 40), RNG.uniform(20, 60, 40), RNG.uniform(-100, 3000, 40)])
PLANE = np.column_stack([orvand.gk_forward(GEODETIC[:, 0], GEODETIC[:, 1])[0],
                         orvand.gk_forward(GEODETIC[:, 0], GEODETIC[:, 1])[1], GEODETIC[:, 2]])


# Points within 2.5 degrees of 39 E: the meridian of Gauss-Kruger zone 7
# and of UTM zone 37.
NEAR_39 = np.column_stack([RNG.uniform(42, 70, 20), RNG.uniform(36.5, 41.5, 20), RNG.uniform(-100, 3000, 20)])


def points_of(system, zone=None):
    kind = orvand._orvand.resolve(system)["kind"]
    if kind == "geodetic":
        return GEODETIC
    if kind == "gauss_kruger" and zone is None:
        return PLANE
    if kind == "gauss_kruger":
        # The source's zone given: its eastings come without the prefix.
        return np.column_stack(orvand.convert("SK42", "SK42-GK-CM", *NEAR_39.T, zone=zone))
    if kind == "projected":
        return np.column_stack(orvand.convert("SK42", system, *NEAR_39.T, zone=zone))
    return np.column_stack(orvand.convert("SK42", system, *GEODETIC.T))


# One pair per kind of path: a direct set, a chain, to and from the plane,
# to and from geocentric coordinates, the same datum.
PAIRS = [
    ("SK42", "PZ90", {}),
    ("SK42", "WGS84", {}),
    ("SK42-GK", "WGS84", {}),
    ("WGS84", "SK42-GK", {}),
    ("WGS84", "SK42-GK", {"zone": 8}),
    ("SK42", "SK42-GK3", {}),
    ("SK42-GK3", "WGS84", {}),
    ("WGS84", "WGS84-UTM-N", {"zone": 37}),
    ("SK95", "WGS84-XYZ", {}),
    ("PZ90-XYZ", "SK42-GK", {}),
    ("SK42", "SK42-GK", {}),
    ("SK42", "PZ90.11", {}),
    ("GSK2011", "WGS84", {}),
    ("SK42", "WGS84", {"method": "differential"}),
    ("SK42-GK", "WGS84", {"edition": "gost2008"}),
    ("SK42", "WGS84", {"path": 1}),
    # Sources whose eastings carry no zone number: the zone by --zone to a
    # target without zones, by --from-zone, or by the source's EPSG code.
    ("WGS84-UTM-N", "WGS84", {"zone": 37}),
    ("SK42-GK-CM", "SK42-GK", {"from_zone": 7}),
    # A Gauss-Kruger source's eastings without the prefix, its zone given
    # (the package used to refuse them as eastings without a zone).
    ("SK42-GK", "WGS84", {"from_zone": 7}),
    ("SK42-GK-CM", "WGS84-UTM-N", {"from_zone": 7, "zone": 37}),
    ("EPSG:32637", "EPSG:28407", {}),
]

OPTION_FLAGS = {"zone": "--zone", "from_zone": "--from-zone", "method": "--method", "edition": "--set",
                "path": "--path"}


@pytest.mark.parametrize("src, dst, options", PAIRS, ids=[f"{a}-{b}-{o}" for a, b, o in PAIRS])
def test_convert_is_the_tools_convert(src, dst, options):
    points = points_of(src, options.get("from_zone", options.get("zone")))
    if dst == "SK42-GK" and "zone" in options:
        # A forced zone whose easting carries the zone serves the points
        # whose easting stays in its million (within some 4.5 degrees of its
        # meridian here); the tool refuses the others, line by line.
        points = points[np.abs(points[:, 1] - (6 * options["zone"] - 3)) < 4]
        assert len(points) > 5
    arguments = ["convert", "--from", src, "--to", dst]
    for name, value in options.items():
        arguments += [OPTION_FLAGS[name], str(value)]
    expected = run_tool(arguments, points)
    got = np.column_stack(orvand.convert(src, dst, *points.T, **options))
    assert np.array_equal(got, expected)


LINES = np.column_stack([GEODETIC[:, 0], GEODETIC[:, 1], GEODETIC[::-1, 0], GEODETIC[::-1, 1]])


@pytest.mark.parametrize("ellipsoid", ["wgs84", "krassovsky", "7"])
def test_inverse_and_direct_are_the_tools(ellipsoid):
    name = int(ellipsoid) if ellipsoid.isdigit() else ellipsoid
    expected = run_tool(["inverse", "--ellipsoid", ellipsoid], LINES)
    assert np.array_equal(np.column_stack(orvand.inverse(*LINES.T, ellipsoid=name)), expected)
    starts = np.column_stack([LINES[:, 0], LINES[:, 1], expected[:, 1], expected[:, 0]])
    expected = run_tool(["direct", "--ellipsoid", ellipsoid], starts)
    assert np.array_equal(np.column_stack(orvand.direct(*starts.T, ellipsoid=name)), expected)


@pytest.mark.parametrize("method", ["haversine", "atan", "euler"])
def test_distance_is_the_tools(method):
    expected = run_tool(["distance", "--method", method, "--ellipsoid", "krassovsky"], LINES)
    assert np.array_equal(orvand.distance(*LINES.T, method=method, ellipsoid="krassovsky"), expected[:, 0])
