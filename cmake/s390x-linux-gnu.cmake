# Cross build for 64-bit big-endian Linux (IBM Z) with Debian's
# g++-s390x-linux-gnu; programs run under qemu-s390x (qemu-user). It proves
# that the host's byte order never matters.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(D88EXTRACT_TRIPLET s390x-linux-gnu)
set(D88EXTRACT_QEMU_ARCH s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
