#!/usr/bin/env bash
# Sets up, builds everything, and runs every test: the x86-64 build here,
# then the other targets by scripts/cross.sh (ORVAND_CROSS=0 leaves them out
# for a quick local run).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
orvand_configure
cmake --build "$ORVAND_BUILD"
ctest --test-dir "$ORVAND_BUILD" --output-on-failure -j"$(nproc)"
if [ "${ORVAND_CROSS:-1}" != 0 ]; then
  bash "$ORVAND_ROOT/scripts/cross.sh"
fi
