"""orvand.parse_angle reads angles as Russian and international documents
write them, with the reader of the orvand tool's text files."""

import numpy as np
import pandas as pd
import pytest

import orvand


def dms(d, m=0.0, s=0.0):
    return d + m / 60 + s / 3600


# (text, latitude=, decimal degrees)
READ = [
    ('55°45\'20,5" С.Ш.', None, dms(55, 45, 20.5)),
    ('37°37\'12" В.Д.', None, dms(37, 37, 12)),
    ('55°45\'20,5" с.ш.', True, dms(55, 45, 20.5)),
    ('37°37\'12" в.д.', False, dms(37, 37, 12)),
    ("55°45′20,5″ с. ш.", True, dms(55, 45, 20.5)),
    ('55°45\'20.5" N', None, dms(55, 45, 20.5)),
    ("С 55°45'", True, dms(55, 45)),
    ('55° 45\' 20,5"', None, dms(55, 45, 20.5)),
    ("55\u00a0град 45\u00a0мин 20,5\u00a0сек", True, dms(55, 45, 20.5)),
    ("55 град 45 мин 20,5 сек", True, dms(55, 45, 20.5)),
    ('33°51\'35" Ю.Ш.', None, -dms(33, 51, 35)),
    ("70°15' з. д.", False, -dms(70, 15)),
    ("55:45:20.5", None, dms(55, 45, 20.5)),
    ("55,7558", True, 55.7558),
    ("\u221237.62", False, -37.62),
    ("-0.5", None, -0.5),
]


@pytest.mark.parametrize("text, latitude, degrees", READ)
def test_reads_the_written_forms(text, latitude, degrees):
    assert orvand.parse_angle(text, latitude=latitude) == pytest.approx(degrees, abs=1e-12)


# (text, latitude=, words the message must hold)
REFUSED = [
    ('55°45\'20,5" В.Д.', True, "does not fit a latitude"),
    ('37°37\'12" С.Ш.', False, "does not fit a longitude"),
    ("95° С.Ш.", None, "beyond 90 degrees"),
    ("95", True, "beyond 90 degrees"),
    ("55°75'", None, "60 or more minutes"),
    ("55°45'60\"", None, "60 or more seconds"),
    ("55.5°45'", None, "fraction before its minutes"),
    ("-55° С.Ш.", None, "both a sign and a hemisphere"),
    ("55 45 30", None, "is not a number"),
    ("север 55°", None, "is not a number"),
    ("", None, "is not a number"),
    ("\ufeff55.76", True, r"byte-order mark \(U\+FEFF\), which does not show"),
    (True, None, '"True" is not a number'),
    (b"55", None, "is not text"),
]


@pytest.mark.parametrize("text, latitude, words", REFUSED)
def test_refuses_with_the_reason(text, latitude, words):
    with pytest.raises(orvand.PointError, match=words):
        orvand.parse_angle([text], latitude=latitude)
    assert np.isnan(orvand.parse_angle([text], latitude=latitude, errcheck=False)[0])
    if isinstance(text, str):
        with pytest.raises(orvand.PointError, match=words):
            orvand.parse_angle(text, latitude=latitude)
        assert np.isnan(orvand.parse_angle(text, latitude=latitude, errcheck=False))


def test_arrays_and_series_keep_their_shape_and_index():
    got = orvand.parse_angle([["55°30' с.ш.", "30,25"], [None, float("nan")]])
    assert got.shape == (2, 2)
    np.testing.assert_array_equal(got[0], [55.5, 30.25])
    assert np.isnan(got[1]).all()  # missing values stay missing, without a fault
    strings = orvand.parse_angle(pd.Series(["55°30' с.ш.", pd.NA], dtype="string"))
    assert strings[0] == 55.5 and np.isnan(strings[1])  # pandas' own missing value
    column = pd.Series(["55°30' с.ш.", "37°37'12\" В.Д."], index=[7, 9], name="lat")
    read = orvand.parse_angle(column)
    assert list(read.index) == [7, 9] and read.name == "lat"
    assert read[9] == pytest.approx(dms(37, 37, 12), abs=1e-12)


def test_names_the_first_item_that_does_not_read():
    with pytest.raises(orvand.PointError, match=r'row 9: "55x" is not a number') as caught:
        orvand.parse_angle(pd.Series(["55°", "55x", "56y"], index=[8, 9, 10]))
    assert caught.value.index == 1
    with pytest.raises(orvand.PointError, match=r"item \(1, 0\): \"x\"") as caught:
        orvand.parse_angle([["1", "2"], ["x", "3"]])
    assert caught.value.index == (1, 0)
    got = orvand.parse_angle(["55°", "55x", "56"], errcheck=False)
    assert got[0] == 55 and np.isnan(got[1]) and got[2] == 56
    assert orvand.parse_angle(12.5) == 12.5 and isinstance(orvand.parse_angle(12.5), float)


def test_reads_as_the_tool_reads_its_files():
    """The package and the tool share one reader: the same text gives the
    same binary64 (a WGS 84 to WGS 84 conversion passes the angles through)."""
    import subprocess

    from conftest import tool_path

    rows = [(text, latitude) for text, latitude, _ in READ if latitude is not None]
    lines = "".join((f"{t}\t0\t0\n" if latitude else f"0\t{t}\t0\n") for t, latitude in rows)
    done = subprocess.run([tool_path(), "convert", "--from", "WGS84", "--to", "WGS84", "-d", "\t", "--precision",
                           "shortest"], input=lines.encode(), capture_output=True, timeout=60)
    assert done.returncode == 0, done.stderr.decode()
    out = done.stdout.decode().splitlines()
    assert len(out) == len(rows)
    for (text, latitude), line in zip(rows, out):
        by_tool = float(line.split("\t")[0 if latitude else 1].replace(",", "."))
        assert orvand.parse_angle(text, latitude=latitude) == by_tool, text
