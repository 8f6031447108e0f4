#!/usr/bin/env bash
# Builds and tests orvand for the other targets, all on this machine with
# Debian's cross toolchains and emulators (installed first when missing):
#   windows-x86  orvand.dll and the programs by MinGW-w64, run under Wine
#   linux-armhf  32-bit ARM hard-float Linux, run under qemu-user
#   linux-arm64  64-bit ARM Linux, run under qemu-user
#   linux-x86    32-bit x86 Linux (-m32), x87 extended precision
#
#   bash scripts/cross.sh                 every target
#   bash scripts/cross.sh linux-arm64 ... the targets named
#
# Each target builds in build-<target>/ and runs its CTest tests there.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
orvand_cross_setup

targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(windows-x86 linux-armhf linux-arm64 linux-x86)
failed=()
for target in "${targets[@]}"; do
  toolchain=$ORVAND_ROOT/cmake/toolchains/$target.cmake
  [ -f "$toolchain" ] || { echo "unknown target $target (no $toolchain)"; exit 2; }
  build=$ORVAND_ROOT/build-$target
  start=$SECONDS
  echo "=== $target"
  if cmake -S "$ORVAND_ROOT" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" >/dev/null &&
     cmake --build "$build" -j"$(nproc)" &&
     ctest --test-dir "$build" --output-on-failure -j"$(nproc)"; then
    echo "=== $target passed in $((SECONDS - start)) s"
  else
    echo "=== $target FAILED after $((SECONDS - start)) s"
    failed+=("$target")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "cross targets failed: ${failed[*]}"
  exit 1
fi
echo "cross targets passed: ${targets[*]}"
