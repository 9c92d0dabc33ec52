# Installs libd88 for others: the shared and the static library, the public
# headers under include/d88, d88.pc and d88-static.pc, a CMake package, and
# (packaging.cmake) the manual page d88(3). The Debian packages take it
# apart by component: runtime (libd88-1), dev (libd88-dev) and python
# (python3-d88).
if(NOT TARGET d88_shared)
  return()
endif()
include(CMakePackageConfigHelpers)

# The libraries' folder is GNUInstallDirs' for the prefix configured: plain
# lib for /usr/local or $HOME/.local, lib/TRIPLET for /usr on Debian. The
# packages always take Debian's /usr layout; where that differs, the files
# that lie under the libraries' folder are installed twice, the packages'
# copy for the packages alone (EXCLUDE_FROM_ALL).
set(d88_libdir ${CMAKE_INSTALL_LIBDIR})
set(d88_package_libdir ${CMAKE_INSTALL_LIBDIR})
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(d88_package_libdir lib/${CMAKE_LIBRARY_ARCHITECTURE})
endif()

set_target_properties(d88 PROPERTIES EXPORT_NAME d88_static)
set_target_properties(d88_shared PROPERTIES EXPORT_NAME d88)

# Installs the libraries, the CMake package and the .pc files into `libdir`
# as components `runtime` and `dev`, under export set `set`; any further
# argument (EXCLUDE_FROM_ALL) goes to every rule.
function(d88_install_libraries set libdir runtime dev)
  install(TARGETS d88_shared d88 EXPORT ${set}
    LIBRARY DESTINATION ${libdir} COMPONENT ${runtime}
            NAMELINK_COMPONENT ${dev} ${ARGN}
    ARCHIVE DESTINATION ${libdir} COMPONENT ${dev} ${ARGN})

  set(cmake_dir ${libdir}/cmake/d88)
  set(out ${PROJECT_BINARY_DIR}/${set})
  install(EXPORT ${set} NAMESPACE d88:: FILE d88Targets.cmake
          DESTINATION ${cmake_dir} COMPONENT ${dev} ${ARGN})
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/d88Config.cmake.in
    ${out}/d88Config.cmake INSTALL_DESTINATION ${cmake_dir})
  write_basic_package_version_file(${out}/d88ConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
  install(FILES ${out}/d88Config.cmake ${out}/d88ConfigVersion.cmake
          DESTINATION ${cmake_dir} COMPONENT ${dev} ${ARGN})

  # The .pc files are written when they are installed, with the prefix
  # they go to (cmake --install --prefix, DESTDIR and CPack alike), so that
  # pkg-config gives plain paths.
  install(CODE "
    set(d88_prefix \"\${CMAKE_INSTALL_PREFIX}\")
    set(d88_libdir \"${libdir}\")
    set(d88_includedir \"${CMAKE_INSTALL_INCLUDEDIR}\")
    set(d88_version \"${PROJECT_VERSION}\")
    foreach(pc d88 d88-static)
      configure_file(\"${PROJECT_SOURCE_DIR}/cmake/\${pc}.pc.in\"
                     \"${out}/\${pc}.pc\" @ONLY)
    endforeach()
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${libdir}/pkgconfig\"
         TYPE FILE FILES \"${out}/d88.pc\" \"${out}/d88-static.pc\")"
    COMPONENT ${dev} ${ARGN})
endfunction()

if(d88_libdir STREQUAL d88_package_libdir)
  d88_install_libraries(d88Targets ${d88_libdir} runtime dev)
else()
  d88_install_libraries(d88Targets ${d88_libdir} library library)
  d88_install_libraries(d88PackageTargets ${d88_package_libdir} runtime dev
                        EXCLUDE_FROM_ALL)
endif()

# The public headers alone: the reader's own stay in src/.
install(FILES
  ${PROJECT_SOURCE_DIR}/include/d88/d88.h
  ${PROJECT_SOURCE_DIR}/include/d88/d88_fs.h
  ${PROJECT_SOURCE_DIR}/include/d88/d88.hpp
  ${PROJECT_SOURCE_DIR}/include/d88/d88_export.h
  ${PROJECT_BINARY_DIR}/include/d88/d88_version.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/d88 COMPONENT dev)

# For the packages alone: lintian's overrides, and the module for Debian's
# python3 (elsewhere `pip install ./python` builds a wheel).
install(FILES ${PROJECT_SOURCE_DIR}/packaging/libd88-1/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
        RENAME libd88-1 COMPONENT runtime EXCLUDE_FROM_ALL)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/python/d88
        DESTINATION lib/python3/dist-packages COMPONENT python EXCLUDE_FROM_ALL
        FILES_MATCHING PATTERN "*.py" PATTERN "py.typed")
