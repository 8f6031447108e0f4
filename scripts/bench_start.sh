#!/usr/bin/env bash
# The cost of starting the tool: CPU time (user + system) and peak resident
# memory of `orvand --version` and of a one-point text conversion (SK-42 to
# WGS-84 from standard input), side by side with cs2cs converting the same
# point by the same operation (GOST R 51794-2008's SK-42 -> WGS 84 set,
# EPSG 5044, given to cs2cs as +towgs84 in the position-vector convention),
# and orvand-vector's own start for scale. Replaces the table between the
# start-bench markers of docs/performance.md.
#
#   bash scripts/bench_start.sh          # 200 runs of each
#   RUNS=20 bash scripts/bench_start.sh  # a quick look
#
# Each run is timed by the kernel's accounting of that child alone (wait4),
# to the microsecond, not in /usr/bin/time's 10 ms steps; the commands take
# turns run by run, so that a change of the machine's load falls on all of
# them, and the table gives the median of each. The load average is recorded
# before and after.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
orvand_configure
cmake --build "$ORVAND_BUILD" --target orvand_cli
orvand=$ORVAND_BUILD/bin/orvand
vector=$ORVAND_BUILD/bin/orvand-vector
runs=${RUNS:-200}
doc=$ORVAND_ROOT/docs/performance.md
load_before=$(cut -d' ' -f1-3 /proc/loadavg)

towgs84="+towgs84=23.57,-140.95,-79.8,0,0.35,0.79,-0.22"
scratch=$(mktemp -d /tmp/orvand-bench-start.XXXXXX)
trap 'rm -rf "$scratch"' EXIT

# One run of a command, measured by its parent: the CPU time and peak
# resident set that wait4 gives for that child. The parent is this small C
# program rather than Python: a child's peak counts the memory of the
# process it was forked from, until its exec.
cat > "$scratch/measure.c" <<'C_EOF'
#include <fcntl.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
int main(int argc, char **argv) {
    if (argc < 4) return 2;
    pid_t pid = fork();
    if (pid == 0) {
        int in = open(argv[1], O_RDONLY), out = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0) _exit(126);
        execvp(argv[3], argv + 3);
        _exit(127);
    }
    int status;
    struct rusage u;
    if (pid < 0 || wait4(pid, &status, 0, &u) != pid) return 2;
    printf("%d %ld %ld\n", WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
           (long)(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000000L + u.ru_utime.tv_usec + u.ru_stime.tv_usec,
           u.ru_maxrss);
    return 0;
}
C_EOF
cc -O2 -o "$scratch/measure" "$scratch/measure.c"

table=$(/usr/bin/python3 - "$orvand" "$vector" "$runs" "$towgs84" "$scratch" <<'EOF'
import math, os, statistics, subprocess, sys

orvand, vector, runs, towgs84, scratch = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4], sys.argv[5]
point_latlon = "55.75 37.62 0\n"
point_lonlat = "37.62 55.75 0\n"
cs2cs = ["cs2cs", "-f", "%.9f", "+proj=longlat", "+ellps=krass", towgs84, "+to", "+proj=longlat", "+datum=WGS84"]
rows = [
    ("`orvand --version`", [orvand, "--version"], ""),
    ("`orvand convert --from SK42 --to WGS84`, one point", [orvand, "convert", "--from", "SK42", "--to", "WGS84"],
     point_latlon),
    ("`cs2cs` +towgs84 (EPSG 5044), one point", cs2cs, point_lonlat),
]
if os.path.exists(vector):
    rows.append(("`orvand-vector --version` (GDAL linked)", [vector, "--version"], ""))

inputs, outputs = [], []
for i, (_, _, text) in enumerate(rows):
    path = os.path.join(scratch, "in%d" % i)
    with open(path, "w") as f:
        f.write(text)
    inputs.append(path)
    outputs.append(os.path.join(scratch, "out%d" % i))

def once(i):
    argv = rows[i][1]
    line = subprocess.run([os.path.join(scratch, "measure"), inputs[i], outputs[i]] + argv,
                          check=True, capture_output=True, text=True).stdout.split()
    if line[0] != "0":
        sys.exit("%s failed with status %s" % (" ".join(argv), line[0]))
    return int(line[1]) * 1e-6, int(line[2])

cpu = [[] for _ in rows]
rss = [[] for _ in rows]
for _ in range(runs):
    for i in range(len(rows)):
        c, m = once(i)
        cpu[i].append(c)
        rss[i].append(m)

# The same point by both, in metres on the ground; cs2cs, between two 2D
# systems, writes the height unchanged, so only the horizontal position is
# compared.
ours = [float(v) for v in open(outputs[1]).read().split()[:3]]
theirs = [float(v) for v in open(outputs[2]).read().split()[:3]]
dn = (ours[0] - theirs[1]) * 111320
de = (ours[1] - theirs[0]) * 111320 * math.cos(math.radians(ours[0]))
difference = "%.2g m horizontally (orvand's height %.4f m, cs2cs's unchanged)" % (math.hypot(dn, de), ours[2])

print("| command | median CPU ms | 90th percentile CPU ms | median peak RSS MiB | largest peak RSS MiB |")
print("|---|---:|---:|---:|---:|")
for i, (label, _, _) in enumerate(rows):
    q = statistics.quantiles(cpu[i], n=10)
    print("| %s | %.2f | %.2f | %.1f | %.1f |" % (label, statistics.median(cpu[i]) * 1e3, q[8] * 1e3,
                                               statistics.median(rss[i]) / 1024, max(rss[i]) / 1024))
print()
print("orvand's point against cs2cs's: %s." % difference)
EOF
)
load_after=$(cut -d' ' -f1-3 /proc/loadavg)
cpu=$(orvand_cpu_name)
table=$(
  echo "Run of $(date -u '+%Y-%m-%d %H:%M UTC') on $cpu ($(nproc) cores), $runs runs of each command, taking"
  echo "turns; load average $load_before before, $load_after after."
  echo
  echo "$table"
)
echo "$table"
orvand_write_table "$doc" start-bench "$table"
