#!/usr/bin/env bash
# Sets up, builds, and runs the main job: the Gauss-Kruger coordinates of a
# point in Moscow, printed by orvandTest through orvand.so, and the orvand
# tool converting the sample file of SK-42 Gauss-Kruger points to WGS-84.
# Installs only what the library and these two programs need (the compiler,
# CMake, Ninja); scripts/test.sh installs the rest.
set -euo pipefail
ORVAND_SETUP=main
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
orvand_configure
cmake --build "$ORVAND_BUILD" --target orvandTest orvand_cli
"$ORVAND_BUILD/bin/orvandTest" --gauss-kruger --lat=55.75 --long=37.62
echo
"$ORVAND_BUILD/bin/orvand" convert --from SK42-GK --to WGS84 "$ORVAND_ROOT/cli/samples/sk42-gk-points.txt"
echo
echo "main.sh: set up, built and ran in $SECONDS s"
