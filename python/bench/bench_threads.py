"""2 threads against 1 on the same 2,000,000 points, with the process's
environment padded to every length from 0 to 64 bytes in steps of 8.

    PYTHONPATH=build/python /usr/bin/python3 python/bench/bench_threads.py [points] [repeats]

The size of the environment shifts the initial stack of the process, and
with it where the calling thread's locals fall relative to anything a
worker thread reads: a functor shared between threads by reference once
made a 2-thread call 0.5 to 2 times as fast as one thread depending on
this alone. Each padding runs in a fresh interpreter. Rows: SK-42 -> WGS 84
(datum, rigorous), SK-42 -> SK-42 Gauss-Kruger, and the geodesic inverse on
WGS 84. For each: the CPU time of the process for a 2-thread call over that
of a 1-thread call (goal: at most 1.15, so the second thread does no
wasted work) and the wall-clock speed-up (goal: at least 1.9 on an idle
machine). Each time is the best of the repeats, the 1- and 2-thread calls
alternating. The table is Markdown, for docs/performance.md.
"""

import json
import os
import subprocess
import sys
import time

CHILD = r"""
import json, sys, time
import numpy as np
import orvand

n, repeats = int(sys.argv[1]), int(sys.argv[2])
rng = np.random.default_rng(42)
lat, lon, h = rng.uniform(42, 70, n), rng.uniform(36, 42, n), rng.uniform(-100, 3000, n)
lat2, lon2 = rng.uniform(42, 70, n), rng.uniform(20, 60, n)
# Into the same result arrays every time (where the package takes out=), so
# that the time is the computation's, not the first touch of new pages.
import inspect
into = {"out": (np.empty(n), np.empty(n), np.empty(n))} if "out" in inspect.signature(orvand.convert).parameters else {}
rows = {
    "datum": lambda: orvand.convert("SK42", "WGS84", lat, lon, h, **into),
    "gauss_kruger": lambda: orvand.convert("SK42", "SK42-GK", lat, lon, h, **into),
    "inverse": lambda: orvand.inverse(lat, lon, lat2, lon2, **into),
}

# 1 and 2 threads in alternation, so that a burst of outside load (the two
# virtual CPUs share their host) falls on both counts alike rather than on
# all the repeats of one.
result = {}
for name, call in rows.items():
    call()  # the pool's threads started, the pages of the results touched
    times = {1: [float("inf")] * 2, 2: [float("inf")] * 2}
    for _ in range(repeats):
        for threads in (1, 2):
            orvand.set_num_threads(threads)
            c, w = time.process_time(), time.perf_counter()
            call()
            cpu, wall = time.process_time() - c, time.perf_counter() - w
            times[threads] = [min(times[threads][0], cpu), min(times[threads][1], wall)]
    result[name] = times
print(json.dumps(result))
"""

ROWS = [("datum", "SK-42 -> WGS 84 (rigorous)"), ("gauss_kruger", "SK-42 -> SK-42 Gauss-Kruger"),
        ("inverse", "geodesic inverse, WGS 84")]


def main():
    n = int(sys.argv[1]) if len(sys.argv) > 1 else 2_000_000
    repeats = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    print(f"{n} points, best of {repeats}; {os.cpu_count()} cores; "
          f"load average {' '.join(f'{x:.2f}' for x in os.getloadavg())} at the start "
          f"({time.strftime('%Y-%m-%d %H:%M UTC', time.gmtime())})")
    print()
    print("| padding, bytes | " + " | ".join(f"{label}: CPU 2/1, wall speed-up" for _, label in ROWS) + " |")
    print("|---:|" + "---:|" * len(ROWS))
    worst_cpu, worst_speedup = {}, {}
    for pad in range(0, 65, 8):
        env = dict(os.environ)
        env.pop("OMP_NUM_THREADS", None)
        env["ORVAND_BENCH_PAD"] = "a" * pad
        done = subprocess.run([sys.executable, "-c", CHILD, str(n), str(repeats)], env=env, capture_output=True,
                              text=True, check=True)
        result = json.loads(done.stdout)
        cells = []
        for key, _ in ROWS:
            (cpu1, wall1), (cpu2, wall2) = result[key]["1"], result[key]["2"]
            ratio, speedup = cpu2 / cpu1, wall1 / wall2
            worst_cpu[key] = max(worst_cpu.get(key, 0), ratio)
            worst_speedup[key] = min(worst_speedup.get(key, float("inf")), speedup)
            cells.append(f"{ratio:.2f}x, {speedup:.2f}x")
        print(f"| {pad} | " + " | ".join(cells) + " |", flush=True)
    print()
    for key, label in ROWS:
        print(f"- {label}: CPU time 2/1 at most {worst_cpu[key]:.2f}x, wall speed-up at least "
              f"{worst_speedup[key]:.2f}x")
    print(f"\nload average {' '.join(f'{x:.2f}' for x in os.getloadavg())} at the end")


if __name__ == "__main__":
    main()
