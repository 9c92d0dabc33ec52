# What the Linux cross builds share; each toolchain file sets
# D88EXTRACT_TRIPLET and CMAKE_SYSTEM_PROCESSOR, then includes this. The
# compiler is Debian's g++-TRIPLET, the target's libraries are those of its
# cross packages in /usr/TRIPLET (and of its multiarch packages, where
# installed), and programs run under QEMU's user mode with that sysroot.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${D88EXTRACT_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${D88EXTRACT_TRIPLET}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${D88EXTRACT_TRIPLET})
set(CMAKE_LIBRARY_ARCHITECTURE ${D88EXTRACT_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(D88EXTRACT_QEMU qemu-${D88EXTRACT_QEMU_ARCH} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${D88EXTRACT_QEMU} -L
    /usr/${D88EXTRACT_TRIPLET})
