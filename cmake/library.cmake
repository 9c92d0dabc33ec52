# Installs libd88 for others: the shared and the static library, the
# headers under include/d88, a pkg-config file and a CMake package made from
# the same variables, the manual page d88(3) and the Python module. Each
# goes to a component of its own, which the Debian packages take apart
# (see packaging.cmake): runtime (libd88-1), dev (libd88-dev) and python
# (python3-d88).
if(NOT TARGET d88_shared)
  return()
endif()
include(CMakePackageConfigHelpers)

# The library's folder: the multiarch one (lib/x86_64-linux-gnu) where the
# system has it, as Debian keeps libraries, so that pkg-config finds the
# .pc file in a cross build too.
set(d88_libdir ${CMAKE_INSTALL_LIBDIR})
if(CMAKE_LIBRARY_ARCHITECTURE AND d88_libdir STREQUAL "lib")
  set(d88_libdir lib/${CMAKE_LIBRARY_ARCHITECTURE})
endif()

set_target_properties(d88 PROPERTIES EXPORT_NAME d88_static)
set_target_properties(d88_shared PROPERTIES EXPORT_NAME d88)
install(TARGETS d88_shared d88 EXPORT d88Targets
  LIBRARY DESTINATION ${d88_libdir} COMPONENT runtime
          NAMELINK_COMPONENT dev
  ARCHIVE DESTINATION ${d88_libdir} COMPONENT dev)
install(FILES
  ${PROJECT_SOURCE_DIR}/src/d88/d88.h
  ${PROJECT_SOURCE_DIR}/src/d88/d88_export.h
  ${PROJECT_BINARY_DIR}/include/d88/d88_version.h
  ${PROJECT_SOURCE_DIR}/src/d88/byte_source.h
  ${PROJECT_SOURCE_DIR}/src/d88/d88_format.h
  ${PROJECT_SOURCE_DIR}/src/d88/d88_image.h
  ${PROJECT_SOURCE_DIR}/src/d88/file_source.h
  ${PROJECT_SOURCE_DIR}/src/d88/image_check.h
  ${PROJECT_SOURCE_DIR}/src/d88/image_stream.h
  ${PROJECT_SOURCE_DIR}/src/d88/memory_source.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/d88 COMPONENT dev)
# file_source.h takes the path type from here, which it finds beside itself.
install(FILES ${PROJECT_SOURCE_DIR}/src/platform/platform.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/d88/platform COMPONENT dev)

set(d88_cmake_dir ${d88_libdir}/cmake/d88)
install(EXPORT d88Targets NAMESPACE d88:: DESTINATION ${d88_cmake_dir}
        COMPONENT dev)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/d88Config.cmake.in
  ${PROJECT_BINARY_DIR}/d88Config.cmake INSTALL_DESTINATION ${d88_cmake_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/d88ConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/d88Config.cmake
              ${PROJECT_BINARY_DIR}/d88ConfigVersion.cmake
        DESTINATION ${d88_cmake_dir} COMPONENT dev)

# The .pc file finds the prefix from where it lies, so that it holds for
# any --prefix given at install time.
file(RELATIVE_PATH d88_pc_to_prefix
     /prefix/${d88_libdir}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" d88_pc_to_prefix "${d88_pc_to_prefix}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/d88.pc.in
               ${PROJECT_BINARY_DIR}/d88.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/d88.pc
        DESTINATION ${d88_libdir}/pkgconfig COMPONENT dev)

install(FILES ${PROJECT_SOURCE_DIR}/packaging/libd88-1/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
        RENAME libd88-1 COMPONENT runtime)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/python/d88
        DESTINATION lib/python3/dist-packages COMPONENT python
        FILES_MATCHING PATTERN "*.py")
