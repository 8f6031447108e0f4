"""orvand against PROJ (pyproj), the field's reference, on a few hundred
points per kind of conversion, with the same parameters on both sides.

Distances on the ground are measured in metres: angular differences are
turned into metres on the ellipsoid's radius, so that every tolerance is a
length (0.1 mm unless a row says why not).
"""

import numpy as np
import pytest
from pyproj import Geod, Transformer

import orvand

MM = 1e-3
N = 300
EARTH_RADIUS = 6378137.0


def ground_error(lat, lon, lat_ref, lon_ref):
    """Horizontal separation of two points given in degrees, metres
    (small separations: a local plane)."""
    dn = np.radians(lat - lat_ref) * EARTH_RADIUS
    de = np.radians(lon - lon_ref) * EARTH_RADIUS * np.cos(np.radians(lat_ref))
    return np.hypot(dn, de)


def ellipsoid(name):
    return next(e for e in orvand.ellipsoids() if e["name"].lower() == name.lower())


def proj_ellipsoid(name):
    e = ellipsoid(name)
    return f"+a={e['a']!r} +rf={1 / e['f']!r}"


# ---- Gauss-Kruger against transverse Mercator -------------------------------


def tmerc(zone):
    # lat, lon (degrees) -> x northing, y easting with the zone prefix
    return Transformer.from_pipeline(
        "+proj=pipeline +step +proj=axisswap +order=2,1 +step +proj=unitconvert +xy_in=deg +xy_out=rad "
        f"+step +proj=tmerc +lat_0=0 +lon_0={6 * zone - 3} +k=1 +x_0={zone * 1000000 + 500000} +y_0=0 "
        f"{proj_ellipsoid('krassovsky')} +step +proj=axisswap +order=2,1"
    )


@pytest.fixture(scope="module")
def zone_points():
    rng = np.random.default_rng(1)
    zone = rng.integers(4, 33, N)
    lat = rng.uniform(40, 75, N)
    lon = 6 * zone - 3 + rng.uniform(-3, 3, N)
    return zone, lat, lon


def by_zone(zone, function):
    out = None
    for z in np.unique(zone):
        sel = zone == z
        values = function(int(z), sel)
        if out is None:
            out = [np.empty(len(zone)) for _ in values]
        for o, v in zip(out, values):
            o[sel] = v
    return out


def test_gauss_kruger_forward_is_transverse_mercator(zone_points):
    zone, lat, lon = zone_points
    x, y = orvand.gk_forward(lat, lon)
    px, py = by_zone(zone, lambda z, s: tmerc(z).transform(lat[s], lon[s]))
    assert np.max(np.hypot(x - px, y - py)) < 0.1 * MM


def test_gauss_kruger_into_a_neighbouring_zone(zone_points):
    # Forced one zone east: up to 9 degrees from that zone's meridian... the
    # series hold 0.1 mm up to 5 degrees, so points within 2 degrees of the
    # boundary (3 to 5 degrees from the neighbour's meridian).
    zone, lat, _ = zone_points
    lon = 6 * zone + np.linspace(-2, 0, len(zone))
    x, y = orvand.gk_forward(lat, lon, zone=zone + 1)
    px, py = by_zone(zone + 1, lambda z, s: tmerc(z).transform(lat[s], lon[s]))
    assert np.max(np.hypot(x - px, y - py)) < 0.1 * MM


def test_gauss_kruger_inverse_is_transverse_mercator(zone_points):
    zone, lat, lon = zone_points
    px, py = by_zone(zone, lambda z, s: tmerc(z).transform(lat[s], lon[s]))
    back_lat, back_lon = orvand.gk_inverse(px, py)
    # The library's inverse series hold 0.5 mm on the ground (its header):
    # the bound tested here, with the largest error printed.
    error = ground_error(back_lat, back_lon, lat, lon)
    assert np.max(error) < 0.5 * MM, np.max(error)


# ---- Geodesics against GeographicLib's algorithms in PROJ -------------------

# Row 23 (PZ-90) is left out: the table's semi-minor axis disagrees with its
# flattening by 18.5 m, and the library's Vincenty takes both, so no
# ellipsoid of PROJ has the same parameters.
GEODESIC_ELLIPSOIDS = ["wgs84", "krassovsky", "grs80", "international1924"]


@pytest.fixture(scope="module")
def line_ends():
    # Lines of up to 2000 km in every direction from anywhere between 80 S
    # and 80 N. (Longer lines leave more than 0.1 mm between Vincenty's
    # series and the exact geodesic: 0.17 mm at 10000 km on WGS 84, measured.)
    rng = np.random.default_rng(2)
    lat1, lon1 = rng.uniform(-80, 80, N), rng.uniform(-180, 180, N)
    lon2, lat2, _ = Geod(ellps="WGS84").fwd(lon1, lat1, rng.uniform(0, 360, N), rng.uniform(0, 2e6, N))
    return lat1, lon1, lat2, lon2


def geod(name):
    e = ellipsoid(name)
    return Geod(a=e["a"], f=e["f"])


@pytest.mark.parametrize("name", GEODESIC_ELLIPSOIDS)
def test_geodesic_inverse_distance(name, line_ends):
    lat1, lon1, lat2, lon2 = line_ends
    s12, azi1, azi2 = orvand.inverse(lat1, lon1, lat2, lon2, ellipsoid=name, method="vincenty")
    az12, az21, dist = geod(name).inv(lon1, lat1, lon2, lat2)
    assert np.max(np.abs(s12 - dist)) < 0.1 * MM
    # Vincenty's method (Karney's, the default, is held to GeographicLib in
    # test_geodesics.py): the azimuths are the library's single-pass ones
    # (within 4e-4 degree for lines up to 10000 km, by its header); compared
    # on the circle.
    assert np.max(np.abs((azi1 - az12 + 180) % 360 - 180)) < 4e-4
    assert np.max(np.abs((azi2 - az21 + 180) % 360 - 180)) < 4e-4


@pytest.mark.parametrize("name", GEODESIC_ELLIPSOIDS)
def test_geodesic_direct(name, line_ends):
    lat1, lon1, lat2, lon2 = line_ends
    az12, _, dist = geod(name).inv(lon1, lat1, lon2, lat2)
    end_lat, end_lon, azi2 = orvand.direct(lat1, lon1, az12, dist, ellipsoid=name, method="vincenty")
    plon, plat, paz21 = geod(name).fwd(lon1, lat1, az12, dist)
    miss = geod(name).inv(end_lon, end_lat, plon, plat)[2]
    assert np.max(miss) < 0.1 * MM
    # Reverse azimuth: azimuth at the end plus 180, the back azimuth.
    assert np.max(np.abs((azi2 - paz21 + 180) % 360 - 180)) < 1e-8


# ---- Geocentric coordinates and datum conversions ----------------------------


def datum_ellipsoid(datum):
    e = next(s for s in orvand.systems() if s["datum"] == datum and s["kind"] == "geodetic")
    return f"+a={e['a']!r} +rf={1 / e['f']!r}"


def helmert_step(step):
    # A reversed set: PROJ's inverse step (its transposed rotation matrix is
    # within 0.06 mm of the exact inverse that the rigorous method takes, in
    # the sets' area of use; the differential formulas negate the seven).
    p = step["parameters"]
    inverse = "+inv " if step["reverse"] else ""
    return (
        f"+step {inverse}+proj=helmert +x={p['dx']!r} +y={p['dy']!r} +z={p['dz']!r} "
        f"+rx={p['wx']!r} +ry={p['wy']!r} +rz={p['wz']!r} +s={p['m'] * 1e6!r} "
        f"+convention={step['convention']}"
    )


def proj_pipeline(src, dst, path=0):
    """PROJ's cart / helmert / inverse cart pipeline with the parameters of
    orvand's path from src to dst (geodetic systems, lat lon h in degrees)."""
    info = {s["name"]: s for s in orvand.systems()}
    steps = orvand.paths(src, dst)[path]["steps"]
    text = (
        "+proj=pipeline +step +proj=axisswap +order=2,1 +step +proj=unitconvert +xy_in=deg +xy_out=rad "
        f"+step +proj=cart {datum_ellipsoid(info[src]['datum'])} "
    )
    text += " ".join(helmert_step(s) for s in steps)
    text += (
        f" +step +inv +proj=cart {datum_ellipsoid(info[dst]['datum'])} "
        "+step +proj=unitconvert +xy_in=rad +xy_out=deg +step +proj=axisswap +order=2,1"
    )
    return Transformer.from_pipeline(text)


def geodetic_pairs():
    names = [s["name"] for s in orvand.systems() if s["kind"] == "geodetic"]
    return [(a, b) for a in names for b in names if a != b and orvand.paths(a, b)[0]["steps"]]


# How close each method comes to PROJ's pipeline with the same sets,
# horizontally and in height, metres. The differential formulas linearise
# the rigorous transformation and stay within 12 mm and 2.5 mm of it for one
# GOST R 51794-2001 set (the library's header), 3.4 mm in height over the two
# 2008 sets SK-42 -> WGS 84 -> SK-95 of the default path; a rotation with a
# flipped sign or a wrong unit moves a point by metres, so both bounds catch
# it.
METHOD_TOLERANCE = {"rigorous": (0.1 * MM, 0.1 * MM), "differential": (12 * MM, 4 * MM)}


@pytest.fixture(scope="module")
def surface_points():
    rng = np.random.default_rng(3)
    return rng.uniform(40, 75, N), rng.uniform(20, 180, N), rng.uniform(-200, 3000, N)


@pytest.mark.parametrize("method", orvand.methods())
@pytest.mark.parametrize("src, dst", geodetic_pairs())
def test_conversion_is_projs_helmert_pipeline(src, dst, method, surface_points):
    lat, lon, h = surface_points
    r_lat, r_lon, r_h = orvand.convert(src, dst, lat, lon, h, method=method)
    p_lat, p_lon, p_h = proj_pipeline(src, dst).transform(lat, lon, h)
    horizontal, vertical = METHOD_TOLERANCE[method]
    assert np.max(ground_error(r_lat, r_lon, p_lat, p_lon)) < horizontal
    assert np.max(np.abs(r_h - p_h)) < vertical


def cart(datum):
    """PROJ's geodetic (lat, lon in degrees, h) to geocentric on the datum's ellipsoid."""
    return Transformer.from_pipeline(
        "+proj=pipeline +step +proj=axisswap +order=2,1 +step +proj=unitconvert +xy_in=deg +xy_out=rad "
        f"+step +proj=cart {datum_ellipsoid(datum)}"
    )


GEOCENTRIC = [(s["name"], s["datum"]) for s in orvand.systems() if s["kind"] == "geocentric"]


@pytest.mark.parametrize("xyz, datum", GEOCENTRIC)
def test_geodetic_to_geocentric_is_projs_cart(xyz, datum, surface_points):
    lat, lon, h = surface_points
    geodetic = next(s["name"] for s in orvand.systems() if s["datum"] == datum and s["kind"] == "geodetic")
    x, y, z = orvand.convert(geodetic, xyz, lat, lon, h)
    px, py, pz = cart(datum).transform(lat, lon, h)
    assert np.max(np.sqrt((x - px) ** 2 + (y - py) ** 2 + (z - pz) ** 2)) < 0.1 * MM


@pytest.mark.parametrize("xyz, datum", GEOCENTRIC)
def test_geocentric_to_geodetic_is_projs_inverse_cart(xyz, datum, surface_points):
    lat, lon, h = surface_points
    geodetic = next(s["name"] for s in orvand.systems() if s["datum"] == datum and s["kind"] == "geodetic")
    x, y, z = cart(datum).transform(lat, lon, h)
    r_lat, r_lon, r_h = orvand.convert(xyz, geodetic, x, y, z)
    # The library's GOST R 51794-2001 iteration stops at 0.0001 second of
    # arc in latitude (3.1 mm); the height holds to 0.1 mm.
    assert np.max(ground_error(r_lat, r_lon, lat, lon)) < 3.1 * MM
    assert np.max(np.abs(r_h - h)) < 0.1 * MM
