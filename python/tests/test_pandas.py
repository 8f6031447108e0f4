"""orvand.pandas.convert: columns in, columns added or replaced, the rest of
the table untouched, the numbers those of orvand.convert."""

import numpy as np
import pandas as pd
import pytest

import orvand
import orvand.pandas


@pytest.fixture
def table():
    return pd.DataFrame(
        {"id": ["a", "b", "c"], "lat": [55.75, 59.93, 43.1], "lon": [37.62, 30.34, 131.9], "h": [150.0, 5.0, 20.0]},
        index=[10, 20, 30],
    )


@pytest.mark.parametrize(
    "columns, out, heights",
    [
        (("lat", "lon", "h"), None, "h"),
        (("lat", "lon", "h"), ("x", "y", "H"), "h"),
        (("lat", "lon"), ("x", "y", "H"), None),
        (("lat", "lon", "no height"), ("x", "y", "H"), None),  # a missing height column: 0
    ],
)
def test_columns_are_converted(table, columns, out, heights):
    result = orvand.pandas.convert(table, "WGS84", "SK42-GK", columns=columns, out=out)
    expected = orvand.convert("WGS84", "SK42-GK", table["lat"], table["lon"], 0.0 if heights is None else table["h"])
    names = list(out) if out else ["lat", "lon", "h"]
    for name, values in zip(names, expected):
        assert np.array_equal(result[name].to_numpy(), values)
    assert list(result.index) == [10, 20, 30] and list(result["id"]) == ["a", "b", "c"]
    assert table["lat"].iloc[0] == 55.75  # the caller's table is not changed


def test_missing_column_is_named(table):
    with pytest.raises(ValueError, match="no column 'latitude'"):
        orvand.pandas.convert(table, "WGS84", "SK42", columns=("latitude", "lon"))


@pytest.mark.parametrize("dtype", ["Float64", "Int64", "float32", "int32"])
def test_other_real_dtypes_give_the_float64_results(dtype):
    # Whole degrees, so that the integer dtypes hold them exactly.
    table = pd.DataFrame({"lat": [55, 60, 43], "lon": [37, 30, 131], "h": [150, 5, 20]})
    expected = orvand.pandas.convert(table.astype("float64"), "SK42", "WGS84")
    got = orvand.pandas.convert(table.astype(dtype), "SK42", "WGS84")
    for name in ("lat", "lon", "h"):
        assert np.array_equal(got[name].to_numpy(dtype=float), expected[name].to_numpy())


def test_missing_values_of_nullable_columns_give_nan(table):
    table = table.astype({"lat": "Float64"})
    table.loc[20, "lat"] = pd.NA
    result = orvand.pandas.convert(table, "SK42", "WGS84", out=("B", "L", "H"))
    assert result[["B", "L", "H"]].loc[20].isna().all()
    assert result[["B", "L", "H"]].loc[[10, 30]].notna().all().all()


# (what is passed, exception, words of the message)
BAD_TABLES = [
    (lambda t: t["lat"], TypeError, "not a Series"),
    (lambda t: t.to_numpy(), TypeError, "not ndarray"),
    (lambda t: t.assign(lat=t["id"]), TypeError, "column 'lat' holds object"),
    (lambda t: t.assign(lon=[True, False, True]), TypeError, "column 'lon' holds bool"),
]


@pytest.mark.parametrize("make, error, words", BAD_TABLES, ids=[b[2] for b in BAD_TABLES])
def test_bad_tables_are_named(table, make, error, words):
    with pytest.raises(error, match=words):
        orvand.pandas.convert(make(table), "SK42", "WGS84")


def test_unknown_option_is_named(table):
    with pytest.raises(ValueError, match="unknown option 'methods'"):
        orvand.pandas.convert(table, "SK42", "WGS84", methods="rigorous")
