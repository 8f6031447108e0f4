# 32-bit x86 Linux: the host's GCC with -m32 (g++-12-multilib). FLOAT is
# long double there, so the library computes in x87 extended precision;
# double, in the tests, is binary64 by SSE2 rather than x87 registers that
# keep excess precision. The machine runs the programs natively.
#   cmake -S . -B build-linux-x86 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/linux-x86.cmake
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER gcc-12)
set(CMAKE_CXX_COMPILER g++-12)
set(CMAKE_C_FLAGS_INIT "-m32 -msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-m32 -msse2 -mfpmath=sse")
set(ORVAND_TRIPLET i386-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-debian-cross.cmake)
