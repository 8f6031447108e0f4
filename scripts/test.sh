#!/usr/bin/env bash
# Sets up, builds everything, and runs every test.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
orvand_configure
cmake --build "$ORVAND_BUILD"
ctest --test-dir "$ORVAND_BUILD" --output-on-failure -j"$(nproc)"
