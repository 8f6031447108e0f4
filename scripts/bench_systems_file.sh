#!/usr/bin/env bash
# Loads a systems file of many entries (100,000 by default) through the tool
# and reports the cost: reading a user's systems must grow with the file's
# length, not with its square (the goal is under a second). Each run converts
# one point from the file's last system, so every entry is read and
# registered. The CPU time (user + system, from the kernel's accounting of
# that child) of RUNS runs (5 by default) is reported as the median, with the
# load average before and after, and replaces the table between the
# systems-file-bench markers of docs/performance.md.
#
#   bash scripts/bench_systems_file.sh              # 100,000 entries
#   ENTRIES=10000 RUNS=3 bash scripts/bench_systems_file.sh
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
orvand_configure
cmake --build "$ORVAND_BUILD" --target orvand_cli
entries=${ENTRIES:-100000}
runs=${RUNS:-5}
doc=$ORVAND_ROOT/docs/performance.md
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
work=$(mktemp -d /tmp/orvand-bench-systems.XXXXXX)
trap 'rm -rf "$work"' EXIT
# Distinct names and distinct central meridians, two sets shared in turn:
# the same shape as a region's many local systems.
awk -v n="$entries" 'BEGIN {
    for (i = 1; i <= n; i++)
        printf "LOCAL-%d proj=tmerc lat_0=0 lon_0=%.6f k=1 x_0=%d y_0=0 ellps=krass towgs84=23.57,-140.95,-79.8,0,0.35,0.79,%s\n",
            i, 20 + i / 10000, 1000000 + i, (i % 2 ? "-0.22" : "-0.12")
}' > "$work/systems"
printf '55 37\n' > "$work/point"
times=()
for ((run = 0; run < runs; run++)); do
  XDG_CONFIG_HOME="$work/none" /usr/bin/time -f '%U %S' -o "$work/time" "$ORVAND_BUILD/bin/orvand" convert \
    --systems "$work/systems" --from "LOCAL-$entries" --to WGS84 "$work/point" > /dev/null
  times+=("$(awk '{printf "%.2f", $1 + $2}' "$work/time")")
done
median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}')
load_after=$(cut -d' ' -f1-3 /proc/loadavg)
bytes=$(stat -c %s "$work/systems")
table="Run of $(date -u '+%Y-%m-%d %H:%M') UTC on $(orvand_cpu_name) ($(nproc) cores), load average $load_before before
and $load_after after; $entries entries ($((bytes / 1048576)) MiB), median CPU time of $runs runs (${times[*]} s).

| entries | CPU time (median) | goal |
|---:|---:|---:|
| $entries | $median s | under 1 s |"
echo "$table"
orvand_write_table "$doc" systems-file-bench "$table"
