# Cross build for 32-bit ARM Linux (armhf: Raspberry Pi OS 32-bit), where
# long, size_t and without large-file support off_t are 32 bits, with
# Debian's g++-arm-linux-gnueabihf; programs run under qemu-arm
# (qemu-user).
set(CMAKE_SYSTEM_PROCESSOR arm)
set(D88EXTRACT_TRIPLET arm-linux-gnueabihf)
set(D88EXTRACT_QEMU_ARCH arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
