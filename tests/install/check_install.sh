#!/usr/bin/env bash
# Installs the build tree into a scratch prefix and uses it as a caller
# would: the installed orvandTest, Kelmot and orvand, a CMake consumer via find_package, and a C
# compile via pkg-config. Arguments: build dir, scratch dir.
set -euo pipefail
build=$1
scratch=$2
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$scratch"
prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

# The installed program finds orvand.so by its RPATH alone.
out=$(env -u LD_LIBRARY_PATH "$prefix/bin/orvandTest" --gauss-kruger --lat=55.75 --long=37.62)
grep -q '^  X=6181699.08859112 m.$' <<<"$out" || { echo "installed orvandTest printed: $out"; exit 1; }

# The installed calculator starts by itself too: still running (in its event
# loop, on the headless platform) after two seconds, rather than stopped by a
# library it could not find.
status=0
env -u LD_LIBRARY_PATH QT_QPA_PLATFORM=offscreen timeout 2 "$prefix/bin/Kelmot" >/dev/null 2>&1 || status=$?
[ "$status" -eq 124 ] || { echo "installed Kelmot ended with status $status"; exit 1; }

# The installed orvand tool converts the sample file as the build tree's
# does, and its man page is where man looks.
sample=$here/../../cli/samples/sk42-gk-points.txt
diff <("$prefix/bin/orvand" convert --from SK42-GK --to WGS84 "$sample") \
     <("$build/bin/orvand" convert --from SK42-GK --to WGS84 "$sample") || { echo "installed orvand differs"; exit 1; }
[ -f "$prefix/share/man/man1/orvand.1" ] || { echo "orvand.1 not installed in share/man/man1"; exit 1; }
# A vector file goes from the installed orvand to the installed
# orvand-vector in libexec/orvand (a build with GDAL).
if [ -e "$build/bin/orvand-vector" ]; then
  printf '%s' '{"type":"FeatureCollection","features":[{"type":"Feature","properties":{},"geometry":{"type":"Point","coordinates":[37.62,55.75]}}]}' \
    >"$scratch/point.geojson"
  rm -f "$scratch/point_sk42.geojson"
  "$prefix/bin/orvand" convert --to SK42 "$scratch/point.geojson" -o "$scratch/point_sk42.geojson" ||
    { echo "installed orvand did not convert a GeoJSON file"; exit 1; }
  grep -q '"coordinates": \[ 37\.62' "$scratch/point_sk42.geojson" ||
    { echo "installed orvand wrote: $(cat "$scratch/point_sk42.geojson")"; exit 1; }
fi

cmake -S "$here" -B "$scratch/consumer" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$scratch/consumer" >/dev/null
"$scratch/consumer/consumer"

pcdir=$(dirname "$(find "$prefix" -name orvand.pc | head -n1)")
PKG_CONFIG_PATH=$pcdir cc "$here/consumer.c" -o "$scratch/pkgconfig-consumer" $(PKG_CONFIG_PATH=$pcdir pkg-config --cflags --libs orvand)
"$scratch/pkgconfig-consumer"
echo "install check passed"
