#!/usr/bin/env bash
# Sets up, builds, and runs the main job: the Gauss-Kruger coordinates of a
# point in Moscow, printed by orvandTest through orvand.so.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
orvand_configure
cmake --build "$ORVAND_BUILD" --target orvandTest
"$ORVAND_BUILD/bin/orvandTest" --gauss-kruger --lat=55.75 --long=37.62
