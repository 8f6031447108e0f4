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

GEODESIC_ELLIPSOIDS = ["wgs84", "krassovsky", "grs80", "pz90"]


@pytest.fixture(scope="module")
def line_ends():
    rng = np.random.default_rng(2)
    lat1, lon1 = rng.uniform(-80, 80, N), rng.uniform(-180, 180, N)
    lat2, lon2 = rng.uniform(-80, 80, N), rng.uniform(-180, 180, N)
    # Lines up to 15000 km: nearly antipodal pairs, where Vincenty's
    # iteration may not settle, are the business of the NaN tests.
    keep = Geod(ellps="WGS84").inv(lon1, lat1, lon2, lat2)[2] < 1.5e7
    return lat1[keep], lon1[keep], lat2[keep], lon2[keep]


def geod(name):
    e = ellipsoid(name)
    return Geod(a=e["a"], f=e["f"])


@pytest.mark.parametrize("name", GEODESIC_ELLIPSOIDS)
def test_geodesic_inverse_distance(name, line_ends):
    lat1, lon1, lat2, lon2 = line_ends
    s12, azi1, azi2 = orvand.inverse(lat1, lon1, lat2, lon2, ellipsoid=name)
    az12, az21, dist = geod(name).inv(lon1, lat1, lon2, lat2)
    assert np.max(np.abs(s12 - dist)) < 0.1 * MM
    # The azimuths are the library's single-pass ones (within 4e-4 degree
    # for lines up to 10000 km, by its header); compared on the circle.
    assert np.max(np.abs((azi1 - az12 + 180) % 360 - 180)) < 4e-4
    assert np.max(np.abs((azi2 - az21 + 180) % 360 - 180)) < 4e-4


@pytest.mark.parametrize("name", GEODESIC_ELLIPSOIDS)
def test_geodesic_direct(name, line_ends):
    lat1, lon1, lat2, lon2 = line_ends
    az12, _, dist = geod(name).inv(lon1, lat1, lon2, lat2)
    end_lat, end_lon, azi2 = orvand.direct(lat1, lon1, az12, dist, ellipsoid=name)
    plon, plat, paz21 = geod(name).fwd(lon1, lat1, az12, dist)
    miss = geod(name).inv(end_lon, end_lat, plon, plat)[2]
    assert np.max(miss) < 0.1 * MM
    # Reverse azimuth: azimuth at the end plus 180, the back azimuth.
    assert np.max(np.abs((azi2 - paz21 + 180) % 360 - 180)) < 1e-8


# ---- Geocentric coordinates and datum conversions ----------------------------


def datum_ellipsoid(datum):
    system = next(s for s in orvand.systems() if s["datum"] == datum and s["kind"] == "geodetic")
    row = system["ellipsoid"]
    e = next(e for e in orvand.ellipsoids() if e["row"] == row)
    return f"+a={e['a']!r} +rf={1 / e['f']!r}"


def helmert_step(step):
    p = step["parameters"]
    sign = -1.0 if step["reverse"] else 1.0  # a reversed set: all seven negated
    convention = step.get("convention", "coordinate_frame")
    return (
        f"+step +proj=helmert +x={sign * p['dx']!r} +y={sign * p['dy']!r} +z={sign * p['dz']!r} "
        f"+rx={sign * p['wx']!r} +ry={sign * p['wy']!r} +rz={sign * p['wz']!r} +s={sign * p['m'] * 1e6!r} "
        f"+convention={convention}"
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


@pytest.fixture(scope="module")
def surface_points():
    rng = np.random.default_rng(3)
    return rng.uniform(40, 75, N), rng.uniform(20, 180, N), rng.uniform(-200, 3000, N)


@pytest.mark.parametrize("src, dst", geodetic_pairs())
def test_rigorous_conversion_is_projs_helmert_pipeline(src, dst, surface_points):
    lat, lon, h = surface_points
    r_lat, r_lon, r_h = orvand.convert(src, dst, lat, lon, h, method="rigorous")
    p_lat, p_lon, p_h = proj_pipeline(src, dst).transform(lat, lon, h)
    assert np.max(ground_error(r_lat, r_lon, p_lat, p_lon)) < 0.1 * MM
    assert np.max(np.abs(r_h - p_h)) < 0.1 * MM


GEOCENTRIC = [(s["name"], s["datum"]) for s in orvand.systems() if s["kind"] == "geocentric"]


@pytest.mark.parametrize("xyz, datum", GEOCENTRIC)
def test_geodetic_to_geocentric_is_projs_cart(xyz, datum, surface_points):
    lat, lon, h = surface_points
    geodetic = next(s["name"] for s in orvand.systems() if s["datum"] == datum and s["kind"] == "geodetic")
    x, y, z = orvand.convert(geodetic, xyz, lat, lon, h)
    cart = Transformer.from_pipeline(
        "+proj=pipeline +step +proj=axisswap +order=2,1 +step +proj=unitconvert +xy_in=deg +xy_out=rad "
        f"+step +proj=cart {datum_ellipsoid(datum)}"
    )
    px, py, pz = cart.transform(lat, lon, h)
    assert np.max(np.sqrt((x - px) ** 2 + (y - py) ** 2 + (z - pz) ** 2)) < 0.1 * MM
