"""orvand.Transformer against pyproj's Transformer on the same operations,
called the same way: axis order (always_xy), direction, inplace,
itransform and errcheck.

The operations: SK-42 to its Gauss-Kruger zone 7 (EPSG:4284 to
EPSG:28407, which pyproj resolves to PROJ's tmerc of that zone: orvand's
GOST series are within 0.1 mm of it there) and SK-42 to WGS 84 by
orvand's own path, GOST R 51794-2008 (EPSG 5044), given to pyproj as the
PROJ pipeline of that set (cart, helmert, inverse cart: the rigorous
method, exact on both sides up to round-off). And a source whose eastings
carry no zone number, UTM zone 37N named by its EPSG code 32637, to WGS 84
(EPSG:4326): the zone comes from the code, on the way back too. EPSG gives
32637 easting first, orvand's projected systems northing first, so that
one is compared with always_xy=True only, where both take x, y. And a
transverse Mercator without a datum tie from its own geographic system,
on the ellipsoid's own datum as PROJ takes two such strings."""

import itertools

import numpy as np
import pyproj
import pytest

import orvand

RNG = np.random.default_rng(31)
N = 500
LAT = RNG.uniform(42, 70, N)
LON = RNG.uniform(36.5, 41.5, N)  # zone 7
H = RNG.uniform(-100, 3000, N)
NORTHING = RNG.uniform(4.7e6, 7.7e6, N)  # UTM zone 37N, 42 to 69 degrees north
EASTING = RNG.uniform(380e3, 620e3, N)


def ellipsoid_of(system):
    row = next(s["ellipsoid"] for s in orvand.systems() if s["name"] == system)
    e = next(e for e in orvand.ellipsoids() if e["row"] == row)
    return f"+a={e['a']!r} +rf={1 / e['f']!r}"


def datum_pipeline(lat_first):
    """PROJ's pipeline of orvand's path from SK-42 to WGS 84."""
    steps = []
    for step in orvand.paths("SK42", "WGS84")[0]["steps"]:
        p, sign = step["parameters"], (-1.0 if step["reverse"] else 1.0)
        steps.append(f"+step +proj=helmert +x={sign * p['dx']!r} +y={sign * p['dy']!r} +z={sign * p['dz']!r} "
                     f"+rx={sign * p['wx']!r} +ry={sign * p['wy']!r} +rz={sign * p['wz']!r} "
                     f"+s={sign * p['m'] * 1e6!r} +convention={step['convention']}")
    swap = "+step +proj=axisswap +order=2,1 " if lat_first else ""
    return pyproj.Transformer.from_pipeline(
        f"+proj=pipeline {swap}+step +proj=unitconvert +xy_in=deg +xy_out=rad "
        f"+step +proj=cart {ellipsoid_of('SK42')} " + " ".join(steps) +
        f" +step +inv +proj=cart {ellipsoid_of('WGS84')} +step +proj=unitconvert +xy_in=rad +xy_out=deg {swap}")


# Each operation: orvand's Transformer, pyproj's, the source points in each
# axis order, the tolerances of the results (forward, inverse) per
# coordinate.
OPERATIONS = {
    "tmerc zone 7": dict(
        orvand=lambda xy: orvand.Transformer("SK42", "SK42-GK", zone=7, always_xy=xy),
        pyproj=lambda xy: pyproj.Transformer.from_crs("EPSG:4284", "EPSG:28407", always_xy=xy),
        # metres; degrees (5e-9 degree is 0.5 mm: the GOST inverse series)
        dims=2, forward=(1e-4, 1e-4), inverse=(5e-9, 5e-9)),
    "SK-42 -> WGS 84": dict(
        orvand=lambda xy: orvand.Transformer("SK42", "WGS84", always_xy=xy),
        pyproj=lambda xy: datum_pipeline(lat_first=not xy),
        dims=3, forward=(1e-10, 1e-10, 1e-5), inverse=(1e-9, 1e-9, 1e-4)),  # degrees, metres
    "UTM 37N -> WGS 84": dict(
        orvand=lambda xy: orvand.Transformer("EPSG:32637", "WGS84", always_xy=xy),
        pyproj=lambda xy: pyproj.Transformer.from_crs("EPSG:32637", "EPSG:4326", always_xy=xy),
        # Krueger's series on both sides: degrees (1e-11 is about 1 micrometre); metres
        dims=2, forward=(1e-11, 1e-11), inverse=(1e-6, 1e-6), points=(NORTHING, EASTING), xy_only=True),
    # Without a datum tie, on the ellipsoid's own datum as PROJ takes it
    # (was refused: no path between the two strings).
    "untied longlat -> tmerc": dict(
        orvand=lambda xy: orvand.Transformer("+proj=longlat +ellps=krass", "+proj=tmerc +lon_0=37 +ellps=krass",
                                             always_xy=xy),
        pyproj=lambda xy: pyproj.Transformer.from_crs("+proj=longlat +ellps=krass",
                                                      "+proj=tmerc +lon_0=37 +ellps=krass", always_xy=xy),
        dims=2, forward=(1e-4, 1e-4), inverse=(1e-9, 1e-9), xy_only=True),
}


def sources(operation, always_xy, direction):
    """The points an operation reads in the direction, in the axis order."""
    own = OPERATIONS[operation].get("points", (LAT, LON, H))
    points = [p.copy() for p in own][: OPERATIONS[operation]["dims"]]
    if always_xy:
        points[0], points[1] = points[1], points[0]
    if direction == "inverse":  # the targets of the forward operation, as pyproj gives them
        points = list(OPERATIONS[operation]["pyproj"](always_xy).transform(*points))
    return points


CASES = [c for c in itertools.product(OPERATIONS, (False, True), ("forward", "inverse"),
                                     ("transform", "inplace", "itransform"))
         if c[1] or not OPERATIONS[c[0]].get("xy_only")]


@pytest.mark.parametrize("operation, always_xy, direction, mode", CASES, ids=["-".join(map(str, c)) for c in CASES])
def test_as_pyproj_transforms(operation, always_xy, direction, mode):
    op = OPERATIONS[operation]
    ours, theirs = op["orvand"](always_xy), op["pyproj"](always_xy)
    pyproj_direction = pyproj.enums.TransformDirection.INVERSE if direction == "inverse" else "FORWARD"
    points = sources(operation, always_xy, direction)
    expected = theirs.transform(*points, direction=pyproj_direction)
    if mode == "transform":
        got = ours.transform(*points, direction=direction)
    elif mode == "inplace":
        arrays = [p.copy() for p in points]
        got = ours.transform(*arrays, direction=direction, inplace=True)
        assert all(g is a for g, a in zip(got, arrays)), "the caller's own arrays come back"
    else:
        rows = list(ours.itransform(zip(*points), direction=direction))
        assert rows == list(ours.itransform(zip(*points), direction=pyproj_direction))
        assert len(rows) == N and all(len(r) == op["dims"] for r in rows)
        got = [np.array(c) for c in zip(*rows)]
        assert np.allclose(np.array(list(theirs.itransform(zip(*points), direction=pyproj_direction))).T,
                           expected, rtol=0, atol=0)
    assert len(got) == len(expected)
    tolerances = op[direction]
    if always_xy:
        tolerances = (tolerances[1], tolerances[0]) + tuple(tolerances[2:])
    for k, (g, e, tolerance) in enumerate(zip(got, expected, tolerances)):
        assert np.max(np.abs(np.asarray(g) - e)) <= tolerance, f"coordinate {k}"


ERRCHECK_CASES = [
    ("tmerc zone 7", False),
    ("tmerc zone 7", True),
]


@pytest.mark.parametrize("operation, always_xy", ERRCHECK_CASES)
def test_errcheck_raises_where_pyproj_does(operation, always_xy):
    op = OPERATIONS[operation]
    points = [np.array([55.75, 95.0]), np.array([37.62, 37.62])]
    if always_xy:
        points.reverse()
    with pytest.raises(pyproj.exceptions.ProjError):
        op["pyproj"](always_xy).transform(*points, errcheck=True)
    with pytest.raises(orvand.PointError) as raised:
        op["orvand"](always_xy).transform(*points, errcheck=True)
    assert raised.value.index == 1 and raised.value.why == "latitude_range"
    # Without errcheck: pyproj gives inf, orvand NaN; both keep the good point.
    ours = op["orvand"](always_xy).transform(*points)
    assert all(np.isfinite(c[0]) and np.isnan(c[1]) for c in ours)


def test_round_trip_and_what_it_says():
    t = orvand.Transformer("SK42-GK", "WGS84", edition="gost2001")
    x, y = orvand.gk_forward(LAT, LON)
    lat, lon, h = t.transform(x, y, 0.0)
    back = t.transform(lat, lon, h, direction="inverse")
    # Within the GOST series' own forward-inverse agreement (0.3 mm here);
    # the datum steps are retraced exactly.
    assert np.max(np.abs(back[0] - x)) < 5e-4 and np.max(np.abs(back[1] - y)) < 5e-4
    exact = orvand.gk_inverse(x, y)
    again = orvand.Transformer("SK42", "WGS84", edition="gost2001").transform(*exact, 0.0)
    assert all(np.array_equal(a, b) for a, b in zip(again, (lat, lon, h)))
    # The inverse retraces the same sets backwards.
    assert t.path == orvand.paths("SK42-GK", "WGS84", edition="gost2001")[0]
    forward = [(s["reference"], s["reverse"]) for s in t.path["steps"]]
    backward = [(s["reference"], not s["reverse"]) for s in t._conversion(True).path["steps"]]
    assert len(forward) == 2 and backward == forward[::-1]
    assert t.description == t.path["description"] and t.description in repr(t)
    assert orvand.Transformer("SK42", "SK42-GK").path["steps"] == []


def test_convert_is_a_transformer():
    t = orvand.Transformer("SK42", "WGS84", method="differential")
    expected = t.transform(LAT, LON, H)
    got = orvand.convert("SK42", "WGS84", LAT, LON, H, method="differential")
    assert all(np.array_equal(g, e) for g, e in zip(got, expected))
    # Two coordinates give two back, as pyproj does; convert gives the height too.
    assert len(t.transform(LAT, LON)) == 2 and len(orvand.convert("SK42", "WGS84", LAT, LON)) == 3
    assert len(orvand.Transformer("SK42", "WGS84-XYZ").transform(LAT, LON)) == 3  # Z is never dropped


BAD_USES = [
    (lambda t, p: t.transform(*p, direction="sideways"), ValueError, "direction"),
    (lambda t, p: t.transform(list(p[0]), p[1], inplace=True), TypeError, "float64 NumPy arrays"),
    (lambda t, p: t.transform(p[0].astype(np.float32), p[1], inplace=True), TypeError, "float32"),
    (lambda t, p: t.transform(*p, out=(np.empty(N),)), TypeError, "tuple of 3"),
    (lambda t, p: t.transform(*p, out=(np.empty(N), np.empty(N), np.empty(3))), ValueError, "shape"),
    (lambda t, p: list(t.itransform([(1.0, 2.0), (1.0, 2.0, 3.0)])), ValueError, "coordinates"),
    (lambda t, p: orvand.Transformer("SK42", "Mars"), ValueError, "unknown system \"Mars\""),
    (lambda t, p: orvand.Transformer("SK42", "WGS84", method="exact"), ValueError, "unknown method"),
]


@pytest.mark.parametrize("call, error, words", BAD_USES, ids=[b[2] for b in BAD_USES])
def test_bad_uses_raise_clear_errors(call, error, words):
    with pytest.raises(error, match=words):
        call(orvand.Transformer("SK42", "WGS84"), (LAT.copy(), LON.copy()))


def test_an_msk_zone_family_takes_each_points_own_zone(tmp_path):
    """A systems file's MSK-50 zones 1 and 2 as one family, declared with
    zone 1's string: in a mixed list each point is pyproj's with its own
    zone's string, forward by its longitude and back by its easting's
    million (zone 1's string alone put zone 2's points 800 km away)."""
    tie = "+ellps=krass +towgs84=23.57,-140.95,-79.8,0,0.35,0.79,-0.22"
    zone = {n: f"+proj=tmerc +lat_0=0 +lon_0={lon0} +k=1 +x_0={n}250000 +y_0=-5712900.566 {tie}"
            for n, lon0 in ((1, "35.48333333333"), (2, "38.48333333333"))}
    path = tmp_path / "systems"
    path.write_text(f"MSK-50-PY {zone[1]} zones=1-2 zone_width=3\n")
    assert orvand.load_systems_file(str(path)) == 1
    lat = np.array([55.5, 55.75, 55.9, 54.9, 56.1])
    lon = np.array([36.2, 37.62, 36.98, 36.99, 39.5])  # the zones meet at 36.98333 E
    own = np.where(lon < 35.48333333333 + 1.5, 1, 2)
    want = np.empty((2, lat.size))
    for n in (1, 2):
        e, north = pyproj.Transformer.from_crs("+proj=longlat +datum=WGS84", zone[n], always_xy=True).transform(lon, lat)
        want[:, own == n] = np.array([north, e])[:, own == n]
    x, y = orvand.Transformer("WGS84", "MSK-50-PY").transform(lat, lon)
    assert np.max(np.abs(x - want[0])) < 1e-4 and np.max(np.abs(y - want[1])) < 1e-4
    back_lat, back_lon = orvand.Transformer("MSK-50-PY", "WGS84").transform(want[0], want[1])
    metres = np.pi / 180 * 6378245  # a degree of arc, near enough for a tolerance
    assert np.max(np.abs(back_lat - lat)) * metres < 1e-4
    assert np.max(np.abs(back_lon - lon) * np.cos(np.radians(lat))) * metres < 1e-4
