# Shared part of the Linux cross toolchains: Debian's cross compiler for
# ORVAND_TRIPLET (unless the including file chose a compiler), the target's
# libraries from Debian's multiarch packages in /usr/lib/<triplet>, and
# programs run under ORVAND_EMULATOR (qemu-user; none for a target the
# machine runs natively).
set(CMAKE_SYSTEM_NAME Linux)
if(NOT CMAKE_CXX_COMPILER)
  set(CMAKE_C_COMPILER ${ORVAND_TRIPLET}-gcc)
  set(CMAKE_CXX_COMPILER ${ORVAND_TRIPLET}-g++)
endif()
set(CMAKE_LIBRARY_ARCHITECTURE ${ORVAND_TRIPLET})
if(ORVAND_EMULATOR)
  find_program(ORVAND_EMULATOR_PATH ${ORVAND_EMULATOR} REQUIRED)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ORVAND_EMULATOR_PATH})
endif()
