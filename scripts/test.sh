#!/usr/bin/env bash
# Sets up, builds everything, and runs every test: the whole suite normally
# (RelWithDebInfo), in a Release build (-O3, where GCC warns differently) and
# again with AddressSanitizer + UndefinedBehaviorSanitizer, the thread test
# with ThreadSanitizer, a bounded fuzz run of every export, then the other
# targets by scripts/cross.sh (ORVAND_CROSS=0 leaves them out for a quick
# local run). Warnings are errors in every build. Any warning, sanitizer
# report, failed test or fuzz finding fails the script.
set -euo pipefail
export ORVAND_WERROR=ON
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

orvand_step() {
  echo "== $1 ($(( SECONDS - step_start )) s so far)"
}
step_start=$SECONDS

orvand_step "normal build and tests"
orvand_configure
cmake --build "$ORVAND_BUILD"
ctest --test-dir "$ORVAND_BUILD" --output-on-failure -j"$(nproc)"

orvand_step "Release build and tests"
release_build=$ORVAND_ROOT/build-release
orvand_configure_in "$release_build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$release_build"
ctest --test-dir "$release_build" --output-on-failure -j"$(nproc)"

# The Python package as a user installs it: pip into a virtual environment
# that sees Debian's NumPy, pandas and Dask (nothing is downloaded), then the
# import check and the whole pytest suite, Dask cluster test included,
# against the installed package. (ctest above ran the suite against the
# module of the CMake build.)
orvand_step "Python package: pip install into a virtual environment, pytest"
venv=$ORVAND_BUILD/venv
[ -x "$venv/bin/python3" ] || /usr/bin/python3 -m venv --system-site-packages "$venv"
"$venv/bin/pip" install --no-build-isolation --no-index --disable-pip-version-check --quiet "$ORVAND_ROOT/python"
(cd / && "$venv/bin/python3" -c \
  "import orvand; print(orvand.convert('SK42-GK', 'WGS84', 6181699.0886, 7413344.6199))")
(cd / && ORVAND_SO=$ORVAND_BUILD/lib/orvand.so ORVAND_TOOL=$ORVAND_BUILD/bin/orvand orvand_pytest "$venv/bin/python3" "$ORVAND_ROOT/python/tests")

# Reports abort (so a program run by a test dies by a signal, which the
# tests see), with stacks.
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=abort_on_error=1:print_stacktrace=1
export TSAN_OPTIONS=halt_on_error=1:abort_on_error=1

orvand_step "AddressSanitizer + UndefinedBehaviorSanitizer: the whole suite"
sanitize_build=$ORVAND_ROOT/build-sanitize
# The benchmark is left out: timings under the sanitizers mean nothing.
orvand_configure_in "$sanitize_build" -DORVAND_SANITIZE=ON -DORVAND_BUILD_BENCH=OFF
cmake --build "$sanitize_build"
ctest --test-dir "$sanitize_build" --output-on-failure -j"$(nproc)"

orvand_step "ThreadSanitizer: every export from many threads"
tsan_build=$ORVAND_ROOT/build-tsan
orvand_configure_in "$tsan_build" -DORVAND_SANITIZE=thread -DORVAND_BUILD_BENCH=OFF
cmake --build "$tsan_build" --target test_threads
"$tsan_build/bin/test_threads"

orvand_step "fuzzing every export for 60 s"
bash "$ORVAND_ROOT/scripts/fuzz.sh" 60

if [ "${ORVAND_CROSS:-1}" != 0 ]; then
  orvand_step "cross targets"
  bash "$ORVAND_ROOT/scripts/cross.sh"
fi

orvand_step "all passed"
