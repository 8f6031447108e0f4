"""A conversion between two systems kept for reuse, with the conventions
pyproj's Transformer has taught its users."""

from __future__ import annotations

import functools
from typing import Any, Dict, Iterable, Iterator, Optional, Sequence, Tuple

import numpy as np
from numpy.typing import ArrayLike

from . import _orvand
from ._arrays import Values, reals
from ._common import edition_name, height_mode, method_name, path_index, run, system_kind, system_name, zone_number

# Points handed to the compiled module at once by itransform: large enough
# for the threads, small enough to keep the buffers in the cache hierarchy.
_ITERATE_CHUNK = 65536

# The names of a system's coordinates by kind, in its own order, and what
# the checks call each (for the messages of errcheck).
_COORDINATES = _orvand.coordinates()


def _direction(direction: Any) -> bool:
    """True for the inverse direction. Takes "forward" and "inverse" (any
    case) and pyproj's TransformDirection members, by name."""
    name = getattr(direction, "name", direction)
    if isinstance(name, str) and name.lower() in ("forward", "inverse"):
        return name.lower() == "inverse"
    raise ValueError(f"direction must be 'forward' or 'inverse', not {direction!r}")


class Transformer:
    """Points from system src to system dst (names as :func:`orvand.systems`
    lists them), prepared once for many calls, as pyproj's Transformer is.

    - always_xy: give and take longitude before latitude, and the
      easting before the northing, as pyproj's always_xy does (geocentric
      X, Y, Z keep their order); by default each system's own order, as
      ``orvand convert`` reads and writes it: latitude, longitude; northing
      x, easting y. That is the EPSG axis order of the geographic and
      Gauss-Kruger systems, but not of UTM, which EPSG (and so pyproj
      without always_xy) gives easting first: for UTM codes such as
      "EPSG:32637", always_xy=True takes x, y as pyproj does;
    - method, edition, path, zone, from_zone, height: as for
      :func:`orvand.convert`.

    The inverse direction follows the same datum path backwards: the same
    parameter sets, each applied the other way.

    >>> t = Transformer("SK42", "WGS84", always_xy=True)
    >>> lon, lat = t.transform(37.62, 55.75)
    """

    def __init__(
        self,
        src: str,
        dst: str,
        *,
        always_xy: bool = False,
        method: Optional[str] = None,
        edition: Optional[str] = None,
        path: Optional[int] = None,
        zone: Optional[int] = None,
        from_zone: Optional[int] = None,
        height: str = "ellipsoidal",
    ):
        self._src, self._dst = system_name(src), system_name(dst)
        self._keep_height = height_mode(height)
        self._always_xy = bool(always_xy)
        self._method, self._edition = method_name(method), edition_name(edition)
        self._path_index = path_index(path)
        self._zone, self._from_zone = zone_number(zone), zone_number(from_zone, "from_zone")
        self._forward = _orvand.Conversion(self._src, self._dst, self._method, self._edition, self._path_index,
                                           self._zone, self._from_zone)
        self._backward = None  # made when first asked for
        # The kinds as the catalogue resolves the names (names people write,
        # EPSG codes, PROJ strings, user systems).
        self._kinds = (system_kind(self._src), system_kind(self._dst))
        if self._keep_height and "geocentric" in self._kinds:
            geocentric = self._src if self._kinds[0] == "geocentric" else self._dst
            raise ValueError(f"height=\"keep\" needs a height: {geocentric} holds geocentric X, Y, Z")

    # ---- What it is -------------------------------------------------------

    @property
    def src(self) -> str:
        return self._src

    @property
    def dst(self) -> str:
        return self._dst

    @property
    def always_xy(self) -> bool:
        return self._always_xy

    @property
    def height(self) -> str:
        """"keep" or "ellipsoidal": see :func:`orvand.convert`."""
        return "keep" if self._keep_height else "ellipsoidal"

    @property
    def description(self) -> str:
        """The datum path in one line, as ``orvand convert --verbose`` and
        :func:`orvand.paths` give it."""
        return self._forward.path["description"]

    @property
    def path(self) -> Dict[str, Any]:
        """The datum path taken, as a dict of :func:`orvand.paths`."""
        return self._forward.path

    def __repr__(self) -> str:
        return (f"<orvand.Transformer {self._src} -> {self._dst}"
                f"{', always_xy' if self._always_xy else ''}: {self.description}>")

    # ---- Conversions --------------------------------------------------------

    def _conversion(self, inverse: bool):
        if not inverse:
            return self._forward
        if self._backward is None:
            # The target's zone is the source's on the way back where its
            # eastings carry no zone number; the source's zone, given, is the
            # target's; else each point goes back into its own zone.
            zone, from_zone = _orvand.reversed_zones(self._src, self._dst, self._zone, self._from_zone)
            self._backward = _orvand.Conversion(self._dst, self._src, self._method, self._edition,
                                                self._reverse_path_index(), zone, from_zone)
        return self._backward

    def _reverse_path_index(self) -> int:
        def step(s: Dict[str, Any], backwards: bool) -> Tuple:
            ends = (s["to_datum"], s["from_datum"]) if backwards else (s["from_datum"], s["to_datum"])
            return ends + (s["reference"], s["epsg"], s["reverse"] != backwards)

        wanted = [step(s, True) for s in reversed(self._forward.path["steps"])]
        candidates = _orvand.paths(self._dst, self._src, self._edition)
        for index, candidate in enumerate(candidates):
            if [step(s, False) for s in candidate["steps"]] == wanted:
                return index
        raise ValueError(f"no path from {self._dst} to {self._src} retraces {self.description}")

    def transform(
        self,
        a: ArrayLike,
        b: ArrayLike,
        c: Optional[ArrayLike] = None,
        *,
        direction: Any = "forward",
        inplace: bool = False,
        errcheck: bool = False,
        out: Optional[Sequence[np.ndarray]] = None,
    ) -> Tuple[Values, ...]:
        """The points (a, b[, c]) in the other system: from src to dst, or
        from dst to src with direction="inverse" (pyproj's
        TransformDirection is taken too). The coordinates are in each
        system's own order, or x first with always_xy.

        Returns as many coordinates as were given, as pyproj does: with c
        None the height is taken as 0 and not returned, except into a
        geocentric system, whose Z is always returned (and from one, c is
        required).

        - inplace: write the results into a, b (and c), which must then be
          float64 NumPy arrays of the broadcast shape; nothing new is
          allocated. Returns them.
        - out: arrays to write the results into instead (float64, of the
          broadcast shape; None for a result not wanted).
        - errcheck: raise :class:`orvand.PointError` for the first point
          without a whole answer, naming its index and why, instead of
          giving it NaN (the other points are written all the same).
        """
        if inplace:
            if out is not None:
                raise TypeError("give out= or inplace=True, not both")
            given = [a, b] + ([] if c is None else [c])
            for name, value in zip("abc", given):
                if not isinstance(value, np.ndarray) or value.dtype != np.float64:
                    raise TypeError(f"inplace=True writes into float64 NumPy arrays; {name} is "
                                    f"{type(value).__name__ if not isinstance(value, np.ndarray) else value.dtype}")
            out = (a, b, c)
            inverse = _direction(direction)
            if c is None and self._kinds[1 if not inverse else 0] == "geocentric":
                raise TypeError("inplace=True into geocentric X, Y, Z needs c to write Z into")
            _, dst_kind = self._kinds[::-1] if inverse else self._kinds
            if self._always_xy and dst_kind != "geocentric":
                out = (b, a, c)
            self._apply(inverse, a, b, c, out, errcheck, False, user_order=True)
            return tuple(given)
        return self._apply(_direction(direction), a, b, c, out, errcheck, False)

    def _apply(self, inverse: bool, a: Any, b: Any, c: Any, out: Any, errcheck: bool, all_three: bool,
               user_order: bool = False) -> Tuple[Values, ...]:
        """The conversion in one direction. a, b, c in the caller's order
        (x first with always_xy); out in the system's own order when
        user_order is True (inplace has arranged it), else the caller's."""
        src_kind, dst_kind = self._kinds[::-1] if inverse else self._kinds
        swap_in = self._always_xy and src_kind != "geocentric"
        swap_out = self._always_xy and dst_kind != "geocentric"
        if c is None and src_kind == "geocentric":
            raise TypeError(f"{(self._dst if inverse else self._src)} holds geocentric X, Y, Z: "
                            "the conversion needs all three (c)")
        first, second = (b, a) if swap_in else (a, b)
        names = _COORDINATES[src_kind]
        height = reals(0.0 if c is None else c, names[2][0])
        if self._keep_height:
            # A kept height still enters the transformation as the height
            # of the point (a normal height is within a geoid undulation of
            # the ellipsoidal one); a NaN one is taken as 0 there, as the
            # tool takes an empty height field.
            kept = None if c is None else height
            height = np.where(np.isnan(height), 0.0, height)
        named = [(names[0][0], reals(first, names[0][0]), names[0][1]),
                 (names[1][0], reals(second, names[1][0]), names[1][1]),
                 (names[2][0], height, names[2][1])]
        third = all_three or c is not None or dst_kind == "geocentric"
        if out is not None and not user_order and swap_out:
            out = (out[1], out[0], out[2]) if len(out) == 3 else out
        conversion = self._conversion(inverse)
        results = run(conversion.apply, named, 3, out, errcheck, () if third else (2,))
        if self._keep_height:
            results = _kept_height(results, kept)
        r = (results[1], results[0], results[2]) if swap_out else tuple(results)
        return r if third else r[:2]

    def itransform(
        self, points: Iterable[Sequence[float]], *, direction: Any = "forward", errcheck: bool = False
    ) -> Iterator[Tuple[float, ...]]:
        """The points of an iterable of (a, b) or (a, b, c) tuples, one
        tuple out for each in, lazily, as pyproj's itransform: the length
        of the first point is that of all. Converted in batches."""
        inverse = _direction(direction)
        iterator = iter(points)
        width = None
        while True:
            batch = []
            for point in iterator:
                point = tuple(point)
                if width is None:
                    if len(point) not in (2, 3):
                        raise ValueError(f"a point has 2 or 3 coordinates, not {len(point)}")
                    width = len(point)
                elif len(point) != width:
                    raise ValueError(f"point {len(batch)} of a batch has {len(point)} coordinates, "
                                     f"the first had {width}")
                batch.append(point)
                if len(batch) == _ITERATE_CHUNK:
                    break
            if not batch:
                return
            columns = np.array(batch, dtype=np.float64).T
            got = self._apply(inverse, columns[0], columns[1], columns[2] if width == 3 else None, None, errcheck,
                              False)
            yield from zip(*(g.tolist() for g in got))
            if len(batch) < _ITERATE_CHUNK:
                return


def _kept_height(results: tuple, kept: Optional[np.ndarray]) -> tuple:
    """The results (in the system's order) with the caller's heights in
    place of the converted ones: unchanged, NaN where none was given or the
    point has no result (NaN in all three, as every point that fails)."""
    first, second, converted = results
    if converted is None:
        return results
    failed = np.isnan(np.asarray(first, dtype=np.float64))
    shape = failed.shape
    given = np.full(shape, np.nan) if kept is None else np.broadcast_to(kept, shape)
    value = np.where(failed, np.nan, given)
    if isinstance(converted, np.ndarray):
        np.copyto(converted, value)
        return first, second, converted
    return first, second, float(value)


@functools.lru_cache(maxsize=64)
def cached_transformer(src: str, dst: str, method: Optional[str], edition: Optional[str], path: int,
                       zone: Optional[int], from_zone: Optional[int], keep_height: bool = False) -> Transformer:
    """The Transformer :func:`orvand.convert` applies, kept for the same
    arguments (checked already)."""
    return Transformer(src, dst, method=method, edition=edition, path=path, zone=zone, from_zone=from_zone,
                       height="keep" if keep_height else "ellipsoidal")
