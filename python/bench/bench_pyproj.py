"""orvand against pyproj on the same 1,000,000-point arrays, in one run.

    PYTHONPATH=build/python /usr/bin/python3 python/bench/bench_pyproj.py [points]

Rows: SK-42 -> WGS 84 whole points (pyproj: PROJ's cart / helmert / inverse
cart pipeline with orvand's own parameters for the path), SK-42 -> SK-42
Gauss-Kruger (pyproj: the tmerc pipeline of the zone), and the geodesic
inverse and direct problems on WGS 84 (pyproj.Geod.inv and Geod.fwd).
orvand runs on 1 and on 2 threads, pyproj on one (it has no threads of its
own). Each time is the best of several repeats, the calls alternating
(pyproj, orvand on one thread, orvand on two), so that a change of the
machine's load falls on all three: CPU time for the comparison with pyproj
(both on one thread), wall-clock time for the thread scaling. The table is
Markdown, for docs/performance.md.
"""

import os
import sys
import time

import numpy as np
import pyproj
from pyproj import Geod, Transformer

import orvand

REPEATS = 5


def times(call):
    """The CPU time of the process and the wall-clock time of one call. On a
    shared machine the CPU time of a one-thread call is the steadier
    measure; the wall clock is what threads shorten."""
    start_cpu, start_wall = time.process_time(), time.perf_counter()
    call()
    return time.process_time() - start_cpu, time.perf_counter() - start_wall


def best_alternating(calls):
    """The best (CPU, wall-clock) time of each call over REPEATS rounds,
    the calls taking turns in each round. A call is (function, threads)."""
    best = [(float("inf"), float("inf"))] * len(calls)
    for _ in range(REPEATS):
        for k, (call, threads) in enumerate(calls):
            if threads:
                orvand.set_num_threads(threads)
            cpu, wall = times(call)
            best[k] = (min(best[k][0], cpu), min(best[k][1], wall))
    return best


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
    azi = rng.uniform(0, 360, n)
    s12 = rng.uniform(1e3, 1e7, n)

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
        (
            "geodesic direct, WGS 84",
            lambda: orvand.direct(lat, lon, azi, s12),
            lambda: geod.fwd(lon, lat, azi, s12),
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
        (proj_cpu, _), (one_cpu, one_wall), (_, two_wall) = best_alternating([(theirs, 0), (ours, 1), (ours, 2)])
        print(f"| {name} | {proj_cpu / n * 1e9:.0f} | {one_cpu / n * 1e9:.0f} | {proj_cpu / one_cpu:.1f}x | "
              f"{one_wall / n * 1e9:.0f} | {two_wall / n * 1e9:.0f} | {one_wall / two_wall:.2f}x |")
    orvand.set_num_threads(threads_before)
    print()
    print(f"load average {os.getloadavg()[0]:.2f} at the end")


if __name__ == "__main__":
    main()
