"""Arguments in, results out: the NumPy side of every orvand function.

Each argument may be a Python number, a list, or a NumPy array of any shape.
The arguments of one call broadcast together as NumPy's ufuncs do. The
compiled module receives each of them as a one-dimensional float64 (or
int32) array, a view where one will do, holding either one value, for every
point, or one value per point, and writes each result into a one-dimensional
view of an array of the broadcast shape: a new one, or the caller's own
(``out=``, ``inplace=``). A call whose arguments are all scalars (0-d)
returns Python scalars, unless it was given arrays to write into.

It returns the first point that did not give a whole answer and why, which
:func:`check` turns into a :class:`PointError` when the caller asked for
``errcheck=True``.
"""

from __future__ import annotations

from typing import Any, List, Optional, Sequence, Tuple, Union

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
            flat.append(a.reshape(-1))  # a view where the layout allows, strided or not
        else:  # a partial broadcast (a row against a column): spelled out
            flat.append(np.ascontiguousarray(np.broadcast_to(a, shape)).reshape(-1))
    return shape, flat


def _flat_view(a: np.ndarray, name: str) -> np.ndarray:
    """a as one dimension without a copy; ValueError if its layout has none."""
    view = a.view()
    try:
        view.shape = (-1,)
    except AttributeError:
        raise ValueError(f"{name} cannot be written through a one-dimensional view; give a contiguous "
                         f"array (np.ascontiguousarray)") from None
    return view


def writable(value: Any, name: str, shape: Tuple[int, ...]) -> np.ndarray:
    """value as an array the results may be written into: float64, writable,
    of the given shape. TypeError or ValueError naming it otherwise."""
    if not isinstance(value, np.ndarray):
        raise TypeError(f"{name} must be a NumPy float64 array, not {type(value).__name__}")
    if value.dtype != np.float64:
        raise TypeError(f"{name} must be a float64 array, not {value.dtype}")
    if not value.flags.writeable:
        raise ValueError(f"{name} is read-only")
    if value.shape != shape:
        raise ValueError(f"{name} has shape {value.shape}; the results have shape {shape}")
    return value


def results(out: Any, count: int, shape: Tuple[int, ...], inputs: Sequence[np.ndarray],
            skip: Sequence[int] = ()) -> Tuple[List, tuple]:
    """The arrays a call writes its count results into, and their flat views
    for the compiled module. out: None for new arrays, or a tuple of count
    arrays (float64, writable, of the broadcast shape; None for a result not
    wanted). A given array may be one of the inputs itself (each point's
    inputs are read before its results are written), but must not overlap
    one in any other way. skip: results not wanted when out is None."""
    if out is None:
        arrays: List[Optional[np.ndarray]] = [None if k in skip else np.empty(shape) for k in range(count)]
    else:
        if not isinstance(out, (tuple, list)) or len(out) != count:
            raise TypeError(f"out must be a tuple of {count} float64 arrays (None for a result not wanted)")
        arrays = [None if o is None else writable(o, f"out[{k}]", shape) for k, o in enumerate(out)]
    views = tuple(None if a is None else _flat_view(a, f"out[{k}]") for k, a in enumerate(arrays))
    if out is not None:
        for k, view in enumerate(views):
            if view is None:
                continue
            for a in inputs:
                if (a.size > 1 and np.may_share_memory(view, a) and not _same_values(view, a)
                        and np.shares_memory(view, a)):
                    raise ValueError(f"out[{k}] overlaps an input without being that input")
    return arrays, views


def _same_values(a: np.ndarray, b: np.ndarray) -> bool:
    return (a.__array_interface__["data"][0] == b.__array_interface__["data"][0] and a.strides == b.strides
            and a.shape == b.shape)


class PointError(ValueError):
    """A point without a whole answer, raised by ``errcheck=True``: its index
    (an int, or a tuple for arrays of more than one dimension) and why, in
    the words of the command-line tool's messages."""

    def __init__(self, message: str, index: Any, why: str):
        super().__init__(message)
        self.index = index
        self.why = why


def check(verdict: Tuple[int, int], shape: Tuple[int, ...], named: Sequence[Tuple[str, np.ndarray, str]],
          verdicts: Sequence[Tuple[str, str, bool, str]]) -> None:
    """Raises PointError for the first point without a whole answer.
    named: each input as (name, flat array, quantity), the quantity being
    "latitude", "easting" or "" (for the message); verdicts: the compiled
    module's table, by code: (name, reason, whether the reason is a whole
    sentence, why a vertex is left out)."""
    index, code = verdict
    if index < 0:
        return
    where = index if len(shape) <= 1 else tuple(int(i) for i in np.unravel_index(index, shape))
    values = [(n, float(a[index if a.size > 1 else 0]), q) for n, a, q in named]
    kind, reason, sentence, _ = verdicts[code] if 0 <= code < len(verdicts) else verdicts[_NO_RESULT]
    culprit = None
    if kind == "latitude_range":
        culprit = next((v for v in values if v[2] == "latitude" and not abs(v[1]) <= 90), None)
    elif kind == "no_zone":
        culprit = next((v for v in values if v[2] == "easting"), None)
    elif kind == "not_finite":
        culprit = next((v for v in values if not np.isfinite(v[1])), None)
    inputs = ", ".join(f"{n}={v!r}" for n, v, _ in values)
    if culprit is not None:
        name, value, quantity = culprit
        message = f"point {where}: {quantity + ' ' if quantity else ''}{name}={value!r} {reason}"
    elif sentence:
        message = f"point {where} ({inputs}): {reason}"
    else:
        message = f"point {where} ({inputs}) {reason}"
    raise PointError(message, where, kind)


#: The code of no_result, for a code the table lacks.
_NO_RESULT = 4


def shaped(arrays: Sequence[Optional[np.ndarray]], shape: Tuple[int, ...], given: bool) -> tuple:
    """The results as a call returns them: the arrays of the broadcast
    shape, or Python scalars for scalar arguments (unless the caller gave the
    arrays)."""
    if shape == () and not given:
        return tuple(None if r is None else r.item() for r in arrays)
    return tuple(arrays)
