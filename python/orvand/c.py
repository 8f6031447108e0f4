"""The library's C functions, by their Linux names, over NumPy arrays.

For code ported from the C interface: ``orvand.c.gauss_kruger_x(lat, lon)``
gives, point by point, bit for bit what ``gauss_kruger_x`` of orvand.so
returns. Arguments broadcast like NumPy; FLOAT arguments take real numbers,
the ellipsoid indexes (int32_t) integers. A function with one result returns
it; one that writes results through pointers (FloatToDegMinSec,
transform_coo, geodesy_from_spatial) returns a tuple of them in the order of
its parameters. Scalars in give Python scalars out. Units are those of the C
header, in each function's docstring (deg degrees, rad radians, m metres,
row an ellipsoid index 0..23, zone a Gauss-Kruger zone number).
"""

from __future__ import annotations

import inspect
from typing import Any, Callable, Dict, List

import numpy as np

from . import _orvand
from ._arrays import broadcast, integers, reals, shaped

_UNIT_NAMES = {
    "m": "metres",
    "deg": "degrees",
    "rad": "radians",
    "arcmin": "minutes of arc",
    "arcsec": "seconds of arc",
    "1": "a pure number",
    "row": "ellipsoid row",
    "zone": "zone number",
}


def _vectorised(name: str, kernel: Callable, sig: Dict[str, str]) -> Callable:
    inputs: List[str] = sig["inputs"].split()
    kinds: str = sig["input_kinds"]
    units: List[str] = sig["input_units"].split()
    result_units: List[str] = sig["result_units"].split()

    def function(*args: Any) -> Any:
        if len(args) != len(inputs):
            raise TypeError(f"{name}() takes {len(inputs)} arguments ({', '.join(inputs)}), not {len(args)}")
        arrays = [integers(v, n) if k == "I" else reals(v, n) for v, n, k in zip(args, inputs, kinds)]
        shape, flat = broadcast(arrays, inputs)
        results = shaped([r.reshape(shape) for r in kernel(*flat)], shape, False)
        return results[0] if len(results) == 1 else results

    params = ", ".join(f"{n} [{_UNIT_NAMES.get(u, u)}]" for n, u in zip(inputs, units))
    outs = ", ".join(f"[{_UNIT_NAMES.get(u, u)}]" for u in result_units)
    function.__name__ = function.__qualname__ = name
    function.__doc__ = (
        f"{name}({params}) -> {outs}\n\n"
        f"The C function {name} of orvand.so over arrays (see include/orvand.h)."
    )
    annotation = "ArrayLike"
    function.__signature__ = inspect.Signature(  # type: ignore[attr-defined]
        [inspect.Parameter(n, inspect.Parameter.POSITIONAL_ONLY, annotation=annotation) for n in inputs]
    )
    return function


_signatures: Dict[str, Dict[str, str]] = _orvand.c.signatures

#: The Linux names of the C functions, in the order of the header.
names: List[str] = list(_signatures)

for _name, _sig in _signatures.items():
    globals()[_name] = _vectorised(_name, getattr(_orvand.c, _name), _sig)

__all__ = list(names)

del _name, _sig, np
