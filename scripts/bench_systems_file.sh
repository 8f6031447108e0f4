#!/bin/sh
# Loads a systems file of many entries (100,000 by default) through the tool
# and reports the time: reading a user's systems must grow with the file's
# length, not with its square (the goal is under a second).
# Usage: scripts/bench_systems_file.sh [BUILD_DIR] [ENTRIES]
set -eu
build=${1:-build}
entries=${2:-100000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Distinct names and distinct central meridians, two sets shared in turn:
# the same shape as a region's many local systems.
awk -v n="$entries" 'BEGIN {
    for (i = 1; i <= n; i++)
        printf "LOCAL-%d proj=tmerc lat_0=0 lon_0=%.6f k=1 x_0=%d y_0=0 ellps=krass towgs84=23.57,-140.95,-79.8,0,0.35,0.79,%s\n",
            i, 20 + i / 10000, 1000000 + i, (i % 2 ? "-0.22" : "-0.12")
}' > "$work/systems"
printf '55 37\n' > "$work/point"
start=$(date +%s.%N)
XDG_CONFIG_HOME="$work/none" "$build/bin/orvand" convert --systems "$work/systems" --from LOCAL-$entries --to WGS84 \
    "$work/point" > /dev/null
end=$(date +%s.%N)
echo "$entries systems loaded and one point converted in $(echo "$end - $start" | bc) s"
