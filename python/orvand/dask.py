"""orvand on Dask: conversions of Dask DataFrames and arrays, partition by
partition on the workers.

Each partition or block is converted by :func:`orvand.convert` where it
lives, on one orvand thread (Dask runs the partitions in parallel), so the
results are exactly the in-memory ones and nothing is collected on the
client. Systems, columns and options are checked when the graph is built:
a mistake raises there, before anything runs. The package must be installed
on every worker.
"""

from __future__ import annotations

from typing import Any, Optional, Sequence

import numpy as np

from . import Transformer, _threads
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

    Unknown systems, options or columns raise ValueError here, a column
    that does not hold numbers TypeError.
    """
    import dask.array as da
    import dask.dataframe as dd

    from . import pandas as _pandas

    _pandas._check_options(options)
    # The systems and the options as the conversion takes them: ValueError now.
    Transformer(src, dst, **{k: v for k, v in options.items() if k != "errcheck"})
    if isinstance(data, dd.DataFrame):
        present = _pandas._columns(data.columns, columns)
        for name in present:
            _pandas._check_dtype(name, data.dtypes[name])
        # The partitions' own columns and dtypes: the conversion of the empty
        # frame that stands for them.
        meta = _pandas.convert(data._meta, src, dst, columns=present, out=out, **options)
        return data.map_partitions(_convert_partition, src, dst, present, out, options, meta=meta)
    if isinstance(data, da.Array):
        if data.ndim < 1 or data.shape[-1] not in (2, 3):
            raise ValueError(f"a Dask array of points has 2 or 3 coordinates on its last axis, not shape {data.shape}")
        if data.dtype.kind not in "iuf":
            raise TypeError(f"a Dask array of points holds real numbers, not {data.dtype}")
        if len(data.chunks[-1]) != 1:
            data = data.rechunk({data.ndim - 1: -1})
        chunks = data.chunks[:-1] + ((3,),)
        return data.map_blocks(_convert_block, src, dst, options, chunks=chunks, dtype=np.float64)
    raise TypeError(f"orvand.dask.convert takes a Dask DataFrame or Dask array, not {type(data).__name__}")


def _convert_partition(partition: Any, src: str, dst: str, columns: Sequence[str], out: Optional[Sequence[str]],
                       options: dict) -> Any:
    from . import pandas as _pandas

    with _threads.dask_task():
        return _pandas.convert(partition, src, dst, columns=columns, out=out, **options)


def _convert_block(block: np.ndarray, src: str, dst: str, options: dict) -> np.ndarray:
    coordinates = [block[..., k] for k in range(block.shape[-1])]
    with _threads.dask_task():
        return np.stack(_convert(src, dst, *coordinates, **options), axis=-1)
