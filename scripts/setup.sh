#!/usr/bin/env bash
# Installs what the project needs from Debian's packages (only what is
# missing, so a second run is quick) and configures the build tree.
# Sourced by main.sh, with ORVAND_SETUP=main: only what the library, orvandTest
# and the tool need; and by test.sh and the benchmark scripts: everything.
set -euo pipefail

ORVAND_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
ORVAND_BUILD=${ORVAND_BUILD:-$ORVAND_ROOT/build}

# The library, orvandTest and the command-line tool.
orvand_main_packages=(g++ cmake ninja-build pkg-config binutils)

# Everything else: the tests and their references, the benchmarks' peers,
# the calculator, the packaging, the fuzz build and the Python package.
orvand_packages=(
  "${orvand_main_packages[@]}"
  libgtest-dev libgeographiclib-dev
  libbenchmark-dev libproj-dev
  proj-bin geographiclib-tools  # the orvand tool's benchmark peers: cs2cs, cct, GeodSolve, CartConvert, TransverseMercatorProj
  libgdal-dev gdal-bin python3-gdal  # vector files in the tool; ogr2ogr and the bindings for its benchmark
  qt6-base-dev
  dpkg-dev file   # cpack -G DEB: dpkg-shlibdeps, and file to find the programs and libraries
  locales
  clang libclang-rt-dev llvm   # the fuzz build: clang, libFuzzer and sanitizer runtimes, llvm-symbolizer
  # The Python package: its build (pybind11, Python's headers, setuptools and
  # wheel for pip without downloads), its dependencies, its tests (pytest,
  # pyproj as the reference, Dask's distributed scheduler) and the venv module.
  python3-dev pybind11-dev python3-pybind11 python3-setuptools python3-wheel python3-venv
  python3-numpy python3-pandas python3-dask python3-distributed python3-pyproj python3-pytest
  python3-geopandas python3-shapely   # orvand.geopandas
  python3-sympy  # scripts/derive_geodesic_series.py and its test: the series of the geodesics
)

orvand_as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs those of the named packages that are missing. apt's own lines
# (each package fetched, unpacked and set up) show the progress; a caller may
# say beforehand, in ORVAND_INSTALL_NOTE, how long this usually takes.
orvand_install_missing() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  local start=$SECONDS
  echo "Installing ${#missing[@]} Debian packages and what they need: ${missing[*]}"
  [ -z "${ORVAND_INSTALL_NOTE:-}" ] || echo "$ORVAND_INSTALL_NOTE"
  echo "Reading the package lists (apt-get update)"
  # -q: apt's lines without the progress bars, which only clutter a log.
  # Another apt may hold the dpkg lock (a package manager at boot): wait for it.
  orvand_as_root apt-get -q -o DPkg::Lock::Timeout=600 update
  orvand_as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q -o DPkg::Lock::Timeout=600 \
    ${ORVAND_APT_OPTIONS:-} "${missing[@]}"
  echo "Installed in $((SECONDS - start)) s: ${missing[*]}"
}

# The cross targets (scripts/cross.sh): Debian's cross compilers, Wine for
# the 32-bit Windows DLL, qemu-user for ARM, and the target architectures'
# runtimes of GoogleTest and GeographicLib (multiarch packages; GeographicLib's
# -dev package cannot be co-installed for two architectures, its runtime can,
# and its headers are architecture-neutral).
orvand_cross_architectures=(i386 armhf arm64)
# g++-12-multilib rather than g++-multilib: the unversioned gcc-multilib
# conflicts with every Debian cross compiler (it owns /usr/include/asm); the
# i386 kernel headers take its place for -m32.
orvand_cross_packages=(
  g++-12-multilib linux-libc-dev:i386
  g++-mingw-w64-i686 wine wine32:i386
  g++-arm-linux-gnueabihf g++-aarch64-linux-gnu qemu-user
  libgtest-dev:i386 libgtest-dev:armhf libgtest-dev:arm64
  libgeographiclib23:i386 libgeographiclib23:armhf libgeographiclib23:arm64
)

orvand_cross_setup() {
  # A new architecture's packages are missing, so the install below updates
  # the package lists before it installs them.
  for arch in "${orvand_cross_architectures[@]}"; do
    dpkg --print-foreign-architectures | grep -qx "$arch" || orvand_as_root dpkg --add-architecture "$arch"
  done
  ORVAND_APT_OPTIONS=--no-install-recommends \
    ORVAND_INSTALL_NOTE="The cross compilers, Wine and qemu-user: about 420 MB to fetch and 2 GB on disk, 2 to 5 minutes on a machine that has none of them" \
    orvand_install_missing "${orvand_cross_packages[@]}"
}

# A locale with a decimal comma, for the tests of locale-aware input and output.
orvand_ensure_comma_locale() {
  if ! locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$'; then
    echo "Generating the ru_RU.UTF-8 locale"
    orvand_as_root sed -i 's/^# *\(ru_RU.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^ru_RU.UTF-8 UTF-8' /etc/locale.gen || echo 'ru_RU.UTF-8 UTF-8' | orvand_as_root tee -a /etc/locale.gen >/dev/null
    orvand_as_root locale-gen >/dev/null
  fi
}

# Configures the build tree DIR with the given CMake options. ORVAND_WERROR
# (ON in scripts/test.sh and so in CI) makes warnings errors; unset, the build
# tree keeps what it had.
orvand_configure_in() {
  local dir=$1
  shift
  cmake -S "$ORVAND_ROOT" -B "$dir" -G Ninja ${ORVAND_WERROR:+"-DORVAND_WERROR=$ORVAND_WERROR"} "$@" >/dev/null
}

# The build tree of the main job leaves out what it did not install; the
# full set turns every part on again in the same tree.
if [ "${ORVAND_SETUP:-full}" = main ]; then
  orvand_parts=(-DORVAND_BUILD_TESTS=OFF -DORVAND_BUILD_BENCH=OFF -DORVAND_BUILD_KELMOT=OFF -DORVAND_BUILD_PYTHON=OFF)
else
  orvand_parts=(-DORVAND_BUILD_TESTS=ON -DORVAND_BUILD_BENCH=ON -DORVAND_BUILD_KELMOT=ON -DORVAND_BUILD_PYTHON=ON)
fi

orvand_configure() {
  orvand_configure_in "$ORVAND_BUILD" "${orvand_parts[@]}" "$@"
}

if [ "${ORVAND_SETUP:-full}" = main ]; then
  orvand_install_missing "${orvand_main_packages[@]}"
else
  orvand_install_missing "${orvand_packages[@]}"
  orvand_ensure_comma_locale
fi

# Runs pytest with the given interpreter and arguments. Any failure stops the
# calling script; exit status 5 (no test collected: a wrong path, a broken
# import hook) is a failure too, and says so.
orvand_pytest() {
  local python=$1
  shift
  local status=0
  "$python" -m pytest -q -p no:cacheprovider "$@" || status=$?
  if [ "$status" -eq 5 ]; then
    echo "pytest collected no tests from $*: that is a failure" >&2
  fi
  return "$status"
}
