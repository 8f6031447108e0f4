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
#
# Machines of one kind differ in whether their kernel executes 32-bit x86
# code (some run 64-bit code only: IA-32 emulation off). This is decided
# once, before any target, by compiling a trivial program with -m32 and
# running it. Where it runs, linux-x86 runs natively and windows-x86 under
# Wine. Where it does not, linux-x86 runs under qemu-i386 (the suites that
# compare with GeographicLib excepted, see tests/CMakeLists.txt), and windows-x86,
# whose Wine cannot start, is built and checked without running it (export
# table, calling convention); its tests that need Wine are reported as not
# run, and the summary says so. ORVAND_X86_RUN proves either path on any host:
#   ORVAND_X86_RUN=qemu  linux-x86 under qemu-i386 even where it runs natively
#   ORVAND_X86_RUN=none  act as on a host that cannot execute 32-bit code
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
orvand_cross_setup

# Runs FILE; succeeds if it ran, fails if the kernel refused it as a format
# it does not execute (ENOEXEC, "Exec format error"), and stops the script
# on any other failure, which is a broken installation and not a kind of host.
orvand_executes() {
  local file=$1 output status=0
  output=$("$file" 2>&1) || status=$?
  if [ "$status" -eq 0 ]; then
    return 0
  elif [ "$status" -eq 126 ] && [[ $output == *"Exec format error"* ]]; then
    orvand_not_executed_because="running $(basename "$file") fails: Exec format error"
    return 1
  fi
  echo "$file failed (status $status): $output"
  exit 1
}

# Whether the kernel executes 32-bit x86 code: a static i386 program (no
# loader or library of its own to be missing) run directly.
orvand_host_executes_i386() {
  local dir
  dir=$(mktemp -d)
  echo 'int main(void) { return 0; }' >"$dir/probe.c"
  gcc-12 -m32 -static -o "$dir/i386-probe" "$dir/probe.c" || { echo "cannot compile the i386 probe"; exit 1; }
  local status=0
  orvand_executes "$dir/i386-probe" || status=$?
  rm -rf "$dir"
  return "$status"
}

x86_run=${ORVAND_X86_RUN:-auto}
case $x86_run in
  auto|qemu|none) ;;
  *) echo "ORVAND_X86_RUN is auto, qemu or none, not '$x86_run'"; exit 2 ;;
esac
orvand_not_executed_because=
if [ "$x86_run" = none ]; then
  host_i386=no
  orvand_not_executed_because="ORVAND_X86_RUN=none: acting as a host that cannot execute 32-bit x86 code"
elif orvand_host_executes_i386; then
  host_i386=yes
else
  host_i386=no
fi
if [ "$host_i386" = yes ]; then
  echo "=== host: executes 32-bit x86 code"
  wine_run=ON
  [ "$x86_run" = qemu ] && x86_runner=qemu || x86_runner=native
else
  echo "=== host: cannot execute 32-bit x86 code ($orvand_not_executed_because)"
  wine_run=OFF
  x86_runner=qemu
fi

# How each target runs here, for its heading and the summary.
orvand_run_mode() {
  case $1 in
    windows-x86) [ "$wine_run" = ON ] && echo "run under Wine" ||
                   echo "built and checked statically, not run (Wine cannot start: $orvand_not_executed_because)" ;;
    linux-armhf) echo "run under qemu-arm" ;;
    linux-arm64) echo "run under qemu-aarch64" ;;
    linux-x86)
      local qemu="run under qemu-i386, except its GoogleTest suites that compare with GeographicLib: built, NOT run (qemu-i386 computes GeographicLib's remquo wrongly; see tests/CMakeLists.txt)"
      if [ "$x86_runner" = native ]; then echo "run natively"
      elif [ "$host_i386" = yes ]; then echo "$qemu; ORVAND_X86_RUN=qemu"
      else echo "$qemu; $orvand_not_executed_because"; fi ;;
  esac
}

targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(windows-x86 linux-armhf linux-arm64 linux-x86)
failed=() ran=() checked=()
for target in "${targets[@]}"; do
  toolchain=$ORVAND_ROOT/cmake/toolchains/$target.cmake
  [ -f "$toolchain" ] || { echo "unknown target $target (no $toolchain)"; exit 2; }
  options=()
  case $target in
    windows-x86) options=(-DORVAND_RUN_UNDER_WINE=$wine_run) ;;
    linux-x86) options=(-DORVAND_X86_RUNNER=$x86_runner) ;;
  esac
  build=$ORVAND_ROOT/build-$target
  start=$SECONDS
  # A build tree made for another way of running starts afresh: its test
  # lists were discovered by running the programs the other way.
  for option in "${options[@]}"; do
    name=${option#-D} name=${name%%=*}
    cached=$(sed -n "s/^$name:[A-Z]*=//p" "$build/CMakeCache.txt" 2>/dev/null || true)
    if [ -n "$cached" ] && [ "$option" != "-D$name=$cached" ]; then
      echo "=== $target: $build was made with $name=$cached; building it afresh"
      rm -rf "$build"
    fi
  done
  mode=$(orvand_run_mode "$target")
  echo "=== $target: $mode"
  if orvand_configure_in "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" "${options[@]}" &&
     cmake --build "$build" -j"$(nproc)" &&
     ctest --test-dir "$build" --output-on-failure -j"$(nproc)"; then
    if [[ $mode == built* ]]; then
      echo "=== $target built and checked statically in $((SECONDS - start)) s; its programs were NOT run"
      checked+=("$target")
    else
      echo "=== $target passed in $((SECONDS - start)) s ($mode)"
      ran+=("$target: $mode")
    fi
  else
    echo "=== $target FAILED after $((SECONDS - start)) s ($mode)"
    failed+=("$target")
  fi
done
echo "=== cross targets"
for line in "${ran[@]}"; do echo "  ran and passed: $line"; done
for target in "${checked[@]}"; do echo "  only built and checked statically: $target: $(orvand_run_mode "$target")"; done
if [ ${#failed[@]} -gt 0 ]; then
  echo "  FAILED: ${failed[*]}"
  exit 1
fi
