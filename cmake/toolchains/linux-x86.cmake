# 32-bit x86 Linux: the host's GCC with -m32 (g++-12-multilib). FLOAT is
# long double there, so the library computes in x87 extended precision;
# double, in the tests, is binary64 by SSE2 rather than x87 registers that
# keep excess precision.
#   cmake -S . -B build-linux-x86 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/linux-x86.cmake
#
# The programs (test discovery, the suites, the CLI test, the reference
# vectors) run natively where the host's kernel executes 32-bit x86 code, and
# through qemu-i386 where it runs 64-bit code only (IA-32 emulation off:
# execve of an i386 program fails with "Exec format error"). qemu-i386
# executes the x87 instructions, so the extended-precision results are still
# checked. scripts/cross.sh finds out which host it is on and says
#   -DORVAND_X86_RUNNER=native   or   -DORVAND_X86_RUNNER=qemu
set(ORVAND_X86_RUNNER native CACHE STRING
    "How the 32-bit x86 programs run: native, or qemu (qemu-i386, on a host that cannot execute them)")
set_property(CACHE ORVAND_X86_RUNNER PROPERTY STRINGS native qemu)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ORVAND_X86_RUNNER)
if(ORVAND_X86_RUNNER STREQUAL "qemu")
  set(ORVAND_EMULATOR qemu-i386)
elseif(NOT ORVAND_X86_RUNNER STREQUAL "native")
  message(FATAL_ERROR "ORVAND_X86_RUNNER is native or qemu, not '${ORVAND_X86_RUNNER}'")
endif()
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER gcc-12)
set(CMAKE_CXX_COMPILER g++-12)
set(CMAKE_C_FLAGS_INIT "-m32 -msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-m32 -msse2 -mfpmath=sse")
set(ORVAND_TRIPLET i386-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-debian-cross.cmake)
