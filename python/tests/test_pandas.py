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
