#!/usr/bin/env bash
# The comparison of the catalogue's EPSG families, PROJ strings and systems
# file entries with PROJ (tests/test_proj_systems.cpp) on 100,000 points a
# family instead of CTest's 2,000, printing the largest difference of each.
#
#   bash scripts/compare_proj_systems.sh          # 100,000 points a family
#   POINTS=20000 bash scripts/compare_proj_systems.sh
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
orvand_configure
cmake --build "$ORVAND_BUILD" --target test_proj_systems
ORVAND_PROJ_POINTS=${POINTS:-100000} "$ORVAND_BUILD/bin/test_proj_systems"
