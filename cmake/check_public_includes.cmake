# Fails where a program over the C interface (the d88 command, the Python
# binding, the examples, the page's merge of dumps) includes a header of
# libd88 other than the installed ones. Run as cmake -DROOT=<source> -P.
cmake_minimum_required(VERSION 3.16)
set(public d88.h d88.hpp d88_export.h d88_fs.h d88_version.h)
file(GLOB_RECURSE files
  "${ROOT}/src/d88cmd/*" "${ROOT}/python/*" "${ROOT}/examples/*"
  "${ROOT}/src/page/dump_merge.*" "${ROOT}/src/tool/dump_merge.*")
set(found "")
foreach(file IN LISTS files)
  if(file MATCHES "/(__pycache__|build[^/]*)/")
    continue()
  endif()
  file(STRINGS "${file}" lines REGEX "d88/[A-Za-z0-9_]+\\.h")
  foreach(line IN LISTS lines)
    string(REGEX MATCHALL "d88/[A-Za-z0-9_]+\\.h(pp)?" names "${line}")
    foreach(name IN LISTS names)
      string(REPLACE "d88/" "" header "${name}")
      if(NOT header IN_LIST public)
        file(RELATIVE_PATH shown "${ROOT}" "${file}")
        string(APPEND found "\n  ${shown}: ${name}")
      endif()
    endforeach()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "libd88's own headers, where only the public ones "
                      "(${public}) may be included:${found}")
endif()
