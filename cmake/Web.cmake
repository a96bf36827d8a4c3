# The browser build with emscripten: WebGL 2 (OpenGL ES 3.0), OpenAL on the
# browser's audio, no threads, no SDL (emscripten's html5 API instead).
#
# Header-only libraries come from the host's Debian packages through a
# folder of their own that holds only them (glm, nlohmann-json, stb): the
# host's whole /usr/include must never reach the web compiler, or its glibc
# and GCC headers would shadow emscripten's.

set(WEB_HOST_INCLUDE /usr/include CACHE PATH "Where the host's glm, nlohmann and stb folders are")
set(web_include ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${web_include})
foreach(lib glm nlohmann stb)
  if(NOT EXISTS ${WEB_HOST_INCLUDE}/${lib})
    message(FATAL_ERROR "web build: ${WEB_HOST_INCLUDE}/${lib} is missing (bash scripts/bootstrap installs it)")
  endif()
  if(NOT EXISTS ${web_include}/${lib})
    file(CREATE_LINK ${WEB_HOST_INCLUDE}/${lib} ${web_include}/${lib} SYMBOLIC)
  endif()
endforeach()

add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE ${web_include})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${web_include})
# Sources include <stb_truetype.h> as with pkg-config's -I.../stb; the
# implementations are compiled once in backend/web.
add_library(web_stb INTERFACE)
target_include_directories(web_stb SYSTEM INTERFACE ${web_include}/stb)

# nlohmann-json reports a broken file by throwing; the level loader catches it.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
