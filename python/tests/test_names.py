"""Systems by the names people write and by EPSG code, wherever a system is
named: each spelling gives bit for bit the result of the catalogue's name."""

import numpy as np
import pandas as pd
import pytest

import orvand
import orvand.pandas

from conftest import bits

# (spelling, the catalogue's name, the zone an EPSG code fixes)
SPELLINGS = [
    ("SK-42", "SK42", None),
    ("СК-42", "SK42", None),
    ("ск-42", "SK42", None),
    ("Pulkovo 1942", "SK42", None),
    ("EPSG:4284", "SK42", None),
    ("epsg:4284", "SK42", None),
    ("4284", "SK42", None),
    ("WGS 84", "WGS84", None),
    ("WGS-84", "WGS84", None),
    ("4326", "WGS84", None),
    ("ПЗ-90.11", "PZ90.11", None),
    ("PZ-90.11", "PZ90.11", None),
    ("ГСК-2011", "GSK2011", None),
    ("GSK-2011", "GSK2011", None),
    ("EPSG:28407", "SK42-GK", 7),
    # EPSG's own names and the short forms (were unknown systems).
    ("Pulkovo 1942 / Gauss-Kruger zone 7", "SK42-GK", 7),
    ("pulkovo 1942 / gauss-kruger zone 8", "SK42-GK", 8),
    ("WGS 84 / UTM zone 37N", "WGS84-UTM-N", 37),
    ("UTM 37N", "WGS84-UTM-N", 37),
    ("UTM38S", "WGS84-UTM-S", 38),
    ("GSK", "GSK2011", None),
    ("ГСК", "GSK2011", None),
]


@pytest.mark.parametrize("spelling,name,zone", SPELLINGS)
def test_spellings_give_the_catalogues_results(spelling, name, zone):
    lat, lon = np.array([55.75, 54.1]), np.array([37.62, 41.9])
    if zone is None:  # as a source
        got = orvand.convert(spelling, "SK42-GK", lat, lon)
        want = orvand.convert(name, "SK42-GK", lat, lon)
    else:  # as a target: the code's zone for every point
        got = orvand.convert("SK42", spelling, lat, lon)
        want = orvand.convert("SK42", name, lat, lon, zone=zone)
    for g, w in zip(got, want):
        assert np.array_equal(bits(g), bits(w))


def test_pandas_takes_epsg_codes():
    df = pd.DataFrame({"lat": [55.75], "lon": [37.62]})
    got = orvand.pandas.convert(df, "EPSG:4284", "EPSG:28407", out=["x", "y", "h"])
    x, y, _ = orvand.convert("SK42", "SK42-GK", 55.75, 37.62)
    assert got["x"].iloc[0] == x and got["y"].iloc[0] == y


def test_a_utm_zone_without_its_hemisphere_is_refused():
    with pytest.raises(ValueError, match=r'unknown system "UTM37"; did you mean UTM 37N or UTM 37S\?'):
        orvand.convert("WGS84", "UTM37", 55.0, 37.0)


# PROJ's (+ellps=) and Russian names of the ellipsoids give the rows' own
# results (were unknown ellipsoids).
@pytest.mark.parametrize("alias,own", [("krass", "krassovsky"), ("Красовского", "krassovsky"),
                                       ("intl", "international1924"), ("bessel", "bessel1841")])
def test_ellipsoids_by_proj_and_russian_names(alias, own):
    got = orvand.inverse(55.75, 37.62, 59.93, 30.31, ellipsoid=alias)
    want = orvand.inverse(55.75, 37.62, 59.93, 30.31, ellipsoid=own)
    for g, w in zip(got, want):
        assert np.array_equal(bits(g), bits(w))


def test_an_unknown_name_gets_the_nearest():
    with pytest.raises(ValueError, match=r'unknown system "PZ-90.12"; did you mean PZ90.02, PZ90.11 or PZ90\?'):
        orvand.convert("PZ-90.12", "WGS84", 55.0, 37.0)


def test_gsk2011_ellipsoid_by_name():
    # GSK-2011's own ellipsoid (a = 6378136.5 m, 1/f = 298.2564151), by the
    # name `list` shows, by both methods, against pyproj's geodesic on it.
    import pyproj
    _, _, expected = pyproj.Geod(a=6378136.5, rf=298.2564151).inv(37.0, 55.0, 38.0, 56.0)
    for method, tolerance in (("karney", 1e-6), ("vincenty", 1e-3)):
        s12, _, _ = orvand.inverse(55.0, 37.0, 56.0, 38.0, ellipsoid="gsk2011", method=method)
        assert abs(s12 - expected) < tolerance, method
    # Half a metre longer than PZ-90's semi-major axis: some 1 cm on 128 km.
    s_pz, _, _ = orvand.inverse(55.0, 37.0, 56.0, 38.0, ellipsoid="pz90")
    assert 0.005 < expected - s_pz < 0.02


MSK50_2 = ("+proj=tmerc +lat_0=0 +lon_0=38.48333333333 +k=1 +x_0=2250000 +y_0=-5712900.566 +ellps=krass "
           "+towgs84=23.57,-140.95,-79.8,0,0.35,0.79,-0.22 +units=m +no_defs")


def test_systems_file_and_proj_string_name_the_same_system(tmp_path):
    path = tmp_path / "systems"
    path.write_text("# Moscow region\nMSK-50-2-PY " + MSK50_2 + "\n", encoding="utf-8")
    assert orvand.load_systems_file(path) == 1
    assert any(s["name"] == "MSK-50-2-PY" for s in orvand.systems())
    lat, lon = np.array([55.75, 56.1]), np.array([37.62, 38.9])
    by_name = orvand.convert("WGS84", "msk-50-2-py", lat, lon)
    by_string = orvand.convert("WGS 84", MSK50_2, lat, lon)
    for a, b in zip(by_name, by_string):
        assert np.array_equal(bits(a), bits(b))
    df = orvand.pandas.convert(pd.DataFrame({"lat": lat, "lon": lon}), "WGS84", MSK50_2, out=["x", "y", "h"])
    assert np.array_equal(bits(df["x"].to_numpy()), bits(by_name[0]))
    back = orvand.convert("MSK-50-2-PY", "WGS84", *by_name)
    assert np.allclose(back[0], lat, atol=1e-11) and np.allclose(back[1], lon, atol=1e-11)


def test_systems_file_errors_name_file_and_line(tmp_path):
    path = tmp_path / "bad"
    path.write_text("\nMSK-X proj=tmerc ellps=krass lat_1=3\n", encoding="utf-8")
    with pytest.raises(ValueError, match=r"bad:2: unknown or unsupported key \+lat_1"):
        orvand.load_systems_file(path)
    with pytest.raises(ValueError, match=r"PROJ string: unknown or unsupported key \+nadgrids"):
        orvand.convert("WGS84", "+proj=tmerc +ellps=krass +nadgrids=@null", 55.0, 37.0)
