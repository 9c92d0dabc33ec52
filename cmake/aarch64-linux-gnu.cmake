# Cross build for 64-bit ARM Linux (arm64: Raspberry Pi OS 64-bit, Debian
# arm64) with Debian's g++-aarch64-linux-gnu; programs run under
# qemu-aarch64 (qemu-user).
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(D88EXTRACT_TRIPLET aarch64-linux-gnu)
set(D88EXTRACT_QEMU_ARCH aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
