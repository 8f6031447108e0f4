"""orvand on Dask: conversions of Dask DataFrames and arrays, partition by
partition on the workers.

Each partition or block is converted by :func:`orvand.convert` where it
lives, so the results are exactly the in-memory ones and nothing is
collected on the client. The package must be installed on every worker.
"""

from __future__ import annotations

from typing import Any, Optional, Sequence

import numpy as np

from . import convert as _convert


def convert(data: Any, src: str, dst: str, columns: Sequence[str] = ("lat", "lon", "h"),
            out: Optional[Sequence[str]] = None, **options) -> Any:
    """Converts a Dask DataFrame or a Dask array from system src to dst,
    lazily (nothing is computed until the caller asks).

    - A Dask DataFrame: as :func:`orvand.pandas.convert` on every partition
      (columns, out and the keyword options of :func:`orvand.convert`).
    - A Dask array of shape (..., 2) or (..., 3): the last axis holds the
      coordinates in src's order (a missing third is a height of 0); the
      result has shape (..., 3) in dst's order. The last axis must be one
      chunk.
    """
    import dask.array as da
    import dask.dataframe as dd

    if isinstance(data, dd.DataFrame):
        from . import pandas as _pandas

        columns = list(columns)
        present = [c for c in columns if c in data.columns]
        out_names = list(out) if out is not None else (present + ["h"] if len(present) == 2 else present)
        meta = data._meta.copy()
        for name in out_names:
            meta[name] = np.array([], dtype=np.float64)
        return data.map_partitions(_pandas.convert, src, dst, columns=columns, out=out, meta=meta, **options)
    if isinstance(data, da.Array):
        if data.ndim < 1 or data.shape[-1] not in (2, 3):
            raise ValueError(f"a Dask array of points has 2 or 3 coordinates on its last axis, not shape {data.shape}")
        if len(data.chunks[-1]) != 1:
            data = data.rechunk({data.ndim - 1: -1})
        chunks = data.chunks[:-1] + ((3,),)
        return data.map_blocks(_convert_block, src, dst, options, chunks=chunks, dtype=np.float64)
    raise TypeError(f"orvand.dask.convert takes a Dask DataFrame or Dask array, not {type(data).__name__}")


def _convert_block(block: np.ndarray, src: str, dst: str, options: dict) -> np.ndarray:
    coordinates = [block[..., k] for k in range(block.shape[-1])]
    return np.stack(_convert(src, dst, *coordinates, **options), axis=-1)
