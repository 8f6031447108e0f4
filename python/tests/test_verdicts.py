"""One verdict for a point, whichever door it comes in by: a point the
``orvand`` tool refuses or cannot compute (its line fails) is NaN in every
result of the Python function that computes the same thing, and with
errcheck=True raises PointError naming it and why; a point the tool accepts
is computed. Zones outside 1 to 60 are refused as a usage error by the tool
and raise ValueError in every function that takes one.

Each row puts its point second among three (the others good), so that a
row also shows that a bad point spoils nothing around it."""

import math
import subprocess

import numpy as np
import pandas as pd
import pytest

import orvand
import orvand.pandas

from test_tool import tool_path

GOOD = (55.75, 37.62, 150.0)  # a geodetic point: Moscow
GOOD_PLANE = (6181699.0886, 7413344.6199, 150.0)  # the same in SK-42 Gauss-Kruger, zone 7


def column(good, bad):
    return np.array([good, bad, good], dtype=np.float64)


def geodetic(lat=GOOD[0], lon=GOOD[1], h=GOOD[2]):
    return column(GOOD[0], lat), column(GOOD[1], lon), column(GOOD[2], h)


def plane(x=GOOD_PLANE[0], y=GOOD_PLANE[1], h=GOOD_PLANE[2]):
    return column(GOOD_PLANE[0], x), column(GOOD_PLANE[1], y), column(GOOD_PLANE[2], h)


def line_pair(lat1=55.75, lon1=37.62, lat2=59.93, lon2=30.34):
    return column(55.75, lat1), column(37.62, lon1), column(59.93, lat2), column(30.34, lon2)


def frame(values, dtype):
    lat, lon, h = values
    table = pd.DataFrame({"lat": lat, "lon": lon, "h": h}).astype(dtype)
    return table


def frame_with_missing(dtype):
    # Whole degrees, so that Int64 holds them too.
    table = pd.DataFrame({"lat": [55, 55, 55], "lon": [37, 37, 37], "h": [1, 2, 3]}).astype(dtype)
    table.loc[1, "lat"] = pd.NA
    return table


def pandas_results(table, **options):
    result = orvand.pandas.convert(table, "SK42", "WGS84", out=("a", "b", "c"), **options)
    return tuple(result[c].to_numpy(dtype=float) for c in "abc")


CONVERT = ["convert", "--from", "SK42", "--to", "WGS84"]
# (id, Python call of the three points (errcheck passed on), the tool's
#  command line, the tool's line for the second point (the others are the
#  good point in the same form), the verdict: "ok" or PointError.why)
ROWS = [
    ("convert: latitude 95", lambda e: orvand.convert("SK42", "WGS84", *geodetic(lat=95.0), errcheck=e),
     CONVERT, "95 37.62 150", "latitude_range"),
    ("convert: latitude 1e6", lambda e: orvand.convert("SK42", "WGS84", *geodetic(lat=1e6), errcheck=e),
     CONVERT, "1e6 37.62 150", "latitude_range"),
    ("convert: latitude just south of -90",
     lambda e: orvand.convert("SK42", "WGS84", *geodetic(lat=-90.000001), errcheck=e),
     CONVERT, "-90.000001 37.62 150", "latitude_range"),
    ("convert: latitude 90 is a point", lambda e: orvand.convert("SK42", "WGS84", *geodetic(lat=90.0), errcheck=e),
     CONVERT, "90 37.62 150", "ok"),
    ("convert: longitude 400 is a point", lambda e: orvand.convert("SK42", "WGS84", *geodetic(lon=400.0), errcheck=e),
     CONVERT, "55.75 400 150", "ok"),
    ("convert: NaN latitude", lambda e: orvand.convert("SK42", "WGS84", *geodetic(lat=math.nan), errcheck=e),
     CONVERT, "nan 37.62 150", "not_finite"),
    ("convert: infinite height", lambda e: orvand.convert("SK42", "WGS84", *geodetic(h=math.inf), errcheck=e),
     CONVERT, "55.75 37.62 1e400", "not_finite"),  # the text of an infinite height
    ("convert: easting without a zone",
     lambda e: orvand.convert("SK42-GK", "WGS84", *plane(y=413344.6199), errcheck=e),
     ["convert", "--from", "SK42-GK", "--to", "WGS84"], "6181699.0886 413344.6199 150", "no_zone"),
    ("convert: easting of zone 61",
     lambda e: orvand.convert("SK42-GK", "WGS84", *plane(y=61413344.6199), errcheck=e),
     ["convert", "--from", "SK42-GK", "--to", "WGS84"], "6181699.0886 61413344.6199 150", "no_zone"),
    ("convert to the plane: latitude 95",
     lambda e: orvand.convert("SK42", "SK42-GK", *geodetic(lat=95.0), errcheck=e),
     ["convert", "--from", "SK42", "--to", "SK42-GK"], "95 37.62 150", "latitude_range"),
    ("Transformer: latitude 95",
     lambda e: orvand.Transformer("SK42", "WGS84").transform(*geodetic(lat=95.0), errcheck=e),
     CONVERT, "95 37.62 150", "latitude_range"),
    ("Transformer always_xy: latitude 95",
     lambda e: orvand.Transformer("SK42", "WGS84", always_xy=True).transform(
         *(lambda la, lo, h: (lo, la, h))(*geodetic(lat=95.0)), errcheck=e),
     CONVERT, "95 37.62 150", "latitude_range"),
    ("Transformer inverse: easting without a zone",
     lambda e: orvand.Transformer("WGS84", "SK42-GK").transform(*plane(y=413344.6199), direction="inverse",
                                                                errcheck=e),
     ["convert", "--from", "SK42-GK", "--to", "WGS84"], "6181699.0886 413344.6199 150", "no_zone"),
    ("gk_forward: latitude 95", lambda e: orvand.gk_forward(*geodetic(lat=95.0)[:2], errcheck=e),
     ["convert", "--from", "SK42", "--to", "SK42-GK"], "95 37.62", "latitude_range"),
    ("gk_forward: NaN longitude", lambda e: orvand.gk_forward(*geodetic(lon=math.nan)[:2], errcheck=e),
     ["convert", "--from", "SK42", "--to", "SK42-GK"], "55.75 nan", "not_finite"),
    ("gk_inverse: easting without a zone", lambda e: orvand.gk_inverse(*plane(y=413344.6199)[:2], errcheck=e),
     ["convert", "--from", "SK42-GK", "--to", "SK42"], "6181699.0886 413344.6199", "no_zone"),
    ("gk_inverse: NaN northing", lambda e: orvand.gk_inverse(*plane(x=math.nan)[:2], errcheck=e),
     ["convert", "--from", "SK42-GK", "--to", "SK42"], "nan 7413344.6199", "not_finite"),
    ("inverse: second latitude 95", lambda e: orvand.inverse(*line_pair(lat2=95.0), errcheck=e),
     ["inverse"], "55.75 37.62 95 30.34", "latitude_range"),
    ("inverse: nearly antipodal, no convergence", lambda e: orvand.inverse(*line_pair(0, 0, 0.5, 179.7), errcheck=e),
     ["inverse"], "0 0 0.5 179.7", "no_result"),
    ("direct: latitude -91", lambda e: orvand.direct(column(55.75, -91.0), 37.62, 45.0, 1e5, errcheck=e),
     ["direct"], "-91 37.62 45 100000", "latitude_range"),
    ("direct: infinite distance", lambda e: orvand.direct(55.75, 37.62, 45.0, column(1e5, math.inf), errcheck=e),
     ["direct"], "55.75 37.62 45 1e400", "not_finite"),
    ("distance: latitude 91", lambda e: (orvand.distance(*line_pair(lat1=91.0), method="haversine", errcheck=e),),
     ["distance", "--method", "haversine"], "91 37.62 59.93 30.34", "latitude_range"),
    ("distance vincenty: antipodal", lambda e: (orvand.distance(*line_pair(0, 0, 0.5, 179.7), errcheck=e),),
     ["inverse"], "0 0 0.5 179.7", "no_result"),
    ("pandas: latitude 95", lambda e: pandas_results(frame(geodetic(lat=95.0), "float64"), errcheck=e),
     CONVERT, "95 37.62 150", "latitude_range"),
    ("pandas: Float64 latitude 95", lambda e: pandas_results(frame(geodetic(lat=95.0), "Float64"), errcheck=e),
     CONVERT, "95 37.62 150", "latitude_range"),
    ("pandas: Float64 pd.NA latitude", lambda e: pandas_results(frame_with_missing("Float64"), errcheck=e),
     CONVERT, "nan 37 2", "not_finite"),
    ("pandas: Int64 pd.NA latitude", lambda e: pandas_results(frame_with_missing("Int64"), errcheck=e),
     CONVERT, "nan 37 2", "not_finite"),
]

GOOD_LINES = {
    ("SK42", "WGS84"): "55.75 37.62 150",
    ("SK42", "SK42-GK"): "55.75 37.62 150",
    ("SK42-GK", "WGS84"): "6181699.0886 7413344.6199 150",
    ("SK42-GK", "SK42"): "6181699.0886 7413344.6199 150",
    "inverse": "55.75 37.62 59.93 30.34",
    "direct": "55.75 37.62 45 100000",
    "distance": "55.75 37.62 59.93 30.34",
}


def tool_verdict(arguments, line):
    """True if the tool computes the line (the second of three), False if
    it fails it; the good lines around it must succeed."""
    key = (arguments[2], arguments[4]) if arguments[0] == "convert" else arguments[0]
    good = GOOD_LINES[key]
    done = subprocess.run([tool_path(), *arguments], input=f"{good}\n{line}\n{good}\n", capture_output=True,
                          text=True, timeout=60)
    lines = done.stdout.splitlines()
    assert len(lines) == 3, done.stdout + done.stderr
    assert "line 1:" not in done.stderr and "line 3:" not in done.stderr, done.stderr
    failed = "line 2:" in done.stderr
    assert failed == (done.returncode != 0), (done.returncode, done.stderr)
    return not failed


@pytest.mark.parametrize("name, call, arguments, line, verdict", ROWS, ids=[r[0] for r in ROWS])
def test_the_tools_verdict(name, call, arguments, line, verdict):
    assert tool_verdict(arguments, line) == (verdict == "ok")
    results = [np.asarray(r, dtype=float) for r in call(False)]
    for r in results:
        assert r.shape == (3,)
        assert np.isfinite(r[[0, 2]]).all(), "the good points around it"
        assert np.isfinite(r[1]) == (verdict == "ok"), "the point is whole or NaN in every result"
    if verdict == "ok":
        call(True)
        return
    with pytest.raises(orvand.PointError) as raised:
        call(True)
    assert raised.value.why == verdict
    assert raised.value.index == 1
    assert ("row 1" if name.startswith("pandas") else "point 1") in str(raised.value)


def test_messages_say_why_in_the_tools_words():
    done = subprocess.run([tool_path(), *CONVERT], input="95 37.62\n", capture_output=True, text=True, timeout=60)
    tool_reason = done.stderr.split('"95"')[1].strip()  # orvand: line 1: latitude "95" is beyond 90 degrees
    with pytest.raises(orvand.PointError) as raised:
        orvand.convert("SK42", "WGS84", [55.0, 95.0], 37.62, errcheck=True)
    assert str(raised.value) == f"point 1: latitude lat=95.0 {tool_reason}"
    table = pd.DataFrame({"B": [55.0, 95.0], "L": [37.62, 37.62]}, index=["p1", "p2"])
    with pytest.raises(orvand.PointError, match=r"row 'p2' \(position 1\): latitude column 'B'=95.0 is beyond"):
        orvand.pandas.convert(table, "SK42", "WGS84", columns=("B", "L"), errcheck=True)


def test_errcheck_names_an_index_of_every_dimension():
    lat = np.full((2, 3), 55.0)
    lat[1, 2] = np.nan
    with pytest.raises(orvand.PointError) as raised:
        orvand.gk_forward(lat, 37.62, errcheck=True)
    assert raised.value.index == (1, 2)


# Zones outside 1 to 60: ValueError in every function that takes one; the
# tool's --zone refuses them as a usage error.
ZONE_CALLS = [
    ("gk_forward zone 99", lambda z: orvand.gk_forward(55.75, 37.62, zone=z), 99),
    ("gk_forward zone 0", lambda z: orvand.gk_forward(55.75, 37.62, zone=z), 0),
    ("gk_forward zones [7, -1]", lambda z: orvand.gk_forward([55.75, 55.75], 37.62, zone=z), [7, -1]),
    ("convert zone 61", lambda z: orvand.convert("SK42", "SK42-GK", 55.75, 37.62, zone=z), 61),
    ("convert zone 0", lambda z: orvand.convert("WGS84", "SK42-GK", 55.75, 37.62, zone=z), 0),
    ("Transformer zone 61", lambda z: orvand.Transformer("SK42", "SK42-GK", zone=z), 61),
    ("pandas zone 0", lambda z: orvand.pandas.convert(pd.DataFrame({"lat": [55.0], "lon": [37.0]}), "SK42",
                                                      "SK42-GK", zone=z), 0),
]


@pytest.mark.parametrize("name, call, zone", ZONE_CALLS, ids=[z[0] for z in ZONE_CALLS])
def test_zones_outside_1_to_60_raise(name, call, zone):
    with pytest.raises(ValueError, match="zone"):
        call(zone)
    bad = zone if isinstance(zone, int) else zone[-1]
    done = subprocess.run([tool_path(), "convert", "--from", "SK42", "--to", "SK42-GK", "--zone", str(bad)],
                          input="55.75 37.62\n", capture_output=True, text=True, timeout=60)
    assert done.returncode != 0 and done.stdout == ""
