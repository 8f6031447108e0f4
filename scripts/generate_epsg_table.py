#!/usr/bin/env python3
"""Writes catalogue/epsg_table.inc, the EPSG codes the catalogue resolves,
from the EPSG dataset in PROJ's database (Debian's /usr/share/proj/proj.db).

Every geographic (2D and 3D), geocentric and transverse Mercator (method
9807) projected system of the supported datums that the dataset does not
mark deprecated, one row each, with the projection's parameters in degrees
and metres and the order of its plane axes. The tool reads the committed
table and never needs PROJ; the CTest test epsg_table_is_current runs this
script with --check where proj.db is present and fails on any difference.

    scripts/generate_epsg_table.py [--db PROJ_DB] [--output FILE | --check FILE]
"""

import argparse
import sqlite3
import sys

# EPSG datum code -> the catalogue's datum name.
DATUMS = {
    6284: "SK42",      # Pulkovo 1942
    6200: "SK95",      # Pulkovo 1995
    6740: "PZ90",      # Parametry Zemli 1990
    1157: "PZ90.02",   # Parametry Zemli 1990.02
    1158: "PZ90.11",   # Parametry Zemli 1990.11
    1159: "GSK2011",   # Geodezicheskaya Sistema Koordinat 2011
    6326: "WGS84",     # World Geodetic System 1984 ensemble
    6652: "ITRF93",    # International Terrestrial Reference Frame 1993
    1061: "ITRF2008",  # International Terrestrial Reference Frame 2008
}

KINDS = {"geographic 2D": "geographic_2d", "geographic 3D": "geographic_3d", "geocentric": "geocentric"}

# EPSG parameter codes of the transverse Mercator (method 9807).
LAT0, LON0, K0, FALSE_EASTING, FALSE_NORTHING = 8801, 8802, 8805, 8806, 8807


def degrees(value, uom):
    """An angle in degrees from the dataset's unit: 9102 degree, 9110 the
    sexagesimal DDD.MMSSsss of EPSG, 9122 degree (supplier to define)."""
    if uom in (9102, 9122):
        return value
    if uom == 9110:
        sign = -1 if value < 0 else 1
        text = "%.10f" % abs(value)
        whole, frac = text.split(".")
        minutes = int(frac[0:2])
        seconds = float(frac[2:4] + "." + frac[4:])
        return sign * (int(whole) + minutes / 60 + seconds / 3600)
    raise ValueError("angle unit %d" % uom)


def linear(value, uom):
    if uom == 9001:
        return value
    if uom == 9002:
        return value * 0.3048
    if uom == 9003:
        return value * 1200 / 3937
    raise ValueError("length unit %d" % uom)


def scale(value, uom):
    if uom == 9201:
        return value
    raise ValueError("scale unit %d" % uom)


def number(x):
    """The shortest decimal that reads back to the same double (Python's
    repr), as a C++ literal."""
    text = repr(float(x))
    return text if ("." in text or "e" in text) else text + ".0"


def c_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def rows_of(db):
    geodetic = {}
    out = []
    query = ("select code, name, type, datum_code, coordinate_system_code from geodetic_crs "
             "where auth_name = 'EPSG' and datum_auth_name = 'EPSG' and deprecated = 0 order by code")
    for code, name, kind, datum, _ in db.execute(query):
        if datum not in DATUMS or kind not in KINDS:
            continue
        geodetic[code] = DATUMS[datum]
        out.append((code, KINDS[kind], DATUMS[datum], name, None))
    query = ("select p.code as crs_code, p.name as crs_name, p.geodetic_crs_code, p.coordinate_system_code, c.* from projected_crs p "
             "join conversion_table c on c.auth_name = p.conversion_auth_name and c.code = p.conversion_code "
             "where p.auth_name = 'EPSG' and p.deprecated = 0 and p.geodetic_crs_auth_name = 'EPSG' "
             "and c.method_auth_name = 'EPSG' and c.method_code = 9807 order by p.code")
    cursor = db.execute(query)
    columns = [d[0] for d in cursor.description]
    for row in cursor:
        r = dict(zip(columns, row))
        if r["geodetic_crs_code"] not in geodetic:
            continue
        params = {}
        for i in range(1, 8):
            if r["param%d_code" % i] is not None:
                params[int(r["param%d_code" % i])] = (r["param%d_value" % i], int(r["param%d_uom_code" % i]))
        if set(params) != {LAT0, LON0, K0, FALSE_EASTING, FALSE_NORTHING}:
            raise ValueError("EPSG %d: parameters %s" % (r["crs_code"], sorted(params)))
        axes = db.execute("select orientation, uom_code from axis where coordinate_system_auth_name = 'EPSG' and "
                          "coordinate_system_code = ? order by coordinate_system_order",
                          (r["coordinate_system_code"],)).fetchall()
        orientations = [a[0] for a in axes]
        if orientations not in (["east", "north"], ["north", "east"]):
            continue  # a grid whose axes point elsewhere (west, south): none of the catalogue's forms
        if any(int(a[1]) != 9001 for a in axes):
            continue  # coordinates in feet: the catalogue writes metres
        projection = (degrees(*params[LAT0]), degrees(*params[LON0]), scale(*params[K0]),
                      linear(*params[FALSE_EASTING]), linear(*params[FALSE_NORTHING]),
                      orientations[0] == "east")
        out.append((r["crs_code"], "projected", geodetic[r["geodetic_crs_code"]], r["crs_name"], projection))
    return out


def table_text(db):
    meta = dict(db.execute("select key, value from metadata"))
    lines = [
        "// The EPSG codes of the catalogue's systems: every geographic, geocentric",
        "// and transverse Mercator system of the supported datums in the EPSG",
        "// dataset %s (%s), as PROJ %s's proj.db holds it." % (meta["EPSG.VERSION"], meta["EPSG.DATE"],
                                                             meta["PROJ.VERSION"]),
        "// Written by scripts/generate_epsg_table.py; do not edit.",
        "#define ORVAND_EPSG_DATASET_VERSION %s" % c_string(meta["EPSG.VERSION"]),
        "// code, kind, datum, EPSG name, then for a projected system: origin latitude,",
        "// central meridian (degrees), scale, false easting, false northing (m), and",
        "// whether the easting is the first axis.",
    ]
    for code, kind, datum, name, projection in rows_of(db):
        fields = [str(code), "EpsgKind::" + kind, c_string(datum), c_string(name)]
        if projection:
            fields += [number(v) for v in projection[:5]] + ["true" if projection[5] else "false"]
        else:
            fields += ["0.0", "0.0", "0.0", "0.0", "0.0", "false"]
        lines.append("{" + ", ".join(fields) + "},")
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--db", default="/usr/share/proj/proj.db")
    group = parser.add_mutually_exclusive_group(required=True)
    group.add_argument("--output")
    group.add_argument("--check")
    args = parser.parse_args()
    db = sqlite3.connect("file:%s?mode=ro" % args.db, uri=True)
    text = table_text(db)
    if args.output:
        with open(args.output, "w", encoding="utf-8") as f:
            f.write(text)
        return 0
    with open(args.check, encoding="utf-8") as f:
        committed = f.read()
    if committed == text:
        print("%s is what %s gives" % (args.check, args.db))
        return 0
    old, new = committed.splitlines(), text.splitlines()
    for i in range(max(len(old), len(new))):
        a = old[i] if i < len(old) else "(none)"
        b = new[i] if i < len(new) else "(none)"
        if a != b:
            print("%s line %d differs from what %s gives:\n  committed: %s\n  generated: %s"
                  % (args.check, i + 1, args.db, a, b))
            break
    return 1


if __name__ == "__main__":
    sys.exit(main())
