#!/usr/bin/env bash
# Times the orvand tool against the command-line tools of PROJ (proj-bin)
# and GeographicLib (geographiclib-tools) on the same files of 1,000,000
# lines, in one run, and measures orvand's peak memory on a 1 GB input.
# Replaces the table between the cli-bench markers of docs/performance.md.
#
#   bash scripts/bench_cli.sh            # 1,000,000 lines, best of 3 runs
#   LINES=100000 RUNS=1 bash scripts/bench_cli.sh   # a quick look
#
# Times are CPU time (user + system) of the process, the best of RUNS runs:
# the machine is shared, and CPU time is what a run costs whatever else is
# running. The files live in a scratch directory under /tmp, removed at the
# end; the 1 GB file is made there and deleted as soon as it is measured.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
orvand_configure
cmake --build "$ORVAND_BUILD" --target orvand_cli
orvand=$ORVAND_BUILD/bin/orvand
lines=${LINES:-1000000}
runs=${RUNS:-3}
doc=$ORVAND_ROOT/docs/performance.md
scratch=$(mktemp -d /tmp/orvand-bench-cli.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
load_before=$(cut -d' ' -f1-3 /proc/loadavg)

# The inputs, from a fixed seed: SK-42 points over Russia (latitude 41 to 70,
# longitude 20 to 180, height 0 to 2000 m); the same within Gauss-Kruger zone
# 7 (longitude 36 to 42, so that the peers, which take one central meridian
# per run, project every point as orvand does); pairs of points for the
# inverse problem, up to 90 degrees of longitude apart.
python3 - "$scratch" "$lines" <<'EOF'
import random, sys
d, n = sys.argv[1], int(sys.argv[2])
r = random.Random(20261214)
with open(d + "/geo.txt", "w") as f:
    for _ in range(n):
        f.write("%.9f %.9f %.3f\n" % (r.uniform(41, 70), r.uniform(20, 180), r.uniform(0, 2000)))
with open(d + "/zone7.txt", "w") as f, open(d + "/zone7_semicolon.txt", "w") as g:
    for _ in range(n):
        lat, lon = r.uniform(41, 70), r.uniform(36, 42)
        f.write("%.9f %.9f\n" % (lat, lon))
        # The same points as a spreadsheet in a Russian locale exports them.
        g.write(("%.9f;%.9f\n" % (lat, lon)).replace(".", ","))
with open(d + "/pairs.txt", "w") as f:
    for _ in range(n):
        lat1, lon1 = r.uniform(-80, 80), r.uniform(-180, 180)
        f.write("%.9f %.9f %.9f %.9f\n" % (lat1, lon1, r.uniform(-80, 80), lon1 + r.uniform(-90, 90)))
# Direct problems: a point, an azimuth and a distance up to 10000 km.
with open(d + "/direct.txt", "w") as f:
    for _ in range(n):
        f.write("%.9f %.9f %.9f %.4f\n" % (r.uniform(-80, 80), r.uniform(-180, 180), r.uniform(0, 360), r.uniform(1e3, 1e7)))
# Polygons of 8 vertices, n vertices in all: parcels to regions (the
# vertices within 0.001 to 10 degrees of a centre, in order round it), a
# blank line after each.
import math
with open(d + "/polygons.txt", "w") as f:
    for k in range(n // 8):
        lat0, lon0, size = r.uniform(-70, 70), r.uniform(-180, 180), 10 ** r.uniform(-3, 1)
        for v in range(8):
            a = 2 * math.pi * (v + r.uniform(0, 0.5)) / 8
            f.write("%.9f %.9f\n" % (lat0 + size * math.sin(a), lon0 + size * math.cos(a)))
        f.write("\n")
EOF

# CPU seconds of one run of a command reading $1 and writing $2.
cpu_once() {
  local input=$1 output=$2
  shift 2
  { /usr/bin/time -f '%U %S' "$@" < "$input" > "$output"; } 2>&1 | tail -n1 | awk '{print $1 + $2}'
}

# The smaller of two numbers.
smaller() { awk -v a="$1" -v b="$2" 'BEGIN { print (b == "" || a < b) ? a : b }'; }

# CPU seconds of the best of $runs runs of a command reading $1 and writing $2.
cpu_time() {
  local input=$1 output=$2 best="" t
  shift 2
  for _ in $(seq "$runs"); do
    t=$(cpu_once "$input" "$output" "$@")
    best=$(smaller "$t" "$best")
  done
  echo "$best"
}

# Largest difference between two outputs, column against column, after the
# given mapping. Prints "value unit".
compare() {
  python3 - "$@" <<'EOF'
import math, sys
kind, a_path, b_path = sys.argv[1:4]
worst = 0.0
with open(a_path) as a, open(b_path) as b:
    # Blank lines (orvand passes those between polygons through) are no rows.
    for la, lb in zip((l for l in a if l.strip()), (l for l in b if l.strip())):
        x, y = [float(v) for v in la.split()[:4]], [float(v) for v in lb.split()[:4]]
        if kind == "gk-cs2cs":        # northing, easting
            d = max(abs(x[0] - y[0]), abs(x[1] - y[1]))
        elif kind == "en-cs2cs":      # orvand northing, easting; cs2cs easting, northing
            d = max(abs(x[0] - y[1]), abs(x[1] - y[0]))
        elif kind == "gk-tmp":        # TransverseMercatorProj: easting without 7500 km, northing
            d = max(abs(x[0] - y[1]), abs(x[1] - (y[0] + 7500000)))
        elif kind == "datum-cct":     # lat lon h in degrees and metres: horizontal metres, height
            dn = (x[0] - y[0]) * 111320
            # cct brings longitudes into [-180, 180]; 179.99 and -180.01 are one meridian.
            de = math.remainder(x[1] - y[1], 360) * 111320 * math.cos(math.radians(x[0]))
            d = max(math.hypot(dn, de), abs(x[2] - y[2]))
        elif kind == "xyz":
            d = max(abs(x[i] - y[i]) for i in range(3))
        elif kind in ("geodsolve", "geodsolve-karney"):  # orvand s12 azi1 azi2; GeodSolve azi1 azi2 s12
            d = abs(x[0] - y[2])
        elif kind == "geodsolve-azimuth":   # Vincenty: the reverse azimuth at point 2
            d = max(abs(math.remainder(x[1] - y[0], 360)), abs(math.remainder(x[2] - y[1] - 180, 360)))
        elif kind == "geodsolve-karney-azimuth":   # Karney: the forward azimuth at point 2, in [0, 360)
            d = max(abs(math.remainder(x[1] - y[0], 360)), abs(math.remainder(x[2] - y[1], 360)))
        elif kind == "planimeter":  # count, perimeter, area: the area's difference
            # Planimeter writes the area with fewer decimals than orvand (4):
            # how far orvand's area lies outside the interval that
            # Planimeter's written digits stand for (0: the same digits,
            # short of a tie in the digits orvand leaves out).
            written = lb.split()[2]
            decimals = len(written.split(".")[1]) if "." in written else 0
            d = max(0.0, abs(x[2] - y[2]) - 0.5 * 10 ** -decimals - 0.5e-4)
        elif kind == "geodsolve-direct":  # lat2 lon2 azi2: horizontal metres
            dn = (x[0] - y[0]) * 111320
            de = math.remainder(x[1] - y[1], 360) * 111320 * math.cos(math.radians(x[0]))
            d = math.hypot(dn, de)
        worst = max(worst, d)
unit = "deg" if kind.endswith("azimuth") else "m^2" if kind == "planimeter" else "m"
print("%.3g %s" % (worst, unit))
EOF
}

cct_pipeline="+proj=pipeline +step +proj=axisswap +order=2,1 +step +proj=unitconvert +xy_in=deg +xy_out=rad
  +step +proj=cart +ellps=krass
  +step +proj=helmert +x=25 +y=-141 +z=-80 +rx=0 +ry=-0.35 +rz=-0.66 +s=0 +convention=coordinate_frame
  +step +inv +proj=cart +a=6378136 +rf=298.25784
  +step +proj=unitconvert +xy_in=rad +xy_out=deg +step +proj=axisswap +order=2,1"
# GOST R 51794-2008's SK-42 -> WGS 84 set (EPSG 5044), the default path of
# `convert --from SK42 --to WGS84`.
cct_pipeline_2008="+proj=pipeline +step +proj=axisswap +order=2,1 +step +proj=unitconvert +xy_in=deg +xy_out=rad
  +step +proj=cart +ellps=krass
  +step +proj=helmert +x=23.57 +y=-140.95 +z=-79.8 +rx=0 +ry=-0.35 +rz=-0.79 +s=-0.22 +convention=coordinate_frame
  +step +inv +proj=cart +ellps=WGS84
  +step +proj=unitconvert +xy_in=rad +xy_out=deg +step +proj=axisswap +order=2,1"
tmerc="+proj=tmerc +lat_0=0 +lon_0=39 +k=1 +x_0=7500000 +y_0=0 +ellps=krass"
# MSK-50 zone 2 as users write it, the same string for both tools.
msk50_2="+proj=tmerc +lat_0=0 +lon_0=38.48333333333 +k=1 +x_0=2250000 +y_0=-5712900.566 +ellps=krass
  +towgs84=23.57,-140.95,-79.8,0,0.35,0.79,-0.22 +units=m +no_defs"

rows=()
# One row: label, peer label, orvand's input, comparison kind, orvand's
# arguments, --, the peer's command.
row() {
  local label=$1 peer=$2 input=$3 kind=$4
  shift 4
  local ours=() theirs=()
  while [ "$1" != "--" ]; do ours+=("$1"); shift; done
  shift
  theirs=("$@")
  # The two alternate, run by run, so that a change of the machine's load
  # falls on both.
  local t_ours="" t_peer=""
  for _ in $(seq "$runs"); do
    t_ours=$(smaller "$(cpu_once "$scratch/$input" "$scratch/ours.txt" "$orvand" "${ours[@]}")" "$t_ours")
    t_peer=$(smaller "$(cpu_once "$scratch/$input" "$scratch/peer.txt" "${theirs[@]}")" "$t_peer")
  done
  local diff
  diff=$(compare "$kind" "$scratch/ours.txt" "$scratch/peer.txt")
  if [ "$kind" = geodsolve ]; then
    diff="$diff; azimuths $(compare geodsolve-azimuth "$scratch/ours.txt" "$scratch/peer.txt")"
  elif [ "$kind" = geodsolve-karney ]; then
    diff="$diff; azimuths $(compare geodsolve-karney-azimuth "$scratch/ours.txt" "$scratch/peer.txt")"
  fi
  rows+=("$(awk -v l="$label" -v p="$peer" -v a="$t_ours" -v b="$t_peer" -v n="$lines" -v d="$diff" \
    'BEGIN { printf "| %s | %s | %.2f | %.2f | %.1f | %s |", l, p, a * 1e6 / n, b * 1e6 / n, b / a, d }')")
  echo "${rows[-1]}"
}

row '`convert --from SK42 --to SK42-GK`' '`cs2cs` tmerc (Krassovsky, zone 7)' zone7.txt gk-cs2cs \
  convert --from SK42 --to SK42-GK -- cs2cs -r -s -f %.4f +proj=longlat +ellps=krass +to $tmerc
row '`convert --from SK42 --to SK42-GK`' '`TransverseMercatorProj -k 1 -l 39`' zone7.txt gk-tmp \
  convert --from SK42 --to SK42-GK -- TransverseMercatorProj -k 1 -l 39 -e 6378245 1/298.3 -p 4
# UTM zone 37 north (longitudes 36 to 42) by EPSG code on both sides.
row '`convert --from EPSG:4326 --to EPSG:32637`' '`cs2cs EPSG:4326 EPSG:32637`' zone7.txt en-cs2cs \
  convert --from EPSG:4326 --to EPSG:32637 -- cs2cs -f %.4f EPSG:4326 EPSG:32637
# A local system (MSK-50 zone 2) given as a PROJ string to both, from WGS 84
# through its towgs84 set.
row '`convert --from WGS84 --to "<MSK-50 zone 2>"`' '`cs2cs` the same PROJ string' zone7.txt en-cs2cs \
  convert --from WGS84 --to "$(echo $msk50_2)" -- cs2cs -r -f %.4f +proj=longlat +datum=WGS84 +to $msk50_2
# The same parameters on both sides: the GOST R 51794-2001 set SK-42 -> PZ-90
# (--set gost2001 makes it orvand's path), by orvand's default rigorous
# method and by the differential formulas.
row '`convert --from SK42 --to PZ90 --set gost2001`' '`cct` cart/helmert/cart' geo.txt datum-cct \
  convert --from SK42 --to PZ90 --set gost2001 -- cct -d 9 $cct_pipeline
row '`convert --from SK42 --to PZ90 --set gost2001 --method differential`' '`cct` cart/helmert/cart' geo.txt datum-cct \
  convert --from SK42 --to PZ90 --set gost2001 --method differential -- cct -d 9 $cct_pipeline
row '`convert --from SK42 --to WGS84` (EPSG 5044)' '`cct` cart/helmert/cart (EPSG 5044)' geo.txt datum-cct \
  convert --from SK42 --to WGS84 -- cct -d 9 $cct_pipeline_2008
row '`convert --from WGS84 --to WGS84-XYZ`' '`CartConvert`' geo.txt xyz \
  convert --from WGS84 --to WGS84-XYZ -- CartConvert -p 4
# Karney's method (the default) and Vincenty's. Both tools write 0.1 mm and
# 1e-9 degree (-p 4), so Karney's differences are those of the last digit.
row '`inverse`' '`GeodSolve -i`' pairs.txt geodsolve-karney \
  inverse -- GeodSolve -i -p 4
row '`inverse --method vincenty`' '`GeodSolve -i`' pairs.txt geodsolve \
  inverse --method vincenty -- GeodSolve -i -p 4
row '`direct`' '`GeodSolve`' direct.txt geodsolve-direct \
  direct -- GeodSolve -p 4
# Polygons: the times are per vertex line.
row '`area`' '`Planimeter`' polygons.txt planimeter \
  area -- Planimeter -p 4

# The spreadsheet's file (semicolons, decimal commas, results written the
# same way) against the plain file, both by orvand: the same numbers, and
# the time of the one against the other.
t_plain=$(cpu_time "$scratch/zone7.txt" "$scratch/ours.txt" "$orvand" convert --from SK42 --to SK42-GK)
t_semicolon=$(cpu_time "$scratch/zone7_semicolon.txt" "$scratch/peer.txt" "$orvand" convert --from SK42 --to SK42-GK -d ';')
if ! cmp -s "$scratch/ours.txt" <(tr ';,' '\t.' < "$scratch/peer.txt"); then
  echo "the semicolon file gives other numbers than the plain file" >&2
  exit 1
fi
office_row="| \`convert --from SK42 --to SK42-GK -d ';'\` on \`55,75;37,62\` lines | $(awk -v a="$t_plain" -v b="$t_semicolon" -v n="$lines" \
  'BEGIN { printf "%.2f | %.2f | %.2f |", a * 1e6 / n, b * 1e6 / n, b / a }')"
echo "$office_row"

# Peak memory on a 1 GB input: the file of points repeated.
big=$scratch/big.txt
while [ "$(stat -c %s "$big" 2>/dev/null || echo 0)" -lt 1073741824 ]; do cat "$scratch/geo.txt" >> "$big"; done
big_bytes=$(stat -c %s "$big")
rss_kib=$( { /usr/bin/time -f '%M' "$orvand" convert --from SK42 --to SK42-GK "$big" > /dev/null; } 2>&1 | tail -n1)
rm -f "$big"
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

cpu=$(orvand_cpu_name)
table=$(
  echo "Run of $(date -u '+%Y-%m-%d %H:%M UTC') on $cpu ($(nproc) cores), $lines lines per file,"
  echo "best CPU time of $runs runs; load average $load_before before, $load_after after."
  echo
  echo "| orvand | peer | orvand µs/line | peer µs/line | peer / orvand | largest difference |"
  echo "|---|---|---:|---:|---:|---|"
  printf '%s\n' "${rows[@]}"
  echo
  echo "| orvand on a spreadsheet's file | plain file µs/line | this file µs/line | this / plain |"
  echo "|---|---:|---:|---:|"
  echo "$office_row"
  echo
  echo "Peak RSS of \`orvand convert --from SK42 --to SK42-GK\` on a $((big_bytes / 1048576)) MiB input: $((rss_kib / 1024)) MiB ($rss_kib KiB)."
)
echo "$table"
orvand_write_table "$doc" cli-bench "$table"
