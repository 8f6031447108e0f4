"""Karney's geodesics of the package (inverse, direct, waypoints,
polygon_area) against pyproj's Geod, which computes them with GeographicLib's
C port of the same algorithms; method="vincenty" against the library's C
functions; and the package against the command-line tool, bit for bit.

Tolerances: distances and positions 15 nm, azimuths 1e-12 degree, areas
0.1 m^2 + 1e-12 of the area."""

import subprocess

import numpy as np
import pytest

import orvand
from conftest import tool_path

pyproj = pytest.importorskip("pyproj")

NM15 = 15e-9
AZIMUTH = 1e-12
WGS84 = pyproj.Geod(ellps="WGS84")


def direction_difference(a, b):
    return np.abs(np.remainder(np.asarray(a) - np.asarray(b) + 180, 360) - 180)


def lines(rng, n=4000):
    """Any two points, short lines, nearly antipodal pairs, poles and the
    equator: a quarter each."""
    lat1, lon1 = rng.uniform(-90, 90, n), rng.uniform(-180, 180, n)
    lat2, lon2 = rng.uniform(-90, 90, n), rng.uniform(-180, 180, n)
    q = n // 4
    lat2[q:2 * q] = np.clip(lat1[q:2 * q] + rng.uniform(-0.5, 0.5, q), -90, 90)
    lon2[q:2 * q] = lon1[q:2 * q] + rng.uniform(-0.5, 0.5, q)
    lat2[2 * q:3 * q] = np.clip(-lat1[2 * q:3 * q] + rng.uniform(-1, 1, q), -90, 90)
    lon2[2 * q:3 * q] = lon1[2 * q:3 * q] + 180 + rng.uniform(-1, 1, q)
    lat1[3 * q:] = rng.choice([90.0, -90.0, 0.0, 89.9999999], n - 3 * q)
    return lat1, lon1, lat2, lon2


HARD = np.array([
    [0, 0, 0, 180], [0, 0, 0, 179.5], [0.5, 0, -0.5, 179.7], [30, 0, -30, 179.9], [0.07476, 0, -0.07476, 180],
    [89.99, 0, -89.99, 179.99], [20.001, 0, 20.001, 0], [90, 0, -90, 0], [10, 20, 50, 20], [0, 0, 0, 1e-11],
    [-41.316666666666667, 174.81666666666667, 40.966666666666667, -5.5], [55.75, 37.62, 55.750000000005, 37.62],
])


def test_inverse_agrees_with_pyproj(rng):
    lat1, lon1, lat2, lon2 = lines(rng)
    lat1, lon1 = np.concatenate([lat1, HARD[:, 0]]), np.concatenate([lon1, HARD[:, 1]])
    lat2, lon2 = np.concatenate([lat2, HARD[:, 2]]), np.concatenate([lon2, HARD[:, 3]])
    s12, azi1, azi2 = orvand.inverse(lat1, lon1, lat2, lon2)
    faz, baz, dist = WGS84.inv(lon1, lat1, lon2, lat2)
    assert np.all(np.isfinite(s12)) and np.all(np.isfinite(azi1)) and np.all(np.isfinite(azi2))
    assert np.max(np.abs(s12 - dist)) <= NM15
    assert np.max(direction_difference(azi1, faz)) <= AZIMUTH
    # pyproj's back azimuth is the azimuth at point 2 plus 180.
    assert np.max(direction_difference(azi2, np.asarray(baz) + 180)) <= AZIMUTH
    assert np.all((azi1 >= 0) & (azi1 < 360)) and np.all((azi2 >= 0) & (azi2 < 360))


def test_direct_agrees_with_pyproj(rng):
    n = 4000
    lat1, lon1, azi1 = rng.uniform(-90, 90, n), rng.uniform(-180, 180, n), rng.uniform(-180, 180, n)
    s12 = rng.uniform(-2e7, 2e7, n)
    lat2, lon2, azi2 = orvand.direct(lat1, lon1, azi1, s12)
    lon_p, lat_p, baz = WGS84.fwd(lon1, lat1, azi1, s12)
    metres_per_degree = 6378137 * np.pi / 180
    assert np.max(np.abs(lat2 - lat_p)) * metres_per_degree <= NM15
    east = direction_difference(lon2, lon_p) * metres_per_degree * np.cos(np.radians(lat_p))
    assert np.max(east) <= NM15
    away_from_poles = np.abs(lat_p) < 89.9
    assert np.max(direction_difference(azi2, np.asarray(baz) + 180)[away_from_poles]) <= AZIMUTH
    assert np.all(np.abs(lon2) <= 180)


def test_vincenty_keeps_the_c_functions_numbers(rng):
    lat1, lon1, lat2, lon2 = lines(rng, 400)
    s12, azi1, azi2 = orvand.inverse(lat1, lon1, lat2, lon2, "krassovsky", method="vincenty")
    row = 17
    expected = [orvand.c.calc_vincent_distance(lat1, lon1, lat2, lon2, row),
                orvand.c.calc_vincent_inial_bearing(lat1, lon1, lat2, lon2, row),
                orvand.c.calc_vincent_reverse_bearing(lat1, lon1, lat2, lon2, row)]
    # Where the iteration settles, the C functions' numbers bit for bit;
    # where it does not, no half answer: every result is NaN (the C
    # functions give azimuths beside the NaN distance).
    settled = np.isfinite(expected[0])
    for got, want in zip((s12, azi1, azi2), expected):
        assert np.array_equal(got[settled], want[settled])
        assert np.all(np.isnan(got[~settled]))
    lat, lon, azi = orvand.direct(lat1, lon1, azi1, 1e6, "krassovsky", method="vincenty")
    assert np.array_equal(lat, orvand.c.calc_vincent_reverse_latitude(lat1, lon1, azi1, 1e6, row), equal_nan=True)
    assert np.array_equal(lon, orvand.c.calc_vincent_reverse_longitude(lat1, lon1, azi1, 1e6, row), equal_nan=True)
    assert np.array_equal(azi, orvand.c.calc_vincent_reverse_azimuth(lat1, lon1, azi1, 1e6, row), equal_nan=True)


def test_waypoints_agree_with_pyproj():
    lat, lon, azi, s = orvand.waypoints(55.75, 37.62, 43.12, 131.9, count=7)
    assert lat.shape == (7,)
    _, _, total = WGS84.inv(37.62, 55.75, 131.9, 43.12)
    assert abs(s[-1] - total) <= NM15 and s[0] == 0
    # pyproj's npts gives the interior points.
    inner = np.array(WGS84.npts(37.62, 55.75, 131.9, 43.12, 5))
    metres_per_degree = 6378137 * np.pi / 180
    assert np.max(np.abs(lat[1:-1] - inner[:, 1])) * metres_per_degree <= NM15
    assert np.max(direction_difference(lon[1:-1], inner[:, 0])) * metres_per_degree <= NM15
    # Each waypoint's azimuth is that of the line from there to the end.
    faz, _, _ = WGS84.inv(lon[:-1], lat[:-1], np.full(6, 131.9), np.full(6, 43.12))
    assert np.max(direction_difference(azi[:-1], faz)) <= 1e-9


def test_waypoints_by_step_and_broadcast():
    lat, lon, azi, s = orvand.waypoints(55.75, 37.62, 55.76, 37.63, step=500)
    assert list(s[:-1]) == [0.0, 500.0, 1000.0] and 1000 < s[-1] < 1500
    assert lat[-1] == pytest.approx(55.76, abs=1e-12) and lon[-1] == pytest.approx(37.63, abs=1e-12)
    # Lines broadcast; the waypoints are the last axis.
    lat, lon, azi, s = orvand.waypoints(np.array([[0.0], [10.0]]), 0, [10, 20, 30], 30, count=4)
    assert lat.shape == (2, 3, 4)
    one = orvand.waypoints(10.0, 0, 20, 30, count=4)
    assert np.array_equal(lat[1, 1], one[0]) and np.array_equal(s[1, 1], one[3])


def parcel(lat0, lon0, metres):
    dlat = metres / 111320
    dlon = metres / (111320 * np.cos(np.radians(lat0)))
    return [lat0, lat0, lat0 + dlat, lat0 + dlat], [lon0, lon0 + dlon, lon0 + dlon, lon0]


POLYGONS = [
    parcel(55.75, 37.62, 10),
    parcel(-33.9, 18.4, 300),
    ([10, 11, 11], [10, 10, 11]),  # clockwise
    ([69.7, 77.7, 73.0, 70.5, 66.0, 59.0, 43.2, 53.5, 49.0, 46.0, 56.0, 68.9],
     [30.8, 104.3, 128.0, 160.0, -169.7, 163.0, 131.9, 124.0, 87.3, 48.6, 28.0, 28.9]),
    ([80, 80, 80, 80], [0, 90, 180, 270]),  # round the north pole
    ([-70, -70, -70], [0, 120, 240]),  # round the south pole
]


def test_polygon_area_agrees_with_pyproj():
    areas, perimeters = orvand.polygon_area([np.asarray(p[0], float) for p in POLYGONS],
                                            [np.asarray(p[1], float) for p in POLYGONS])
    assert areas.shape == (len(POLYGONS),)
    for (lat, lon), area, perimeter in zip(POLYGONS, areas, perimeters):
        want_area, want_perimeter = WGS84.polygon_area_perimeter(lon, lat)
        assert abs(area - want_area) <= 0.1 + 1e-12 * abs(want_area)
        assert abs(perimeter - want_perimeter) <= NM15 * len(lat)
    # One polygon gives Python floats, the same numbers.
    one = orvand.polygon_area(*POLYGONS[0])
    assert isinstance(one[0], float) and one == (areas[0], perimeters[0])
    assert 99 < one[0] < 101  # a 10 m x 10 m parcel


def run_tool(arguments, text):
    done = subprocess.run([tool_path(), *arguments, "--precision", "shortest"], input=text, capture_output=True,
                          text=True, timeout=60)
    assert done.returncode == 0, done.stderr
    return np.array([[float(f) for f in line.split()] for line in done.stdout.splitlines() if line.strip()])


def test_the_tool_gives_the_same_numbers():
    text = "".join(" ".join(repr(float(v)) for v in row) + "\n" for row in HARD)
    assert np.array_equal(run_tool(["inverse"], text), np.column_stack(orvand.inverse(*HARD.T)))
    line = run_tool(["line", "--count", "5"], "55.75 37.62 43.12 131.9\n")
    assert np.array_equal(line, np.column_stack(orvand.waypoints(55.75, 37.62, 43.12, 131.9, count=5)))
    text = "\n".join("".join(f"{a!r} {o!r}\n" for a, o in zip(*p)) for p in POLYGONS)
    tool = run_tool(["area"], text)
    areas, perimeters = orvand.polygon_area([np.asarray(p[0], float) for p in POLYGONS],
                                            [np.asarray(p[1], float) for p in POLYGONS])
    assert np.array_equal(tool[:, 1], perimeters) and np.array_equal(tool[:, 2], areas)


@pytest.mark.parametrize("call, error", [
    (lambda: orvand.inverse(0, 0, 1, 1, method="andoyer"), ValueError),
    (lambda: orvand.direct(0, 0, 1, 1, method=1), TypeError),
    (lambda: orvand.waypoints(0, 0, 1, 1), TypeError),
    (lambda: orvand.waypoints(0, 0, 1, 1, count=1), ValueError),
    (lambda: orvand.waypoints(0, 0, 1, 1, count=2.5), TypeError),
    (lambda: orvand.waypoints([0, 1], 0, 1, 1, step=100), ValueError),
    (lambda: orvand.waypoints(0, 0, 1, 1, step=-5), ValueError),
    (lambda: orvand.polygon_area([[0, 1, 1]], [[0, 0]]), ValueError),
    (lambda: orvand.polygon_area([0, 1, 1], [0, 0, 1], "nowhere"), ValueError),
])
def test_errors(call, error):
    with pytest.raises(error):
        call()
