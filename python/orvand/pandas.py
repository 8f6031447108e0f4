"""orvand on pandas tables: convert columns of a DataFrame."""

from __future__ import annotations

from typing import Any, List, Optional, Sequence

import numpy as np
import pandas as pd

from . import _common
from . import convert as _convert
from ._arrays import PointError
from ._transformer import _COORDINATES

#: The keyword options of :func:`orvand.convert` that pass through.
OPTIONS = ("method", "path", "edition", "zone", "from_zone", "errcheck", "height")


def _check_options(options: dict) -> None:
    unknown = sorted(set(options) - set(OPTIONS))
    if unknown:
        raise ValueError(f"unknown option {unknown[0]!r}; the options are {', '.join(OPTIONS)}")


def _columns(frame_columns: Sequence[Any], columns: Sequence[str]) -> List[str]:
    """The input columns present (a missing third one is a height of 0);
    ValueError naming a missing one."""
    columns = list(columns)
    if not 2 <= len(columns) <= 3:
        raise ValueError(f"columns names two or three columns, not {len(columns)}")
    missing = [c for c in columns if c not in frame_columns]
    if len(columns) == 3 and missing == [columns[2]]:
        return columns[:2]  # no height column: heights of 0
    if missing:
        raise ValueError(f"no column {missing[0]!r} in the DataFrame (it has {list(frame_columns)})")
    return columns


def _out_columns(columns: Sequence[str], out: Optional[Sequence[str]]) -> List[str]:
    if out is None:
        return list(columns) + ["h"] if len(columns) == 2 else list(columns)
    out = list(out)
    if len(out) != 3:
        raise ValueError(f"out names the three result columns, not {len(out)}")
    return out


def _check_dtype(name: Any, dtype: Any) -> None:
    if pd.api.types.is_bool_dtype(dtype) or not pd.api.types.is_numeric_dtype(dtype):
        raise TypeError(f"column {name!r} holds {dtype}, not numbers")


def _values(df: pd.DataFrame, name: Any) -> np.ndarray:
    """A column as float64, the missing values of nullable dtypes (pd.NA) as
    NaN; a view where pandas has one."""
    column = df[name]
    _check_dtype(name, column.dtype)
    if isinstance(column.dtype, np.dtype):
        return column.to_numpy()  # NumPy's own dtypes: as they are (orvand.convert takes any real dtype)
    return column.to_numpy(dtype=np.float64, na_value=np.nan)


def convert(
    df: pd.DataFrame,
    src: str,
    dst: str,
    columns: Sequence[str] = ("lat", "lon", "h"),
    out: Optional[Sequence[str]] = None,
    **options,
) -> pd.DataFrame:
    """Converts the points in columns of df (two or three names, in the
    order of src's coordinates: lat, lon[, h]; x, y[, h]; X, Y, Z) from
    system src to dst (see :func:`orvand.convert`, whose keyword options
    method, path, edition, zone, from_zone, errcheck and height it passes on). A
    missing third column is a height of 0. Columns of any real dtype are taken, nullable
    ones (Int64, Float64) too: a missing value (pd.NA) gives NaN results,
    as a point the tool refuses does.

    Returns a copy of df with the three results in the columns named by out
    (default: the input columns, with "h" added when only two were given),
    added or replaced; the index and every other column are kept. With
    errcheck=True a point without a whole answer raises
    :class:`orvand.PointError` naming its row and its columns.
    """
    if isinstance(df, pd.Series):
        raise TypeError("orvand.pandas.convert takes a DataFrame and the names of its columns, not a Series; "
                        "for Series use orvand.convert(src, dst, lat_series, lon_series[, h_series])")
    if not isinstance(df, pd.DataFrame):
        raise TypeError(f"orvand.pandas.convert takes a pandas DataFrame, not {type(df).__name__}")
    _check_options(options)
    columns = _columns(df.columns, columns)
    out = _out_columns(columns, out)
    values = [_values(df, c) for c in columns]
    try:
        results = _convert(src, dst, *values, **options)
    except PointError as error:
        raise _in_columns(error, df, src, columns) from None
    result = df.copy()
    for name, value in zip(out, results):
        result[name] = value
    return result


def _in_columns(error: PointError, df: pd.DataFrame, src: str, columns: Sequence[str]) -> PointError:
    """The error of a point with its row label and column names in place of
    the coordinates' names."""
    message = str(error)
    kind = _common.system_kind(_common.system_name(src)) or "geodetic"
    for (coordinate, _), column in zip(_COORDINATES[kind], columns):
        message = message.replace(f" {coordinate}=", f" column {column!r}=")
    label = df.index[error.index]
    message = message.replace(f"point {error.index}", f"row {label!r} (position {error.index})", 1)
    return PointError(message, error.index, error.why)
