"""Arguments in, results out: the NumPy side of every orvand function.

Each argument may be a Python number, a list, or a NumPy array of any shape.
The arguments of one call broadcast together as NumPy's ufuncs do. The
compiled module receives each of them as a contiguous one-dimensional float64
(or int32) array holding either one value, for every point, or one value per
point, and returns one flat array per result; the results then take the
broadcast shape. A call whose arguments are all scalars (0-d) returns Python
scalars.
"""

from __future__ import annotations

from typing import Any, Sequence, Tuple, Union

import numpy as np

#: What a result is: a Python float (int for zone numbers) for scalar
#: arguments, otherwise a NumPy array of the arguments' broadcast shape.
Values = Union[float, int, np.ndarray]

_INT32 = np.iinfo(np.int32)


def _as_array(value: Any, name: str) -> np.ndarray:
    if isinstance(value, (str, bytes)):
        raise TypeError(f"{name} must be numbers, not {type(value).__name__} {value!r}")
    try:
        return np.asarray(value)
    except (ValueError, TypeError) as error:  # ragged nested lists and the like
        raise TypeError(f"{name} must be numbers or an array of numbers: {error}") from None


def reals(value: Any, name: str) -> np.ndarray:
    """value as a float64 array; TypeError unless it holds real numbers."""
    a = _as_array(value, name)
    if a.dtype.kind not in "iuf":
        raise TypeError(f"{name} must be real numbers (int or float), not an array of dtype {a.dtype}")
    return a.astype(np.float64, copy=False)


def integers(value: Any, name: str) -> np.ndarray:
    """value as an int32 array; TypeError unless it holds integers,
    ValueError for one beyond the 32-bit range."""
    a = _as_array(value, name)
    if a.dtype.kind not in "iu":
        raise TypeError(f"{name} must be integers, not an array of dtype {a.dtype}")
    if a.size and (a.min() < _INT32.min or a.max() > _INT32.max):
        raise ValueError(f"{name} must lie in the 32-bit range [{_INT32.min}, {_INT32.max}]")
    return a.astype(np.int32, copy=False)


def broadcast(arrays: Sequence[np.ndarray], names: Sequence[str]) -> Tuple[Tuple[int, ...], list]:
    """The broadcast shape of the arrays, and each as the compiled module
    takes it: one value (read for every point) or one value per point."""
    try:
        shape = np.broadcast_shapes(*(a.shape for a in arrays))
    except ValueError:
        shapes = ", ".join(f"{n} {a.shape}" for n, a in zip(names, arrays))
        raise ValueError(f"the arguments do not broadcast to one shape: {shapes}") from None
    flat = []
    for a in arrays:
        if a.size == 1:
            flat.append(np.ascontiguousarray(a).reshape(1))
        elif a.shape == shape:
            flat.append(np.ascontiguousarray(a).reshape(-1))
        else:  # a partial broadcast (a row against a column): spelled out
            flat.append(np.ascontiguousarray(np.broadcast_to(a, shape)).reshape(-1))
    return shape, flat


def shaped(results: Sequence[np.ndarray], shape: Tuple[int, ...]) -> tuple:
    """The compiled module's flat results in the broadcast shape, or as
    Python scalars for scalar arguments."""
    if shape == ():
        return tuple(r[0].item() for r in results)
    return tuple(r.reshape(shape) for r in results)
