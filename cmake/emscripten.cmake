# Build for the browser with Debian's emscripten (emscripten, node-acorn);
# programs run under node. Debian's emscripten 3.1.6 writes code that node
# 20 runs only without its fetch, which cannot load a .wasm by path.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
find_program(D88EXTRACT_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${D88EXTRACT_NODE} --no-experimental-fetch)
