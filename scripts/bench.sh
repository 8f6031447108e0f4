#!/usr/bin/env bash
# Sets up, builds, and measures orvand against GeographicLib and PROJ on one
# fixed set of points: libm calls per point, time per point (median of
# repeated runs) and the difference from the exact peers. Regenerates the
# tables of docs/performance.md in place; the explanations around them are
# kept. Extra arguments go to orvand_bench (e.g. --benchmark_repetitions=3).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
orvand_configure
cmake --build "$ORVAND_BUILD" --target orvand_bench orvand_bench_core orvand_libm_census
doc="$ORVAND_ROOT/docs/performance.md"
"$ORVAND_BUILD/bin/orvand_libm_census" --doc="$doc" >/dev/null
# The machine is shared: CPU time (not wall time), ten repetitions in random
# order, and the median of them.
"$ORVAND_BUILD/bin/orvand_bench" --doc="$doc" --markdown="$ORVAND_BUILD/performance-tables.md" \
  --benchmark_repetitions=10 --benchmark_min_time=0.2 --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true "$@"
# The core's rigorous datum transformation, on the same terms.
"$ORVAND_BUILD/bin/orvand_bench_core" --doc="$doc" --markdown="$ORVAND_BUILD/performance-core-tables.md" \
  --benchmark_repetitions=10 --benchmark_min_time=0.2 --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true "$@"
echo "Updated $doc"
