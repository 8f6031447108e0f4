# 32-bit ARM hard-float Linux (binary64 FLOAT), run under qemu-user.
#   cmake -S . -B build-linux-armhf -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/linux-armhf.cmake
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(ORVAND_TRIPLET arm-linux-gnueabihf)
set(ORVAND_EMULATOR qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-debian-cross.cmake)
