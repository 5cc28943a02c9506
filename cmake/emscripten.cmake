# WebAssembly build with Debian's emscripten, through its own platform file.
# Its port cache is frozen and it has no network, so nothing here may ask for
# a port (-sUSE_SDL2, -sUSE_ZLIB, ...): only the portable libraries build.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# emcc runs its JavaScript passes with /usr/bin/node (its config's NODE_JS).
# Debian's node finds the JavaScript modules that Debian packages (acorn) in
# /usr/share/nodejs; a node from elsewhere installed there does not, so every
# link names the folder.
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
