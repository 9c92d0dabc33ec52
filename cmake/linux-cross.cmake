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

# With the target's multiarch C library installed (libc6:ARCH), programs
# run on it and its neighbours in /usr/lib/TRIPLET, as on a Debian machine
# of that kind, and find its iconv modules and libarchive there. Without it,
# on the cross packages' libraries. Never on a mix: the loader of one build
# of the C library with the other's libc.so.6 does not work.
#
# Where multiarch cannot install them (the registry lacks the host's
# versions for the target), D88EXTRACT_TARGET_ROOT names a folder that
# holds the target's packages unpacked with `dpkg -x` (libc6, libstdc++6,
# libarchive13 and what it needs, libarchive-dev, zlib1g-dev): programs
# run on that folder as their root.
set(D88EXTRACT_TARGET_ROOT "" CACHE PATH
    "The target's Debian packages, unpacked, where multiarch cannot have them")
find_program(D88EXTRACT_QEMU qemu-${D88EXTRACT_QEMU_ARCH} REQUIRED)
if(D88EXTRACT_TARGET_ROOT)
  set(d88extract_target_root ${D88EXTRACT_TARGET_ROOT})
  set(CMAKE_CROSSCOMPILING_EMULATOR ${D88EXTRACT_QEMU} -L
      ${D88EXTRACT_TARGET_ROOT})
elseif(EXISTS /usr/lib/${D88EXTRACT_TRIPLET}/libc.so.6)
  set(d88extract_target_root /)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${D88EXTRACT_QEMU})
else()
  set(d88extract_target_root /)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${D88EXTRACT_QEMU} -L
      /usr/${D88EXTRACT_TRIPLET})
endif()
# The target's libarchive and zlib: headers in usr/include, libraries in
# usr/lib/TRIPLET of that root, linked with their own dependencies found
# there.
list(APPEND CMAKE_FIND_ROOT_PATH ${d88extract_target_root})
set(d88extract_rpath_link
    "-Wl,-rpath-link,${d88extract_target_root}/usr/lib/${D88EXTRACT_TRIPLET}")
string(APPEND d88extract_rpath_link
    " -Wl,-rpath-link,${d88extract_target_root}/lib/${D88EXTRACT_TRIPLET}")
set(CMAKE_EXE_LINKER_FLAGS_INIT ${d88extract_rpath_link})
set(CMAKE_SHARED_LINKER_FLAGS_INIT ${d88extract_rpath_link})
set(CMAKE_MODULE_LINKER_FLAGS_INIT ${d88extract_rpath_link})
