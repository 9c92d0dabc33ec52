# Installation and the packages that `cmake --build BUILD --target package`
# makes: Debian packages on Linux, a .zip for the Windows cross build, and
# a .zip of the page's folder for the browser's build.

if(EMSCRIPTEN OR WIN32)
  # The library is static alone there: these builds install the tool.
  if(NOT TARGET d88extract)
    return()
  endif()
endif()
if(EMSCRIPTEN)
  set(d88extract_page ${PROJECT_BINARY_DIR}/web)
  # The folder as it is built (its README.txt, made from
  # packaging/README-web.txt, tells whoever unzips it and opens index.html
  # how to serve it), and the licence.
  install(FILES ${d88extract_page}/index.html ${d88extract_page}/style.css
                ${d88extract_page}/app.js ${d88extract_page}/render.js
                ${d88extract_page}/summary.js ${d88extract_page}/disks.js
                ${d88extract_page}/saving.js
                ${d88extract_page}/merge.js ${d88extract_page}/picture.js
                 ${d88extract_page}/texts.js ${d88extract_page}/data_texts.js
                 ${d88extract_page}/parts.js ${d88extract_page}/requests.js
                 ${d88extract_page}/worker.js ${d88extract_page}/worker_input.js
                 ${d88extract_page}/worker_requests.js
                 ${d88extract_page}/protocol.js
                 ${d88extract_page}/service_worker.js
                 ${d88extract_page}/manifest.webmanifest
                 ${d88extract_page}/icon.svg ${d88extract_page}/README.txt
                 ${d88extract_page}/fs_view.js ${d88extract_page}/fs_view.css
                 ${d88extract_page}/fs_texts.js ${d88extract_page}/worker_fs.js
                ${d88extract_page}/d88extract.js
                ${d88extract_page}/d88extract.wasm LICENSE
          DESTINATION .)
elseif(WIN32)
  install(TARGETS d88extract RUNTIME DESTINATION .)
  if(TARGET d88cmd)
    install(TARGETS d88cmd RUNTIME DESTINATION .)
  endif()
  install(FILES packaging/README-Windows.txt LICENSE DESTINATION .)
  # The repository's README links to files the zip does not hold: the
  # zip has one of its own, linking to what it holds.
  install(FILES packaging/README-Windows.md DESTINATION . RENAME README.md)
else()
  if(TARGET d88extract)
    install(TARGETS d88extract RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
            COMPONENT tool)
  endif()

  # Manual pages and changelogs are installed compressed, as Debian wants
  # them; -n keeps the name and time stamp out of the archive.
  find_program(D88EXTRACT_GZIP gzip)
  set(d88extract_docs ${PROJECT_BINARY_DIR}/docs)
  set(d88extract_doc_files)
  # Installs `file` into `destination`, compressed where gzip is found, as
  # `component`; any further argument (EXCLUDE_FROM_ALL) goes to the rule.
  function(d88extract_install_doc file destination component)
    get_filename_component(name ${file} NAME)
    if(NOT D88EXTRACT_GZIP)
      install(FILES ${file} DESTINATION ${destination} COMPONENT ${component}
              ${ARGN})
      return()
    endif()
    set(dir ${d88extract_docs}/${component}/${destination})
    add_custom_command(OUTPUT ${dir}/${name}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND ${CMAKE_COMMAND} -E copy ${file} ${dir}
      COMMAND ${D88EXTRACT_GZIP} -9nf ${dir}/${name}
      DEPENDS ${file}
      VERBATIM)
    install(FILES ${dir}/${name}.gz DESTINATION ${destination}
            COMPONENT ${component} ${ARGN})
    set(d88extract_doc_files ${d88extract_doc_files} ${dir}/${name}.gz
        PARENT_SCOPE)
  endfunction()

  set(d88extract_packages)
  if(TARGET d88extract)
    d88extract_install_doc(${PROJECT_SOURCE_DIR}/man/d88extract.1
                           ${CMAKE_INSTALL_MANDIR}/man1 tool)
    # The Japanese page, which man shows under a Japanese locale.
    d88extract_install_doc(${PROJECT_SOURCE_DIR}/man/ja/d88extract.1
                           ${CMAKE_INSTALL_MANDIR}/ja/man1 tool)
    list(APPEND d88extract_packages d88extract:tool)
  endif()
  if(TARGET d88cmd)
    # The page is the command's own, written beside it; lintian fails the
    # package without it.
    if(EXISTS ${PROJECT_SOURCE_DIR}/man/d88.1)
      d88extract_install_doc(${PROJECT_SOURCE_DIR}/man/d88.1
                             ${CMAKE_INSTALL_MANDIR}/man1 utils)
    endif()
    list(APPEND d88extract_packages d88-utils:utils)
  endif()
  if(TARGET d88_shared)
    # `man d88_open` and every other function of d88.h: a page of one
    # .so line each, leading to d88(3); those of d88_fs.h lead to d88_fs(3).
    foreach(d88extract_page d88 d88_fs)
      d88extract_install_doc(${PROJECT_SOURCE_DIR}/man/man3/${d88extract_page}.3
                             ${CMAKE_INSTALL_MANDIR}/man3 dev)
      set(d88extract_header
          ${PROJECT_SOURCE_DIR}/include/d88/${d88extract_page}.h)
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                   ${d88extract_header})
      file(READ ${d88extract_header} d88extract_declarations)
      string(REGEX MATCHALL "D88_API[^(;]*[ *]d88_[a-z_]+\\("
             d88extract_declarations "${d88extract_declarations}")
      foreach(declaration IN LISTS d88extract_declarations)
        string(REGEX REPLACE ".*[ *](d88_[a-z_]+)\\($" "\\1" function
               "${declaration}")
        configure_file(${PROJECT_SOURCE_DIR}/cmake/d88_function.3.in
                       ${PROJECT_BINARY_DIR}/man3/${function}.3 @ONLY)
        d88extract_install_doc(${PROJECT_BINARY_DIR}/man3/${function}.3
                               ${CMAKE_INSTALL_MANDIR}/man3 dev)
      endforeach()
    endforeach()
    list(APPEND d88extract_packages libd88-1:runtime libd88-dev:dev
                python3-d88:python)
  endif()
  # Every package carries the copyright file and the changelog in its own
  # documentation folder; an install into a prefix takes neither.
  foreach(package IN LISTS d88extract_packages)
    string(REPLACE ":" ";" package ${package})
    list(GET package 0 name)
    list(GET package 1 component)
    install(FILES packaging/copyright
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${name}
            COMPONENT ${component} EXCLUDE_FROM_ALL)
    d88extract_install_doc(${PROJECT_SOURCE_DIR}/packaging/changelog
                           ${CMAKE_INSTALL_DATAROOTDIR}/doc/${name}
                           ${component} EXCLUDE_FROM_ALL)
  endforeach()
  add_custom_target(docs ALL DEPENDS ${d88extract_doc_files})
endif()

set(CPACK_PACKAGE_NAME d88extract)
set(CPACK_PACKAGE_VENDOR "The d88extract developers")
set(CPACK_PACKAGE_CONTACT "The d88extract developers <d88extract@example.org>")
# Each package's description starts with its own summary line: CPack adds
# the project's summary in front unless it is CPack's own default.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_NAME} built using CMake")
set(CPACK_DEBIAN_TOOL_DESCRIPTION
    "copy the data files out of D88 floppy-disk images
d88extract reads a D88 floppy-disk image file, which may hold several
disks back to back, recognises the system, scenario and campaign disks of
one set by an identification sector, and copies their data files, byte for
byte, into the current directory. Other disks are passed over. It also
reads the images inside a zip, 7z, LZH or tar archive, or a gzip, bzip2
or xz stream, each in memory and as an image file of its own; for
archives it needs libarchive, which it loads only then. It takes no
options but --help and --version, and keeps no state. Its manual page is
also in Japanese.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)
if(EMSCRIPTEN)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME d88extract-web-${PROJECT_VERSION})
elseif(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME d88extract-${PROJECT_VERSION}-win64)
  # The zip takes the rules above alone, which install without a component:
  # d88.exe's own rule, for the Debian package, puts it under bin/.
  set(CPACK_INSTALL_CMAKE_PROJECTS
      "${PROJECT_BINARY_DIR};${PROJECT_NAME};Unspecified;/")
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  # One package per component: the tool as before, the library's three,
  # and the d88 command's.
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL)
  if(TARGET d88extract)
    list(APPEND CPACK_COMPONENTS_ALL tool)
  endif()
  if(TARGET d88_shared)
    list(APPEND CPACK_COMPONENTS_ALL runtime dev python)
  endif()
  if(TARGET d88cmd)
    list(APPEND CPACK_COMPONENTS_ALL utils)
  endif()
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_TOOL_PACKAGE_NAME d88extract)
  set(CPACK_DEBIAN_TOOL_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libd88-1)
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
  set(CPACK_DEBIAN_RUNTIME_DESCRIPTION
      "library to read D88 floppy-disk images
libd88 reads D88 image files: every disk of a file, every record of a
track with its ID, status, deleted mark and data length, every sector's
data, runs of sectors, the dump's verdict on what it read, and a check of
the whole image. Cut files and damaged dumps are results, never faults.
.
This package holds the shared library.")
  # The shlibs file for every package with a shared library: libd88-1.
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
  # The symbols file lists every function libd88.so.1 exports with the
  # version that brought it, so that a program built against libd88-dev
  # depends on the libd88-1 that has what it uses.
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA
      ${PROJECT_SOURCE_DIR}/packaging/libd88-1/triggers
      ${PROJECT_SOURCE_DIR}/packaging/libd88-1/symbols)
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  set(CPACK_DEBIAN_DEV_PACKAGE_NAME libd88-dev)
  set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
  set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "libd88-1 (= ${PROJECT_VERSION})")
  set(CPACK_DEBIAN_DEV_DESCRIPTION
      "library to read D88 floppy-disk images (development files)
libd88 reads D88 image files: every disk of a file, every record of a
track, every sector's data, and a check of the whole image.
.
This package holds the C and C++ headers, the static library, the
pkg-config file, the CMake package and the manual page d88(3).")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-d88)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_ARCHITECTURE all)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
      "python3, libd88-1 (>= ${PROJECT_VERSION})")
  set(CPACK_DEBIAN_UTILS_PACKAGE_NAME d88-utils)
  set(CPACK_DEBIAN_UTILS_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_UTILS_DESCRIPTION
      "list, split, join, convert, hash and compare D88 floppy-disk images
The command d88 works on D88 image files through libd88: it lists the
disks of an image with their tracks and sectors (also as JSON), splits an
image into one file per disk and joins such files into one, converts
between D88 and raw sector images, prints checksums of an image, of its
disks and of their data, and compares two images sector by sector.")
  set(CPACK_DEBIAN_PYTHON_DESCRIPTION
      "library to read D88 floppy-disk images (Python 3)
The module d88 reads D88 image files through libd88: every disk of a
file, every record of a track, every sector's data as bytes, and a check
of the whole image.")
  # The dependencies are the binary's own (dpkg-shlibdeps): the C library
  # alone. The archive libraries are only recommended: the tool loads them
  # when an archive comes, and says so when they are missing. apt installs
  # recommended packages by default.
  set(CPACK_DEBIAN_TOOL_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_UTILS_PACKAGE_SHLIBDEPS ON)
  if(D88EXTRACT_HAVE_ARCHIVES)
    set(CPACK_DEBIAN_TOOL_PACKAGE_RECOMMENDS "libarchive13 (>= 3.2), zlib1g")
  endif()
  if(CMAKE_CROSSCOMPILING AND CMAKE_LIBRARY_ARCHITECTURE)
    # A package for the target (arm64, armhf), its dependencies taken from
    # the target's multiarch libraries (libc6:ARCH).
    execute_process(
      COMMAND dpkg-architecture -t ${CMAKE_LIBRARY_ARCHITECTURE}
              -qDEB_HOST_ARCH
      OUTPUT_VARIABLE d88extract_deb_arch OUTPUT_STRIP_TRAILING_WHITESPACE
      ERROR_QUIET RESULT_VARIABLE d88extract_deb_arch_result)
    if(d88extract_deb_arch_result EQUAL 0 AND d88extract_deb_arch)
      set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${d88extract_deb_arch})
    endif()
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
        /lib/${CMAKE_LIBRARY_ARCHITECTURE}
        /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE})
  endif()
  if(TARGET d88cmd AND TARGET d88_shared)
    # d88 links the libd88.so.1 of this build, which no installed package
    # holds: dpkg-shlibdeps finds it in its build folder and, beside it,
    # libd88-1's symbols file, as it would in debian/libd88-1 of a Debian
    # build. d88-utils then depends on the libd88-1 that has every function
    # d88 calls.
    get_target_property(d88extract_library_dir d88_shared BINARY_DIR)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/libd88-1/symbols
                   ${d88extract_library_dir}/DEBIAN/symbols COPYONLY)
    list(APPEND CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
         ${d88extract_library_dir})
  endif()
endif()
include(CPack)
