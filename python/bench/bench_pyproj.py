"""orvand against pyproj on the same 1,000,000-point arrays, in one run.

    PYTHONPATH=build/python /usr/bin/python3 python/bench/bench_pyproj.py [points]

Rows: SK-42 -> WGS 84 whole points (pyproj: PROJ's cart / helmert / inverse
cart pipeline with orvand's own parameters for the path), SK-42 -> SK-42
Gauss-Kruger (pyproj: the tmerc pipeline of the zone), and the geodesic
inverse on WGS 84 (pyproj.Geod.inv). orvand runs on 1 and on 2 threads,
pyproj on one (it has no threads of its own). Each time is the best of
several repeats: CPU time for the comparison with pyproj (both on one
thread), wall-clock time for the thread scaling. The table is Markdown, for
docs/performance.md.
"""

import os
import sys
import time

import numpy as np
import pyproj
from pyproj import Geod, Transformer

import orvand

REPEATS = 5


def best_times(call):
    """The best CPU time of the process and the best wall-clock time of
    REPEATS calls. On a shared machine the CPU time of a one-thread call is
    the steadier measure; the wall clock is what threads shorten."""
    cpu = wall = float("inf")
    for _ in range(REPEATS):
        start_cpu, start_wall = time.process_time(), time.perf_counter()
        call()
        cpu = min(cpu, time.process_time() - start_cpu)
        wall = min(wall, time.perf_counter() - start_wall)
    return cpu, wall


def datum_ellipsoid(datum):
    system = next(s for s in orvand.systems() if s["datum"] == datum and s["kind"] == "geodetic")
    e = next(e for e in orvand.ellipsoids() if e["row"] == system["ellipsoid"])
    return f"+a={e['a']!r} +rf={1 / e['f']!r}"


def helmert_pipeline(src, dst):
    steps = []
    for step in orvand.paths(src, dst)[0]["steps"]:
        p, sign = step["parameters"], (-1.0 if step["reverse"] else 1.0)
        steps.append(
            f"+step +proj=helmert +x={sign * p['dx']!r} +y={sign * p['dy']!r} +z={sign * p['dz']!r} "
            f"+rx={sign * p['wx']!r} +ry={sign * p['wy']!r} +rz={sign * p['wz']!r} +s={sign * p['m'] * 1e6!r} "
            f"+convention={step.get('convention', 'coordinate_frame')}"
        )
    return Transformer.from_pipeline(
        "+proj=pipeline +step +proj=axisswap +order=2,1 +step +proj=unitconvert +xy_in=deg +xy_out=rad "
        f"+step +proj=cart {datum_ellipsoid(src)} " + " ".join(steps) +
        f" +step +inv +proj=cart {datum_ellipsoid(dst)} "
        "+step +proj=unitconvert +xy_in=rad +xy_out=deg +step +proj=axisswap +order=2,1"
    )


def main():
    n = int(sys.argv[1]) if len(sys.argv) > 1 else 1_000_000
    rng = np.random.default_rng(42)
    # Points of zone 7 (36 to 42 E), so that one tmerc pipeline serves them all.
    lat = rng.uniform(42, 70, n)
    lon = rng.uniform(36, 42, n)
    h = rng.uniform(-100, 3000, n)
    lat2 = rng.uniform(42, 70, n)
    lon2 = rng.uniform(20, 60, n)

    to_wgs84 = helmert_pipeline("SK42", "WGS84")
    tmerc = Transformer.from_pipeline(
        "+proj=pipeline +step +proj=axisswap +order=2,1 +step +proj=unitconvert +xy_in=deg +xy_out=rad "
        f"+step +proj=tmerc +lat_0=0 +lon_0=39 +k=1 +x_0=7500000 +y_0=0 {datum_ellipsoid('SK42')} "
        "+step +proj=axisswap +order=2,1"
    )
    geod = Geod(ellps="WGS84")
    method = orvand.methods()[0]

    rows = [
        (
            f"SK-42 -> WGS 84, whole point ({method})",
            lambda: orvand.convert("SK42", "WGS84", lat, lon, h, method=method),
            lambda: to_wgs84.transform(lat, lon, h),
        ),
        (
            "SK-42 -> SK-42 Gauss-Kruger",
            lambda: orvand.convert("SK42", "SK42-GK", lat, lon, h),
            lambda: tmerc.transform(lat, lon),
        ),
        (
            "geodesic inverse, WGS 84",
            lambda: orvand.inverse(lat, lon, lat2, lon2),
            lambda: geod.inv(lon, lat, lon2, lat2),
        ),
    ]

    load_before = os.getloadavg()[0]
    print(f"{n} points, best of {REPEATS}; pyproj {pyproj.__version__} (PROJ {pyproj.proj_version_str}); "
          f"{os.cpu_count()} cores; load average {load_before:.2f} at the start")
    print(f"SK-42 -> WGS 84 path: {orvand.paths('SK42', 'WGS84')[0]['description']}")
    print()
    print("| Row | pyproj, CPU ns/point | orvand 1 thread, CPU ns/point | pyproj / orvand | "
          "orvand 1 thread, wall ns/point | orvand 2 threads, wall ns/point | 2 threads / 1 thread |")
    print("|---|---:|---:|---:|---:|---:|---:|")
    threads_before = orvand.get_num_threads()
    for name, ours, theirs in rows:
        proj_cpu, _ = best_times(theirs)
        orvand.set_num_threads(1)
        one_cpu, one_wall = best_times(ours)
        orvand.set_num_threads(2)
        _, two_wall = best_times(ours)
        print(f"| {name} | {proj_cpu / n * 1e9:.0f} | {one_cpu / n * 1e9:.0f} | {proj_cpu / one_cpu:.1f}x | "
              f"{one_wall / n * 1e9:.0f} | {two_wall / n * 1e9:.0f} | {one_wall / two_wall:.2f}x |")
    orvand.set_num_threads(threads_before)
    print()
    print(f"load average {os.getloadavg()[0]:.2f} at the end")


if __name__ == "__main__":
    main()
