"""orvand on GeoPandas: transform a GeoDataFrame's geometries.

The coordinates move by orvand's conversions, the same as
``orvand convert`` gives for a vector file, bit for bit; pyproj only
describes the systems (the result's CRS), it never moves a coordinate.
"""

from __future__ import annotations

import functools
from typing import Any, Dict, Optional, Tuple

import numpy as np

from . import PointError, _common, _orvand
from . import convert as _convert


@functools.lru_cache(maxsize=None)
def _vertex_reasons() -> Dict[str, str]:
    """Why a vertex is left out, by the verdict's name, as the tool's
    messages for vector files put it."""
    return {name: vertex for name, _, _, vertex in _common.verdicts()}


def _crs_of(system: str, zone: Optional[int]):
    """The pyproj CRS of a catalogue system: its EPSG code where the code
    alone carries the datum's tie to WGS 84, otherwise the bound CRS PROJ
    builds from the PROJ string with its +towgs84, as the tool writes it
    into a file."""
    from pyproj import CRS

    code, proj = _orvand.srs_for(system, zone)
    return CRS.from_user_input(code) if code else CRS.from_proj4(proj)


def _declared_system(crs) -> str:
    """The catalogue system a GeoDataFrame's CRS names: its EPSG code (or
    the one PROJ finds equivalent but for the name), or the same parameters
    as a system EPSG has no code for. A code of one zone is kept as the
    code, so that the conversion reads the eastings in that zone (UTM zone
    37N is EPSG:32637, its eastings carry no zone number)."""
    if crs is None:
        raise ValueError("the GeoDataFrame has no CRS: give src (see orvand.systems())")
    match = None
    code = crs.to_epsg(min_confidence=70)
    if code is not None:
        match = _orvand.system_for_epsg(code)
    if match is None:
        for s in _orvand.systems():
            if s["kind"] == "projected":
                continue  # the other transverse Mercator families: by their EPSG codes only, as the tool
            zones = range(1, 61) if s["kind"] == "gauss_kruger" else [None]
            for zone in zones:
                epsg, proj = _orvand.srs_for(s["name"], zone)
                if epsg is None and _crs_of(s["name"], zone).equals(crs, ignore_axis_order=True):
                    return s["name"]
        raise ValueError(f"the GeoDataFrame's CRS is {crs.name} ({crs.to_string()}), which is no system of "
                         f"the catalogue: give src (see orvand.systems())")
    return match[0] if match[1] is None else f"EPSG:{code}"


def _mover(src: str, dst: str, options: dict):
    """The function shapely.ops.transform calls for each coordinate
    sequence: x is the longitude (or easting), y the latitude (or northing),
    as GIS files and GeoPandas hold them; a 2D vertex has the height 0."""
    src_kind, dst_kind = _common.system_kind(src), _common.system_kind(dst)

    def move(x, y, z=None) -> Tuple[Any, ...]:
        x = np.asarray(x, dtype=np.float64)
        y = np.asarray(y, dtype=np.float64)
        h = np.zeros_like(x) if z is None else np.asarray(z, dtype=np.float64)
        if src_kind == "geocentric":
            if z is None:
                raise ValueError(f"{src} holds geocentric X, Y, Z: a geometry has two coordinates")
            a, b = x, y
        else:
            a, b = y, x
        # What the tool refuses, refused here too: by the package's own
        # checks of every point (errcheck), in the words of the tool's
        # messages for vector files.
        try:
            ra, rb, rc = (np.asarray(v) for v in _convert(src, dst, a, b, h, **{**options, "errcheck": True}))
        except PointError as e:
            raise ValueError(_vertex_reasons()[e.why]) from None
        if dst_kind == "geocentric":
            return ra, rb, rc
        if z is None:
            return rb, ra
        return rb, ra, rc

    return move


def to_crs(gdf, dst: str, src: Optional[str] = None, **options):
    """Transforms the geometries of GeoDataFrame gdf from system src (a name
    of :func:`orvand.systems`; default: the system gdf's CRS declares, found
    by its EPSG code or its parameters) to dst, and returns a copy with the
    transformed geometries and the CRS of dst (its EPSG code, or the
    definition built from its PROJ string).

    Options are those of :func:`orvand.convert` (method, path, edition,
    zone, from_zone); a projected dst needs zone (or an EPSG code of one
    zone, such as "EPSG:28407"), since a GeoDataFrame holds one CRS. Every
    geometry type keeps its type and its parts (holes, multi parts,
    collections); segments are not densified. A 2D geometry stays 2D
    (its height taken as 0); a geocentric dst makes every geometry 3D.

    Raises ValueError for a CRS that names no catalogue system (give src),
    and for a vertex that cannot be converted, naming its row.
    """
    from shapely.ops import transform

    src = _common.system_name(src) if src is not None else _declared_system(gdf.crs)
    dst = _common.system_name(dst)
    zone = options.get("zone")
    if _common.system_kind(dst) in ("gauss_kruger", "projected"):
        if zone is None:
            zone = _orvand.resolve(dst)["zone"]
        if zone is None:
            raise ValueError(f"a GeoDataFrame holds one zone of {dst}: give zone=N")
    crs = _crs_of(dst, zone)
    move = _mover(src, dst, options)
    geometries = []
    for index, geometry in zip(gdf.index, gdf.geometry):
        if geometry is None or geometry.is_empty:
            geometries.append(geometry)
            continue
        try:
            geometries.append(transform(move, geometry))
        except ValueError as e:
            raise ValueError(f"row {index!r}: {e}") from None
    result = gdf.copy()
    result = result.set_geometry(gdf.geometry.__class__(geometries, index=gdf.index, crs=crs))
    return result.set_crs(crs, allow_override=True)
