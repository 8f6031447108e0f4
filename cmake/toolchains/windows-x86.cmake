# 32-bit x86 Windows: orvand.dll and the programs by Debian's MinGW-w64 cross
# compiler, whose long double is the x87 80-bit type in 12-byte argument
# slots, returned on the x87 stack (the ABI of FLOAT on this target). The
# programs run under Wine, headless, in a Wine prefix of the build tree.
#   cmake -S . -B build-windows-x86 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/windows-x86.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Self-contained binaries: the GCC runtime is linked in, so orvand.dll and
# the programs need no libgcc or libstdc++ DLL beside them.
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")

# Wine runs 32-bit Windows programs only where the host's kernel executes
# 32-bit x86 code; on a host that runs 64-bit code only, its 32-bit half
# cannot start. There the DLL and the programs are still built, and checked
# without running them (the export table, the calling convention in the
# disassembly); the tests that need Wine are listed as not run.
# scripts/cross.sh finds out which host it is on and says
#   -DORVAND_RUN_UNDER_WINE=ON   or   -DORVAND_RUN_UNDER_WINE=OFF
option(ORVAND_RUN_UNDER_WINE "Run the Windows programs under Wine (the host executes 32-bit x86 code)" ON)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ORVAND_RUN_UNDER_WINE)
if(ORVAND_RUN_UNDER_WINE)
  # Wine without a display (console programs need none), without its debug
  # chatter, without offering to install Mono or Gecko, and in a prefix of
  # its own in the build tree.
  find_program(ORVAND_WINE wine REQUIRED)
  find_program(ORVAND_WINESERVER wineserver REQUIRED)
  set(ORVAND_WINE_ENVIRONMENT
      /usr/bin/env -u DISPLAY -u WAYLAND_DISPLAY WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix WINEDEBUG=-all
      WINEDLLOVERRIDES=mscoree,mshtml=)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ORVAND_WINE_ENVIRONMENT} ${ORVAND_WINE})
endif()
