# Cross build for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64).
# Tests run under Wine; GoogleTest is built from Debian's googletest sources.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Runs with no DLL beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(D88EXTRACT_WINE wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${D88EXTRACT_WINE})
set(D88EXTRACT_GTEST_SOURCE /usr/src/googletest CACHE PATH
    "GoogleTest sources to build the tests with")
set(D88EXTRACT_BENCH OFF CACHE BOOL "The benchmark is POSIX only")
