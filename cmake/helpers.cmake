# Helpers shared by every module's CMakeLists.txt.

# Sets `result` to whether the piece that option `name` (AUTO, ON or OFF)
# builds is built, given whether its `library` was `found`: AUTO builds it
# when found and says in one line what to install when not; ON stops the
# configure when the library is missing.
function(d88extract_optional result name piece library found packages)
  set(setting ${${name}})
  if(setting STREQUAL "AUTO")
    if(NOT found)
      message(STATUS "Not building the ${piece}: ${library} not found "
                     "(Debian: ${packages})")
    endif()
    set(${result} ${found} PARENT_SCOPE)
  elseif(setting)
    if(NOT found)
      message(FATAL_ERROR "${name}=ON needs ${library}, which is not "
                          "installed (Debian: ${packages})")
    endif()
    set(${result} ON PARENT_SCOPE)
  else()
    set(${result} OFF PARENT_SCOPE)
  endif()
endfunction()

# Declares the AUTO/ON/OFF option `name`.
function(d88extract_auto_option name help)
  set(${name} AUTO CACHE STRING "${help}: ON, OFF, or AUTO")
  set_property(CACHE ${name} PROPERTY STRINGS AUTO ON OFF)
endfunction()

function(d88extract_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4)
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  endif()
endfunction()

# The system's own code throws nothing and asks no type of an object at run
# time: without exceptions and RTTI it keeps that way, and the byte sources'
# virtual calls need nothing of the C++ runtime, so the tool links only the
# C library.
# The destructors of static objects are registered with the C library's
# atexit: on ARM, g++ would otherwise register them through
# __aeabi_atexit, which only the C++ runtime has.
function(d88extract_c_runtime_only target)
  if(NOT MSVC)
    target_compile_options(${target} PRIVATE -fno-exceptions -fno-rtti
                           -fno-use-cxa-atexit)
  endif()
endfunction()
