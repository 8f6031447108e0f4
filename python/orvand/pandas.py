"""orvand on pandas tables: convert columns of a DataFrame."""

from __future__ import annotations

from typing import Optional, Sequence

import pandas as pd

from . import convert as _convert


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
    method, path and zone it passes on). A missing third column is a
    height of 0.

    Returns a copy of df with the three results in the columns named by out
    (default: the input columns, with "h" added when only two were given),
    added or replaced; the index and every other column are kept.
    """
    columns = list(columns)
    if not 2 <= len(columns) <= 3:
        raise ValueError(f"columns names two or three columns, not {len(columns)}")
    missing = [c for c in columns if c not in df.columns]
    if len(columns) == 3 and missing == [columns[2]]:
        columns = columns[:2]  # no height column: heights of 0
    elif missing:
        raise ValueError(f"no column {missing[0]!r} in the DataFrame (it has {list(df.columns)})")
    if out is None:
        out = list(columns) + ["h"] if len(columns) == 2 else list(columns)
    out = list(out)
    if len(out) != 3:
        raise ValueError(f"out names the three result columns, not {len(out)}")
    values = [df[c].to_numpy() for c in columns]
    results = _convert(src, dst, *values, **options)
    result = df.copy()
    for name, value in zip(out, results):
        result[name] = value
    return result
