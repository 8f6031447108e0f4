# 64-bit ARM Linux (FLOAT is binary64), run under qemu-user.
#   cmake -S . -B build-linux-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/linux-arm64.cmake
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(ORVAND_TRIPLET aarch64-linux-gnu)
set(ORVAND_EMULATOR qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-debian-cross.cmake)
