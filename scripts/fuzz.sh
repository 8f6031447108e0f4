#!/usr/bin/env bash
# Fuzzes every export of orvand.so: builds the libFuzzer target with clang,
# AddressSanitizer and UndefinedBehaviorSanitizer in build-fuzz/, starts from
# the seed corpus tests/fuzz/seeds.txt and runs for SECONDS (default 60).
#
#   bash scripts/fuzz.sh          # the bounded run of scripts/test.sh
#   bash scripts/fuzz.sh 1800     # a longer local run
#
# The corpus libFuzzer grows is kept in build-fuzz/corpus, so a later run
# goes on from it. A finding (sanitizer report, a call longer than 10 ms, a
# failed check) stops the run with a nonzero status and leaves its input in
# build-fuzz/findings/; `build-fuzz/bin/orvand_fuzz_replay --print FILE`
# shows it as a line for tests/fuzz/seeds.txt.
set -euo pipefail
seconds=${1:-60}
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

fuzz_build=$ORVAND_ROOT/build-fuzz
orvand_configure_in "$fuzz_build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DORVAND_SANITIZE=ON -DORVAND_FUZZ=ON -DORVAND_BUILD_TESTS=OFF -DORVAND_BUILD_BENCH=OFF
cmake --build "$fuzz_build" --target orvand_fuzz orvand_fuzz_replay

rm -rf "$fuzz_build/seed-corpus"
"$fuzz_build/bin/orvand_fuzz_replay" --corpus "$ORVAND_ROOT/tests/fuzz/seeds.txt" "$fuzz_build/seed-corpus"
mkdir -p "$fuzz_build/corpus" "$fuzz_build/findings"

# -timeout is only a backstop: the target itself names any call that used
# more than 10 ms of CPU time (read from the thread's CPU clock when the call
# returns) and stops, by a timer, one that does not return. The longest call (transform_coo) is
# 130 bytes; longer inputs would only carry bytes that no call reads.
"$fuzz_build/bin/orvand_fuzz" \
  -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -max_len=160 \
  -dict="$ORVAND_ROOT/tests/fuzz/orvand.dict" -use_value_profile=1 \
  -artifact_prefix="$fuzz_build/findings/" -print_final_stats=1 \
  "$fuzz_build/corpus" "$fuzz_build/seed-corpus"

# The orvand tool's line reader and record loops (every text subcommand, line and
# area included): its own entry, corpus and
# seeds (tests/fuzz/lines_seeds), for the same time. Inputs up to 4 KiB: the
# entry's small-buffer mode cuts lines at 16 bytes, so long lines, cut CRLF
# pairs, cut quoted fields and byte-order marks are all within reach; the
# dictionary holds the office forms (quotes, decimal commas, UTF-8 and
# Windows-1251 signs, UTF-16 units).
cmake --build "$fuzz_build" --target orvand_fuzz_lines
mkdir -p "$fuzz_build/corpus-lines"
"$fuzz_build/bin/orvand_fuzz_lines" \
  -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -max_len=4096 \
  -dict="$ORVAND_ROOT/tests/fuzz/lines.dict" \
  -artifact_prefix="$fuzz_build/findings/" -print_final_stats=1 \
  "$fuzz_build/corpus-lines" "$ORVAND_ROOT/tests/fuzz/lines_seeds"
