"""What the package's modules share below its public functions: the compiled
module, loaded with a message that says how to install where it is missing;
the checks of the arguments that name systems, options and ellipsoids; the
kind of a system; and the call of a compiled function over broadcast arrays.

Every module of the package takes these from here, never from the package
itself, so that none of them imports back from ``orvand/__init__.py``.
"""

from __future__ import annotations

import functools
import os
from typing import Any, Callable, List, Optional, Sequence, Tuple

import numpy as np

from ._arrays import broadcast, check, reals, results, shaped


def _compiled_module_missing(error: ImportError) -> ImportError:
    here = os.path.dirname(os.path.abspath(__file__))
    if any(name.startswith("_orvand") for name in os.listdir(here)):
        return error  # the module is there but does not load: its own message says why
    return ImportError(
        f"orvand is imported from {here}, a folder without its compiled module (orvand._orvand): "
        "the package's source folder, most likely. Install the package and run from another folder: "
        "/usr/bin/python3 -m venv --system-site-packages ~/orvand-env, then "
        "~/orvand-env/bin/pip install --no-build-isolation --no-index ./python from the project's root "
        "(docs/python.md, 'Installing'); or build it with CMake and put <build>/python first on PYTHONPATH."
    )


try:
    from . import _orvand
except ImportError as _error:
    raise _compiled_module_missing(_error) from None


# ---- Arguments that name things ----------------------------------------------


def system_name(name: Any) -> str:
    if not isinstance(name, str):
        raise TypeError(f"a coordinate system is named by a str, not {type(name).__name__}")
    return name


def edition_name(edition: Any) -> Optional[str]:
    if edition is not None and not isinstance(edition, str):
        raise TypeError(f"edition must be a str naming a set, one of {[e['name'] for e in _orvand.editions()]}")
    return edition


def method_name(method: Any) -> Optional[str]:
    if method is not None and not isinstance(method, str):
        raise TypeError(f"method must be a str, one of {_orvand.methods()}")
    return method


def path_index(path: Any) -> int:
    if path is None:
        return 0
    if isinstance(path, bool) or not isinstance(path, (int, np.integer)) or path < 0:
        raise TypeError(f"path must be the index of a path (an int >= 0), not {path!r}")
    return int(path)


def height_mode(height: Any) -> bool:
    """True for height="keep", False for "ellipsoidal" (the default)."""
    if height not in ("ellipsoidal", "keep"):
        raise ValueError(f"height must be \"ellipsoidal\" or \"keep\", not {height!r}")
    return height == "keep"


def zone_number(zone: Any, name: str = "zone") -> Optional[int]:
    if zone is not None and (isinstance(zone, bool) or not isinstance(zone, (int, np.integer))):
        raise TypeError(f"{name} must be an int (1 to 60), not {zone!r}")
    return None if zone is None else int(zone)


@functools.lru_cache(maxsize=256)
def system_kind(name: str) -> str:
    """The kind of a system as the catalogue resolves its name: "geodetic",
    "gauss_kruger", "projected" or "geocentric"; "" for a name it does not
    know (the conversion says so)."""
    try:
        return _orvand.resolve(name)["kind"]
    except ValueError:
        return ""


def ellipsoid_row(ellipsoid: Any) -> int:
    if isinstance(ellipsoid, (int, np.integer)) and not isinstance(ellipsoid, bool):
        if not 0 <= ellipsoid < 24:
            raise ValueError(f"an ellipsoid row is 0 to 23, not {ellipsoid}")
        return int(ellipsoid)
    if isinstance(ellipsoid, str):
        row = _orvand.find_ellipsoid(ellipsoid)
        if row is None:
            known = ", ".join(e["name"] for e in _orvand.ellipsoids())
            raise ValueError(f"unknown ellipsoid {ellipsoid!r}; known: {known}, or a row 0 to 23")
        return row
    raise TypeError(f"an ellipsoid is a name or a row number, not {type(ellipsoid).__name__}")


def geodesic_method(method: Any) -> str:
    known = _orvand.geodesic_methods()
    if not isinstance(method, str):
        raise TypeError(f"method must be a str, one of {known}")
    if method not in known:
        raise ValueError(f"unknown geodesic method {method!r}; known: {', '.join(known)}")
    return method


def geodetic_pair(lat1: Any, lon1: Any, lat2: Any, lon2: Any) -> List[Tuple[str, np.ndarray, str]]:
    """The two ends of a line as :func:`run` takes them."""
    return [("lat1", reals(lat1, "lat1"), "latitude"), ("lon1", reals(lon1, "lon1"), ""),
            ("lat2", reals(lat2, "lat2"), "latitude"), ("lon2", reals(lon2, "lon2"), "")]


# ---- Calls of the compiled module ----------------------------------------------


def run(kernel: Callable, named: Sequence[Tuple[str, Any, str]], count: int, out: Any, errcheck: bool,
        skip: Sequence[int] = ()) -> tuple:
    """One computing function of the compiled module over broadcast
    arguments. named: each argument as (name, array, quantity for the
    messages: "latitude", "easting" or ""); kernel(*flat, result_views)
    returns the verdict (first index without a whole answer, why)."""
    names = [n for n, _, _ in named]
    shape, flat = broadcast([a for _, a, _ in named], names)
    arrays, views = results(out, count, shape, flat, skip)
    verdict = kernel(*flat, views)
    if errcheck:
        check(verdict, shape, [(n, f, q) for (n, _, q), f in zip(named, flat)], verdicts())
    return shaped(arrays, shape, out is not None)


@functools.lru_cache(maxsize=None)
def verdicts() -> List[Tuple[str, str, bool, str]]:
    """The compiled module's verdicts by code: (name, reason, whether the
    reason is a whole sentence, why a vertex is left out)."""
    return _orvand.verdicts()
