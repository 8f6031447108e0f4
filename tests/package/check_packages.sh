#!/usr/bin/env bash
# Builds the Debian packages of a build tree (cpack -G DEB), unpacks them
# into a scratch root with dpkg-deb -x, as dpkg would install them but
# without touching the system, and uses them from there: the programs run,
# the packages declare their dependencies, pkg-config resolves orvand and a C
# program builds against the packaged header and library and runs.
# Arguments: build dir, scratch dir.
set -euo pipefail
build=$1
scratch=$2
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$scratch"
mkdir -p "$scratch/debs" "$scratch/root"
(cd "$build" && cpack -G DEB -B "$scratch/debs" >"$scratch/cpack.log" 2>&1) ||
  { cat "$scratch/cpack.log"; exit 1; }

fail() { echo "FAIL: $*"; exit 1; }
deb_of() { ls "$scratch"/debs/"$1"_*.deb 2>/dev/null | head -n1; }

for package in orvand orvand-dev; do
  [ -n "$(deb_of $package)" ] || fail "no package $package"
done
# The library and the programs depend on the C and C++ runtimes (found by
# dpkg-shlibdeps); the development files and the calculator on orvand of
# the same version.
version=$(dpkg-deb -f "$(deb_of orvand)" Version)
depends=$(dpkg-deb -f "$(deb_of orvand)" Depends)
for needed in libc6 libstdc++6; do
  grep -q "$needed" <<<"$depends" || fail "orvand does not depend on $needed: $depends"
done
# The tool links no GDAL: its vector path, orvand-vector, is a package of
# its own (a build with GDAL), which depends on Debian's GDAL library and on
# orvand of the same version.
! grep -q libgdal <<<"$depends" || fail "orvand depends on GDAL: $depends"
if [ -e "$build/bin/orvand-vector" ]; then
  [ -n "$(deb_of orvand-vector)" ] || fail "no package orvand-vector"
  vector_depends=$(dpkg-deb -f "$(deb_of orvand-vector)" Depends)
  grep -q libgdal <<<"$vector_depends" || fail "orvand-vector does not depend on GDAL: $vector_depends"
  grep -qF "orvand (= $version)" <<<"$vector_depends" ||
    fail "orvand-vector does not depend on orvand (= $version): $vector_depends"
fi
grep -qF "orvand (= $version)" <<<"$(dpkg-deb -f "$(deb_of orvand-dev)" Depends)" ||
  fail "orvand-dev does not depend on orvand (= $version)"
# Each package carries the licence and the third-party notices in its own
# documentation directory.
for deb in "$scratch"/debs/*.deb; do
  package=$(dpkg-deb -f "$deb" Package)
  contents=$(dpkg-deb -c "$deb")
  for file in LICENSE THIRD-PARTY-NOTICES.md; do
    grep -q " \./usr/share/doc/$package/$file\$" <<<"$contents" || fail "$package lacks /usr/share/doc/$package/$file"
  done
done
for deb in "$scratch"/debs/*.deb; do dpkg-deb -x "$deb" "$scratch/root"; done
root=$scratch/root

# The packaged console program finds the packaged orvand.so by its RPATH.
out=$(env -u LD_LIBRARY_PATH "$root/usr/bin/orvandTest" --gauss-kruger --lat=55.75 --long=37.62)
grep -q '^  X=6181699.08859112 m.$' <<<"$out" || fail "packaged orvandTest printed: $out"

# The command-line tool, where the build has it, is in the package orvand.
if [ -e "$build/bin/orvand" ]; then
  [ -x "$root/usr/bin/orvand" ] || fail "the package orvand lacks the command-line tool"
  out=$("$root/usr/bin/orvand" --version)
  [ "$out" = "orvand $version" ] || fail "packaged orvand --version printed: $out"
fi
# The packaged tool hands a vector file to the packaged orvand-vector, in
# ../libexec/orvand/ beside its bin/.
if [ -e "$build/bin/orvand-vector" ]; then
  [ -x "$root/usr/libexec/orvand/orvand-vector" ] || fail "orvand-vector is not in /usr/libexec/orvand"
  printf '%s' '{"type":"FeatureCollection","features":[{"type":"Feature","properties":{},"geometry":{"type":"Point","coordinates":[37.62,55.75]}}]}' \
    >"$scratch/point.geojson"
  "$root/usr/bin/orvand" convert --to SK42 "$scratch/point.geojson" -o "$scratch/point_sk42.geojson" ||
    fail "the packaged orvand did not convert a GeoJSON file"
  grep -q '"coordinates": \[ 37\.62' "$scratch/point_sk42.geojson" ||
    fail "the packaged orvand wrote: $(cat "$scratch/point_sk42.geojson")"
fi

kelmot=$(deb_of kelmot)
if [ -n "$kelmot" ]; then
  grep -qF "orvand (= $version)" <<<"$(dpkg-deb -f "$kelmot" Depends)" ||
    fail "kelmot does not depend on orvand (= $version)"
  grep -q libqt6widgets6 <<<"$(dpkg-deb -f "$kelmot" Depends)" || fail "kelmot does not depend on Qt 6 Widgets"
  # The packaged calculator starts: still in its event loop (headless)
  # after two seconds, rather than stopped by a library it could not find.
  status=0
  env -u LD_LIBRARY_PATH QT_QPA_PLATFORM=offscreen timeout 2 "$root/usr/bin/Kelmot" >/dev/null 2>&1 || status=$?
  [ "$status" -eq 124 ] || fail "packaged Kelmot ended with status $status"
fi

# pkg-config, pointed at the scratch root, resolves orvand inside it; a C
# program builds against the packaged header and library and runs.
pcdir=$(dirname "$(find "$root" -name orvand.pc | head -n1)")
flags=$(PKG_CONFIG_PATH=$pcdir PKG_CONFIG_LIBDIR=$pcdir pkg-config --cflags --libs orvand)
include=$(PKG_CONFIG_PATH=$pcdir PKG_CONFIG_LIBDIR=$pcdir pkg-config --variable=includedir orvand)
[ "$(readlink -f "$include")" = "$(readlink -f "$root/usr/include")" ] ||
  fail "pkg-config gives the include directory $include, not the scratch root's"
cc "$here/../install/consumer.c" -o "$scratch/consumer" $flags
out=$(env -u LD_LIBRARY_PATH "$scratch/consumer")
[ "$out" = "installed orvand answers" ] || fail "the consumer printed: $out"
echo "package check passed: $(cd "$scratch/debs" && ls *.deb | tr '\n' ' ')"
