#!/usr/bin/env bash
# Installs what the project needs from Debian's packages (only what is
# missing, so a second run is quick) and configures the build tree.
# Sourced by main.sh and test.sh.
set -euo pipefail

ORVAND_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
ORVAND_BUILD=${ORVAND_BUILD:-$ORVAND_ROOT/build}

orvand_packages=(
  g++ cmake ninja-build pkg-config binutils
  libgtest-dev libgeographiclib-dev
  libbenchmark-dev libproj-dev
  qt6-base-dev
  locales
)

orvand_as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

orvand_install_missing() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    orvand_as_root apt-get update -qq
    orvand_as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
  fi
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

orvand_configure() {
  cmake -S "$ORVAND_ROOT" -B "$ORVAND_BUILD" -G Ninja "$@" >/dev/null
}

orvand_install_missing "${orvand_packages[@]}"
orvand_ensure_comma_locale
