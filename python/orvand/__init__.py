"""orvand: geodesy of the Russian coordinate systems on NumPy arrays.

Named coordinate systems (SK-42, SK-95, PZ-90, WGS 84, ITRF, their
Gauss-Kruger and geocentric forms) with the same names and the same numbers
as the ``orvand`` command-line tool, geodesics on any of the library's 24
ellipsoids (Karney's method, or Vincenty's as the C functions compute it):
the inverse and direct problems, waypoints and polygon areas, and the
library's C functions (:mod:`orvand.c`).

Units everywhere: latitudes, longitudes and azimuths in decimal degrees
(north and east positive, azimuths clockwise from north), lengths, heights
and coordinates in metres. Gauss-Kruger coordinates are x, the northing, and
y, the easting with the zone number in its millions (zone 7 puts y near
7 500 000).

Every function takes Python numbers, lists or NumPy arrays of any shape,
broadcasts them like NumPy, and returns NumPy arrays of the broadcast shape,
or Python floats when every argument is a scalar. The compiled code runs
with the interpreter lock released, on several threads for large arrays
(:func:`set_num_threads`); results are the same bit for bit whatever the
number of threads. A point the ``orvand`` tool refuses (a latitude beyond
90 degrees, an easting without its zone, a coordinate that is NaN or
infinite) or that has no finite answer is NaN in every result, or raises
:class:`PointError` with ``errcheck=True``; a zone outside 1 to 60 raises
ValueError. ``out=`` writes the results into arrays the caller gives.
:class:`Transformer` holds a conversion for reuse, with pyproj's
conventions (``always_xy``, ``direction``, ``inplace``, ``itransform``).

>>> import orvand
>>> lat, lon, h = orvand.convert("SK42-GK", "WGS84", 6181699.0886, 7413344.6199)
"""

from __future__ import annotations

import os
from typing import Any, Dict, List, Optional, Sequence, Tuple

import numpy as np
from numpy.typing import ArrayLike

# First: it loads the compiled module, with a message that says how to
# install the package where the module is missing.
from . import _common
from . import _orvand, _threads, _transformer
from ._arrays import PointError, Values, broadcast, integers, reals
from ._transformer import Transformer

__all__ = [
    "convert",
    "gk_forward",
    "gk_inverse",
    "inverse",
    "direct",
    "waypoints",
    "polygon_area",
    "distance",
    "systems",
    "load_systems_file",
    "ellipsoids",
    "paths",
    "methods",
    "editions",
    "set_num_threads",
    "get_num_threads",
    "Transformer",
    "PointError",
    "parse_angle",
]

# The library's version, as include/orvand.h defines it.
__version__: str = _orvand.version


# ---- Threads ----------------------------------------------------------------


def set_num_threads(n: Optional[int] = None) -> None:
    """Sets the number of threads a large call uses: n >= 1, or None for the
    default, decided for each call: one inside a Dask task, else the CPUs
    the process may run on (its affinity), at most ``OMP_NUM_THREADS``
    where that is set, and a Dask worker's share of them in its process.
    Calls on fewer than ``2 * min_points_per_thread`` points run on one
    thread. The threads are started once and kept."""
    if n is None:
        _orvand.set_thread_count(0)
        return
    if isinstance(n, bool) or not isinstance(n, (int, np.integer)):
        raise TypeError(f"the number of threads must be an int, not {type(n).__name__}")
    if n < 1:
        raise ValueError(f"the number of threads must be at least 1, not {n}")
    _orvand.set_thread_count(int(n))


def get_num_threads() -> int:
    """The number of threads a large call made here, on this thread, uses."""
    return _orvand.configured_thread_count() or _threads.default_thread_count()


#: Points per thread below which a call uses fewer threads.
min_points_per_thread: int = _orvand.min_points_per_thread


# ---- The catalogue: systems, ellipsoids, paths ------------------------------


def systems() -> List[Dict[str, Any]]:
    """The coordinate systems :func:`convert` knows, as a list of dicts:
    ``name`` (what convert takes), ``kind`` ("geodetic": lat, lon, h;
    "gauss_kruger": x, y, h; "geocentric": X, Y, Z), ``datum``, ``ellipsoid``
    (row of the ellipsoid table) and ``description``."""
    return _orvand.systems()


def load_systems_file(path: Optional[str] = None) -> int:
    """Reads a systems file (the format of ``orvand(1)``: one system a line,
    its name and a PROJ string of the subset, with datum=, position_vector=,
    coordinate_frame= and to=) and makes its systems known to
    :func:`convert`, :func:`paths` and :func:`systems` for the rest of the
    process. Without a path, the default file
    ``$XDG_CONFIG_HOME/orvand/systems`` (or ``~/.config/orvand/systems``),
    if there is one. Returns the number of systems read; a bad line raises
    ValueError naming the file and line."""
    if path is not None and not isinstance(path, (str, os.PathLike)):
        raise TypeError(f"path must be a str or path, not {type(path).__name__}")
    return _orvand.load_systems_file(None if path is None else os.fspath(path))


def ellipsoids() -> List[Dict[str, Any]]:
    """The 24 reference ellipsoids, as a list of dicts: ``name`` (what the
    ``ellipsoid=`` arguments take, as does the row number), ``description``,
    ``row``, ``a`` and ``b`` (semi-axes, metres) and ``f`` (flattening)."""
    return _orvand.ellipsoids()


def methods() -> List[str]:
    """The datum-transformation methods :func:`convert` takes, the default
    first."""
    return _orvand.methods()


def paths(src: str, dst: str, edition: Optional[str] = None) -> List[Dict[str, Any]]:
    """The candidate datum paths from system src to system dst, best first
    (index 0 is what :func:`convert` takes unless ``path=`` says otherwise);
    edition prefers the sets of one publication (see :func:`editions`; the
    tool's ``--set``). Each path is a dict: ``description`` (one line),
    ``year`` (of its oldest source), ``accuracy`` (the steps' stated
    accuracies combined, metres; inf where one is not stated) and ``steps``,
    a list of dicts with ``from_datum``, ``to_datum``, ``reference`` (where
    the parameters come from), ``epsg`` (the EPSG code, 0 where none),
    ``accuracy`` (metres, NaN where none is stated), ``edition``, ``year``,
    ``convention`` ("coordinate_frame" or "position_vector"), ``reverse``
    (the set applied backwards) and ``parameters``: dx, dy, dz (metres), wx,
    wy, wz (seconds of arc) and m (scale difference, a pure number) as the
    set states them. Two systems on one datum have one path without
    steps."""
    return _orvand.paths(_common.system_name(src), _common.system_name(dst), _common.edition_name(edition))


def editions() -> List[Dict[str, Any]]:
    """The publications whose parameter sets :func:`convert` and
    :func:`paths` can prefer (``edition=``, the tool's ``--set``), as dicts:
    ``name``, ``standard`` and ``description``."""
    return _orvand.editions()


# ---- Angles written as text ---------------------------------------------------


def _angle_item(x: Any) -> Any:
    """An item as the compiled reader takes it: pandas' missing values
    (pd.NA, pd.NaT) as None; a bool as its text, which is no angle."""
    if type(x).__name__ in ("NAType", "NaTType"):
        return None
    if isinstance(x, (bool, np.bool_)):
        return str(x)
    return x


def parse_angle(text: Any, *, latitude: Optional[bool] = None, errcheck: bool = True) -> Any:
    """Reads angles written as people write them, into decimal degrees, with
    the reader of the ``orvand`` tool's text files and of Kelmot's entries:

    - decimal degrees, with a decimal point or a decimal comma: ``"55.7558"``,
      ``"55,7558"``, ``"-37.62"``;
    - degrees, minutes and seconds with their marks: ``55°45'20.5"``,
      ``55°45′20,5″``, ``55d45'20.5"``, ``55:45:20.5``, with spaces between
      the parts (``55° 45' 20,5"``) or the words ``град``, ``мин``, ``сек``;
    - a sign, or a hemisphere before or after: N S E W, or the Russian
      С Ю В З and their abbreviations ``с.ш.``, ``С. Ш.``, ``в.д.``, ``з. д.``
      in any case.

    text: a str, or a sequence, NumPy array or pandas Series of them; None
    and NaN items are missing values (NaN), a number is decimal degrees as
    it is. latitude: True reads latitudes (N S, within 90 degrees), False
    longitudes (E W), None either, as the hemisphere says (an angle without
    one reads as it is). Returns a float for a str, else a float64 array of
    the input's shape (a Series with the same index for a Series).

    errcheck: raise :class:`PointError` (a ValueError) naming the first item
    that does not read and why; False gives such an item NaN instead.
    """
    kind = 0 if latitude is None else 1 if latitude else 2
    if isinstance(text, (str, np.str_)):
        values, index, why = _orvand.parse_angles([str(text)], kind)
        if index >= 0 and errcheck:
            raise PointError(why, None, why)
        return float(values[0])
    series_index = None
    if type(text).__name__ == "Series" and hasattr(text, "index"):
        series_index = text.index
    items = np.asarray(text, dtype=object)
    shape = items.shape
    values, index, why = _orvand.parse_angles([_angle_item(x) for x in items.reshape(-1).tolist()], kind)
    if index >= 0 and errcheck:
        where = int(index) if len(shape) <= 1 else tuple(int(i) for i in np.unravel_index(index, shape))
        if shape == ():
            raise PointError(why, None, why)
        label = f"row {series_index[index]!r}" if series_index is not None else f"item {where}"
        raise PointError(f"{label}: {why}", where, why)
    if shape == ():
        return float(values[0])
    values = values.reshape(shape)
    if series_index is not None:
        import pandas as pd

        return pd.Series(values, index=series_index, name=getattr(text, "name", None))
    return values


# ---- Conversions -------------------------------------------------------------


def convert(
    src: str,
    dst: str,
    a: ArrayLike,
    b: ArrayLike,
    c: Optional[ArrayLike] = None,
    *,
    method: Optional[str] = None,
    path: Optional[int] = None,
    edition: Optional[str] = None,
    zone: Optional[int] = None,
    from_zone: Optional[int] = None,
    out: Optional[Sequence[np.ndarray]] = None,
    errcheck: bool = False,
    height: str = "ellipsoidal",
) -> Tuple[Values, Values, Values]:
    """Converts points from coordinate system src to dst (names as
    :func:`systems` lists them, e.g. "SK42", "SK42-GK", "WGS84",
    "PZ90-XYZ", the names people write, "SK-42", "СК-42", "WGS 84",
    "ПЗ-90.11", case ignored, or EPSG codes, "EPSG:28407" or "28407"; the
    same names and the same results as ``orvand convert --from src --to
    dst``). An EPSG code of one zone (28407: SK-42 Gauss-Kruger zone 7;
    32637: UTM zone 37N) fixes the zone of its end.

    a, b, c are the coordinates in src's own order, and the result is a tuple
    in dst's:

    - geodetic: latitude, longitude (degrees), ellipsoidal height (metres);
    - Gauss-Kruger and the other projected systems: x northing, y easting
      (with the zone prefix where the family has one), height (metres);
    - geocentric: X, Y, Z (metres).

    c defaults to a height of 0 (required for geocentric coordinates).

    - method: the datum transformation, one of :func:`methods` (None: the
      first, "rigorous": geodetic to geocentric, the seven-parameter
      similarity of each step, back to geodetic in closed form, what PROJ
      and survey software compute; "differential": the GOST R 51794
      formulas, within 1 to 2 cm of it, bit for bit the library's C
      functions for their sets);
    - path: the candidate path by its index in :func:`paths` (None: the
      best, index 0);
    - edition: prefer the sets of one publication, e.g. "gost2008" (see
      :func:`editions`; the tool's ``--set``);
    - zone: the zone of a projected dst (one of its family's zones): a
      Gauss-Kruger dst is projected into it instead of each point's own
      zone, and a dst whose eastings carry no zone number (the "-CM"
      systems, UTM) needs it. For a geodetic or geocentric dst it is
      the zone of a projected src, as ``orvand convert --zone``;
    - from_zone: the zone of a projected src, whose eastings are then read
      without the zone number (needed for a src whose eastings carry none,
      when dst has zones of its own; ``--from-zone``). An EPSG code of one
      zone, such as 32637 (UTM zone 37N), gives its end that zone, which
      zone and from_zone may only repeat;
    - out: three float64 arrays of the broadcast shape to write the results
      into (None for one not wanted), returned in place of new ones;
    - errcheck: raise :class:`PointError` for the first point without a
      whole answer instead of giving it NaN;
    - height: "ellipsoidal" (the default): c is an ellipsoidal height on
      src's datum, and the datum transformation changes it; "keep": c is
      returned unchanged (a normal height, for 2D work, as pyproj does for
      2D systems; NaN stays NaN, and without c the heights are NaN) while
      a and b are converted, ``orvand convert --height keep``. Refused for
      a geocentric src or dst.

    A point the tool refuses or cannot convert comes out as NaN in all
    three coordinates. This is :meth:`Transformer.transform` of a
    Transformer kept for the same arguments (with a height of 0 for a
    missing c, and all three results).
    """
    transformer = _transformer.cached_transformer(
        _common.system_name(src), _common.system_name(dst), _common.method_name(method), _common.edition_name(edition),
        _common.path_index(path), _common.zone_number(zone), _common.zone_number(from_zone, "from_zone"),
        _common.height_mode(height))
    return transformer._apply(False, a, b, c, out, errcheck, True)


def gk_forward(
    lat: ArrayLike,
    lon: ArrayLike,
    zone: Optional[ArrayLike] = None,
    *,
    out: Optional[Sequence[np.ndarray]] = None,
    errcheck: bool = False,
) -> Tuple[Values, Values]:
    """Gauss-Kruger projection on SK-42 (Krassovsky ellipsoid, six-degree
    zones, the series of GOST R 51794-2001): latitude and longitude in
    degrees to (x, y) in metres, x the northing and y the easting with the
    zone number in its millions. The zone is the longitude's own unless zone
    (an int or array of ints) forces one, for points near a zone boundary;
    within 5 degrees of that zone's central meridian the series stay within
    0.1 mm of the exact transverse Mercator. A zone outside 1 to 60 raises
    ValueError. out and errcheck as for :func:`convert` (two results)."""
    named = [("lat", reals(lat, "lat"), "latitude"), ("lon", reals(lon, "lon"), "")]
    if zone is None:
        return _common.run(lambda la, lo, r: _orvand.gk_forward(la, lo, None, r), named, 2, out, errcheck)
    named.append(("zone", integers(zone, "zone"), ""))
    return _common.run(lambda la, lo, z, r: _orvand.gk_forward(la, lo, z, r), named, 2, out, errcheck)


def gk_inverse(
    x: ArrayLike, y: ArrayLike, *, out: Optional[Sequence[np.ndarray]] = None, errcheck: bool = False
) -> Tuple[Values, Values]:
    """Inverse Gauss-Kruger projection on SK-42: x (northing) and y (easting
    with the zone prefix), metres, to latitude and longitude in degrees. The
    zone is read from the millions of y: an easting without a zone 1 to 60
    there gives NaN. out and errcheck as for :func:`convert` (two
    results)."""
    named = [("x", reals(x, "x"), ""), ("y", reals(y, "y"), "easting")]
    return _common.run(_orvand.gk_inverse, named, 2, out, errcheck)


def inverse(
    lat1: ArrayLike,
    lon1: ArrayLike,
    lat2: ArrayLike,
    lon2: ArrayLike,
    ellipsoid: Any = "WGS84",
    *,
    method: str = "karney",
    out: Optional[Sequence[np.ndarray]] = None,
    errcheck: bool = False,
) -> Tuple[Values, Values, Values]:
    """The inverse geodesic problem on an ellipsoid (a name from
    :func:`ellipsoids` or a row 0 to 23): the geodesic between two points
    (degrees) as (s12, azi1, azi2), its length in metres and two azimuths in
    degrees clockwise from north.

    - method="karney" (the default): Karney's algorithms ("Algorithms for
      geodesics", J. Geodesy 87, 2013) from GeographicLib, by their author,
      for every pair of points, antipodal ones included; azi1 is the
      azimuth at point 1 and azi2 the azimuth at point 2 in the direction
      of travel, both in [0, 360). The same numbers as ``orvand inverse``.
    - method="vincenty": Vincenty's method (1975), the numbers of the
      library's calc_vincent_distance, calc_vincent_inial_bearing and
      calc_vincent_reverse_bearing: azi2 is the reverse azimuth (the azimuth
      at point 2 plus 180) in (0, 360]; the azimuths come from one
      correction pass and are approximate (up to 3.2e-4 degree off on lines
      under 100 km, up to 15 degrees on long ones), and the distance is NaN
      for nearly antipodal points where the iteration does not settle, and
      so are the azimuths beside it.

    out and errcheck as for :func:`convert`."""
    row = _common.ellipsoid_row(ellipsoid)
    method = _common.geodesic_method(method)
    named = _common.geodetic_pair(lat1, lon1, lat2, lon2)
    return _common.run(lambda a1, o1, a2, o2, r: _orvand.inverse(method, a1, o1, a2, o2, row, r), named, 3, out,
                       errcheck)


def direct(
    lat1: ArrayLike,
    lon1: ArrayLike,
    azi1: ArrayLike,
    s12: ArrayLike,
    ellipsoid: Any = "WGS84",
    *,
    method: str = "karney",
    out: Optional[Sequence[np.ndarray]] = None,
    errcheck: bool = False,
) -> Tuple[Values, Values, Values]:
    """The direct geodesic problem on an ellipsoid (a name or a row 0 to
    23): the end of a geodesic of length s12 (metres, negative runs
    backwards) leaving (lat1, lon1) (degrees) at azimuth azi1 (degrees), as
    (lat2, lon2, azi2).

    - method="karney" (the default): the longitude in [-180, 180] and azi2
      the azimuth at the end point in the direction of travel, in [0, 360);
      the numbers of ``orvand direct``.
    - method="vincenty": the library's calc_vincent_reverse_* numbers: the
      longitude not reduced and the reverse azimuth (the azimuth plus 180)
      in (0, 360].

    out and errcheck as for :func:`convert`."""
    row = _common.ellipsoid_row(ellipsoid)
    method = _common.geodesic_method(method)
    named = [("lat1", reals(lat1, "lat1"), "latitude"), ("lon1", reals(lon1, "lon1"), ""),
             ("azi1", reals(azi1, "azi1"), ""), ("s12", reals(s12, "s12"), "")]
    return _common.run(lambda a1, o1, z1, s, r: _orvand.direct(method, a1, o1, z1, s, row, r), named, 3, out,
                       errcheck)


def waypoints(
    lat1: ArrayLike,
    lon1: ArrayLike,
    lat2: ArrayLike,
    lon2: ArrayLike,
    *,
    count: Optional[int] = None,
    step: Optional[float] = None,
    ellipsoid: Any = "WGS84",
) -> Tuple[np.ndarray, np.ndarray, np.ndarray, np.ndarray]:
    """Waypoints of the shortest geodesic from (lat1, lon1) to (lat2, lon2)
    (Karney's method; the numbers of ``orvand line``), as arrays (lat, lon,
    azi, s): latitude and longitude (degrees), the azimuth of the line there
    (degrees, [0, 360)) and the distance from point 1 (metres).

    Give one of:

    - count: that many points equally spaced by distance, both ends
      included (count >= 2). The lines broadcast like NumPy; the results
      have the broadcast shape of the lines plus a last axis of ``count``.
    - step: a point every ``step`` metres from point 1, then point 2; for
      one line (scalar arguments), 1-d results."""
    row = _common.ellipsoid_row(ellipsoid)
    if (count is None) == (step is None):
        raise TypeError("waypoints needs either count= or step=")
    names = ("lat1", "lon1", "lat2", "lon2")
    arrays = [reals(v, n) for v, n in zip((lat1, lon1, lat2, lon2), names)]
    if count is not None:
        if isinstance(count, bool) or not isinstance(count, (int, np.integer)):
            raise TypeError(f"count must be an int, not {type(count).__name__}")
        if count < 2:
            raise ValueError(f"count must be at least 2, not {count}")
        shape, flat = broadcast(arrays, names)
        results = _orvand.waypoints_by_count(*flat, int(count), row)
        return tuple(r.reshape(shape + (int(count),)) for r in results)
    if isinstance(step, bool) or not isinstance(step, (int, float, np.integer, np.floating)):
        raise TypeError(f"step must be a number of metres, not {type(step).__name__}")
    if any(a.shape != () for a in arrays):
        raise ValueError("waypoints with step= takes one line (scalar lat1, lon1, lat2, lon2); use count= for arrays")
    if not step > 0:
        raise ValueError(f"step must be a positive number of metres, not {step}")
    return tuple(_orvand.waypoints_by_step(*(float(a) for a in arrays), float(step), row))


def polygon_area(lat: Any, lon: Any, ellipsoid: Any = "WGS84") -> Tuple[Values, Values]:
    """Area and perimeter of polygons whose edges are geodesics (Karney's
    method; the numbers of ``orvand area`` and GeographicLib's Planimeter),
    as (area, perimeter): the area in square metres, positive when the
    vertices go round counter-clockwise and negative clockwise (a polygon
    that goes round a pole has the area on its left, at most half the
    ellipsoid's), and the perimeter in metres. The last vertex joins the
    first.

    lat and lon (degrees) are one polygon's vertices (1-d arrays or lists),
    giving Python floats; or lists of such arrays, one per polygon, giving
    1-d arrays of one area and one perimeter per polygon."""
    row = _common.ellipsoid_row(ellipsoid)
    one = not (isinstance(lat, (list, tuple)) and len(lat) > 0 and np.ndim(lat[0]) == 1)
    lats, lons = ([lat], [lon]) if one else (list(lat), list(lon))
    if len(lats) != len(lons):
        raise ValueError(f"{len(lats)} polygons of latitudes and {len(lons)} of longitudes")
    la = [reals(v, "lat") for v in lats]
    lo = [reals(v, "lon") for v in lons]
    for k, (a, b) in enumerate(zip(la, lo)):
        if a.ndim != 1 or b.ndim != 1 or a.shape != b.shape:
            raise ValueError(
                f"polygon {k}: lat and lon must be 1-d and of one length, not {a.shape} and {b.shape}"
            )
    starts = np.zeros(len(la) + 1, dtype=np.int64)
    np.cumsum([a.size for a in la], out=starts[1:])
    flat_lat = np.ascontiguousarray(np.concatenate(la) if la else np.zeros(0))
    flat_lon = np.ascontiguousarray(np.concatenate(lo) if lo else np.zeros(0))
    area, perimeter = _orvand.polygon_areas(flat_lat, flat_lon, starts, row)
    if one:
        return area[0].item(), perimeter[0].item()
    return area, perimeter


def distance(
    lat1: ArrayLike,
    lon1: ArrayLike,
    lat2: ArrayLike,
    lon2: ArrayLike,
    *,
    method: str = "vincenty",
    ellipsoid: Any = "WGS84",
    radius: Optional[float] = None,
    out: Optional[np.ndarray] = None,
    errcheck: bool = False,
) -> Values:
    """The distance between two points (degrees), in metres, by one of the
    library's methods:

    - "vincenty": the geodesic on the ellipsoid (as :func:`inverse`);
    - "haversine": the great circle by the haversine formula, on a sphere of
      the given radius (metres), by default the ellipsoid's semi-major axis;
    - "atan": the great circle by the two-argument arctangent, accurate also
      near the antipode, on that sphere;
    - "euler": the haversine angle times Euler's radius of curvature in the
      line's azimuth on the ellipsoid, an approximation for short lines.

    out: a float64 array of the broadcast shape to write the distances
    into; errcheck as for :func:`convert`.
    """
    if not isinstance(method, str):
        raise TypeError(f"method must be a str: {_orvand.distance_methods()}")
    row = _common.ellipsoid_row(ellipsoid)
    if radius is not None and (isinstance(radius, bool) or not isinstance(radius, (int, float, np.integer, np.floating))):
        raise TypeError(f"radius must be a number of metres, not {type(radius).__name__}")
    sphere = None if radius is None else float(radius)
    named = _common.geodetic_pair(lat1, lon1, lat2, lon2)
    return _common.run(lambda a1, o1, a2, o2, r: _orvand.distance(method, a1, o1, a2, o2, row, sphere, r), named, 1,
                       None if out is None else (out,), errcheck)[0]


from . import c  # noqa: E402  (the C functions, vectorised: orvand.c.gauss_kruger_x, ...)
