"""orvand.dask on a distributed.LocalCluster with 1 and 2 worker processes:
throughput and peak memory per worker.

    PYTHONPATH=build/python /usr/bin/python3 python/bench/bench_dask.py [millions of points]

The points (SK-42 Gauss-Kruger, zone 7) are generated inside the workers,
partition by partition, so the client holds nothing large; each worker has
one Dask thread and orvand on one thread, so that the workers are the only
parallelism. The conversion SK42-GK -> WGS84 is reduced on the workers to a
per-coordinate sum, so that only three numbers come back. Times are the
best of three runs; the generation alone is timed too, to show what the
conversion adds. Peak memory is each worker process's peak resident set
(ru_maxrss) after the runs, and its resident set before them.
"""

import os
import resource
import sys
import time

import dask.array as da
from distributed import Client, LocalCluster

import orvand
import orvand.dask

PARTITION = 1_000_000
REPEATS = 3


def resident_kib():
    with open("/proc/self/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def peak_kib():
    return resource.getrusage(resource.RUSAGE_SELF).ru_maxrss


def points(n, seed):
    state = da.random.RandomState(seed)
    x = state.uniform(4.6e6, 7.8e6, n, chunks=PARTITION)
    y = state.uniform(7.3e6, 7.7e6, n, chunks=PARTITION)
    h = state.uniform(-100, 3000, n, chunks=PARTITION)
    return da.stack([x, y, h], axis=-1)


def best(graph):
    """The best time of computing graph(seed) for REPEATS seeds. Each run has
    its own seed, so its own task keys: a run never finds the results of the
    one before still in the workers' memory."""
    times = []
    for seed in range(REPEATS):
        work = graph(seed)
        start = time.perf_counter()
        work.compute()
        times.append(time.perf_counter() - start)
    return min(times)


def run(workers, n):
    with LocalCluster(n_workers=workers, threads_per_worker=1, processes=True, dashboard_address=":0") as cluster:
        with Client(cluster) as client:
            client.run(orvand.set_num_threads, 1)
            before = client.run(resident_kib)
            t_generate = best(lambda seed: points(n, seed).sum(axis=0))
            t_total = best(lambda seed: orvand.dask.convert(points(n, seed), "SK42-GK", "WGS84").sum(axis=0))
            peaks = client.run(peak_kib)
    return t_generate, t_total, sorted(before.values()), sorted(peaks.values())


def main():
    n = int(float(sys.argv[1]) * 1e6) if len(sys.argv) > 1 else 16_000_000
    print(f"{n} points in partitions of {PARTITION}; {os.cpu_count()} cores; "
          f"load average {os.getloadavg()[0]:.2f} at the start")
    print()
    print("| Workers | generate only, s | generate + convert, s | throughput, million points/s "
          "| conversion alone, million points/s | RSS per worker before, MiB | peak RSS per worker, MiB |")
    print("|---:|---:|---:|---:|---:|---:|---:|")
    for workers in (1, 2):
        t_generate, t_total, before, peaks = run(workers, n)
        conversion = n / (t_total - t_generate) / 1e6 if t_total > t_generate else float("nan")
        print(f"| {workers} | {t_generate:.2f} | {t_total:.2f} | {n / t_total / 1e6:.2f} | {conversion:.2f} | "
              f"{', '.join(f'{b / 1024:.0f}' for b in before)} | {', '.join(f'{p / 1024:.0f}' for p in peaks)} |")
    print()
    print(f"load average {os.getloadavg()[0]:.2f} at the end")


if __name__ == "__main__":
    main()
