# 32-bit ARM hard-float Linux (FLOAT is binary64), run under qemu-user.
#   cmake -S . -B build-linux-armhf -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/linux-armhf.cmake
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(ORVAND_TRIPLET arm-linux-gnueabihf)
set(ORVAND_EMULATOR qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-debian-cross.cmake)
