#!/usr/bin/env bash
# orvand convert against ogr2ogr on the same 1,000,000 vertices in SK-42, as
# a GeoPackage and as a Shapefile, both tools forced to the same operation: the GOST R 51794-2008
# set SK-42 -> WGS-84 (EPSG 5044), orvand's default path, given to ogr2ogr
# as the PROJ pipeline of EPSG 5044 (-ct). Compares every vertex of the two
# outputs and replaces the row between the vector-bench markers of
# docs/performance.md.
#
#   bash scripts/bench_vector.sh                 # 1,000,000 vertices, median of 5 runs
#   VERTICES=100000 RUNS=1 bash scripts/bench_vector.sh   # a quick look
#
# Times are CPU time (user + system), the median of RUNS runs, the two tools
# taking turns run by run: the machine may be shared, and CPU time is what a
# run costs whatever else is running. The files live in a scratch directory under
# /tmp, removed at the end.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
orvand_configure
cmake --build "$ORVAND_BUILD" --target orvand_cli
orvand=$ORVAND_BUILD/bin/orvand
vertices=${VERTICES:-1000000}
runs=${RUNS:-5}
doc=$ORVAND_ROOT/docs/performance.md
scratch=$(mktemp -d /tmp/orvand-bench-vector.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
# Debian's GDAL bindings are for Debian's Python.
python=/usr/bin/python3

# The input, from a fixed seed: lines of 100 vertices (a parcel boundary, a
# road) over Russia, latitude 41 to 70, longitude 20 to 180, with attributes.
"$python" - "$scratch/in.gpkg" "$vertices" <<'EOF'
import random, sys
from osgeo import ogr, osr
ogr.UseExceptions()
path, n = sys.argv[1], int(sys.argv[2])
r = random.Random(20261214)
srs = osr.SpatialReference()
srs.ImportFromEPSG(4284)
ds = ogr.GetDriverByName("GPKG").CreateDataSource(path)
layer = ds.CreateLayer("lines", srs, ogr.wkbLineString)
layer.CreateField(ogr.FieldDefn("name", ogr.OFTString))
layer.CreateField(ogr.FieldDefn("number", ogr.OFTInteger))
layer.StartTransaction()
per_line = 100
for i in range(n // per_line):
    lat, lon = r.uniform(41, 70), r.uniform(20, 179)
    g = ogr.Geometry(ogr.wkbLineString)
    for _ in range(per_line):
        g.AddPoint_2D(lon, lat)
        lat, lon = lat + r.uniform(-1e-3, 1e-3), lon + r.uniform(-1e-3, 1e-3)
    f = ogr.Feature(layer.GetLayerDefn())
    f.SetField("name", "участок %d" % i)
    f.SetField("number", i)
    f.SetGeometry(g)
    layer.CreateFeature(f)
layer.CommitTransaction()
ds = None
EOF
# The same features as a Shapefile (UTF-8 attributes, as orvand writes them).
ogr2ogr -f "ESRI Shapefile" -lco ENCODING=UTF-8 "$scratch/in.shp" "$scratch/in.gpkg"

pipeline=$(projinfo -k operation EPSG:5044 -o PROJ -q --single-line)

# CPU seconds of one run of a command.
cpu_time() {
  /usr/bin/time -o "$scratch/time" -f '%U %S' "$@" > /dev/null 2> "$scratch/err" || { cat "$scratch/err" >&2; exit 1; }
  awk '{print $1 + $2}' "$scratch/time"
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Per format, the two tools in turn, RUNS times.
: > "$scratch/times"
for _ in $(seq "$runs"); do
  for ext in gpkg shp; do
    driver=GPKG; [[ $ext == shp ]] && driver="ESRI Shapefile"
    rm -rf "$scratch/ours.$ext" "$scratch/peer.$ext" "$scratch"/ours.{shx,dbf,prj,cpg} "$scratch"/peer.{shx,dbf,prj,cpg}
    echo "ours $ext $(cpu_time "$orvand" convert --to WGS84 "$scratch/in.$ext" -o "$scratch/ours.$ext")" >> "$scratch/times"
    lco=(); [[ $ext == shp ]] && lco=(-lco ENCODING=UTF-8)
    echo "peer $ext $(cpu_time ogr2ogr -f "$driver" "${lco[@]}" -s_srs EPSG:4284 -t_srs EPSG:4326 -ct "$pipeline" \
      "$scratch/peer.$ext" "$scratch/in.$ext")" >> "$scratch/times"
  done
done
time_of() { awk -v who="$1" -v ext="$2" '$1 == who && $2 == ext { print $3 }' "$scratch/times" | median; }

# Every vertex of the two outputs, in order: the largest difference in
# metres on the ground (a degree of latitude 111.32 km, of longitude that
# times the cosine of the latitude), and that the features and attributes
# are the same.
compare() {
  "$python" - "$scratch/ours.$1" "$scratch/peer.$1" <<'EOF'
import math, sys
from osgeo import ogr
ogr.UseExceptions()
a, b = ogr.Open(sys.argv[1]), ogr.Open(sys.argv[2])
la, lb = a.GetLayer(0), b.GetLayer(0)
assert la.GetFeatureCount() == lb.GetFeatureCount(), "feature counts differ"
worst, count = 0.0, 0
for fa, fb in zip(la, lb):
    assert fa.GetField("name") == fb.GetField("name") and fa.GetField("number") == fb.GetField("number")
    pa, pb = fa.GetGeometryRef().GetPoints(), fb.GetGeometryRef().GetPoints()
    assert len(pa) == len(pb)
    for (x1, y1, *_), (x2, y2, *_) in zip(pa, pb):
        dy = (y1 - y2) * 111320.0
        dx = (x1 - x2) * 111320.0 * math.cos(math.radians(y1))
        worst = max(worst, math.hypot(dx, dy))
        count += 1
print("%.2g m over %d vertices" % (worst, count))
EOF
}

load_after=$(cut -d' ' -f1-3 /proc/loadavg)
cpu=$(orvand_cpu_name)
table=$(
  echo "Run of $(date -u '+%Y-%m-%d %H:%M UTC') on $cpu ($(nproc) cores), $vertices vertices"
  echo "(lines of 100), median CPU time of $runs runs, the tools taking turns; load average $load_before before,"
  echo "$load_after after."
  echo
  echo "| orvand | peer | orvand s | peer s | peer / orvand | largest difference |"
  echo "|---|---|---:|---:|---:|---|"
  for ext in gpkg shp; do
    awk -v a="$(time_of ours $ext)" -v b="$(time_of peer $ext)" -v d="$(compare $ext)" -v e="$ext" 'BEGIN {
      printf "| `convert --to WGS84 in.%s -o out.%s` (EPSG 5044) | `ogr2ogr -ct` EPSG 5044 pipeline | %.2f | %.2f | %.2f | %s |\n",
        e, e, a, b, b / a, d }'
  done
)
echo "$table"
orvand_write_table "$doc" vector-bench "$table"
