# The browser build with emscripten: the same libraries as the desktop's, linked into one WebAssembly
# module with its page. SDL2 and SQLite come prebuilt for the browser (scripts/web/deps.sh makes them
# from Debian's source packages); the header-only libraries are read from the machine's own copies
# through a folder of links, since the machine's /usr/include would hide the browser's C library.
set(SPIRALMILL_WEB_SDL2 "" CACHE PATH "SDL2 built for the browser (install prefix)")
set(SPIRALMILL_WEB_SQLITE "" CACHE PATH "SQLite built for the browser (include/ and lib/)")
if(NOT SPIRALMILL_WEB_SDL2 OR NOT SPIRALMILL_WEB_SQLITE)
  message(FATAL_ERROR "the browser build needs -DSPIRALMILL_WEB_SDL2=... and -DSPIRALMILL_WEB_SQLITE=... (scripts/web/build.sh gives them)")
endif()

# Symmetric transfer between coroutines needs tail calls; the game throws and catches in places.
add_compile_options(-fexceptions -mtail-call)
# The experimental coroutine header is the only one this toolchain has (engine/Coroutine.h); both
# halves of a deliberate non-short-circuit '&' are meant to run.
list(APPEND SPIRALMILL_WARNINGS -Wno-deprecated-experimental-coroutine -Wno-bitwise-instead-of-logical)
add_link_options(-fexceptions -mtail-call)

set(SPIRALMILL_WEB_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${SPIRALMILL_WEB_HEADERS})
foreach(tree nlohmann stb)
  if(NOT EXISTS ${SPIRALMILL_WEB_HEADERS}/${tree})
    file(CREATE_LINK /usr/include/${tree} ${SPIRALMILL_WEB_HEADERS}/${tree} SYMBOLIC)
  endif()
endforeach()

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${SPIRALMILL_WEB_HEADERS})
add_library(SQLite::SQLite3 STATIC IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION ${SPIRALMILL_WEB_SQLITE}/lib/libsqlite3.a
                      INTERFACE_INCLUDE_DIRECTORIES ${SPIRALMILL_WEB_SQLITE}/include)
add_library(Threads::Threads INTERFACE IMPORTED)
add_library(SDL2::SDL2 STATIC IMPORTED)
set_target_properties(SDL2::SDL2 PROPERTIES IMPORTED_LOCATION ${SPIRALMILL_WEB_SDL2}/lib/libSDL2.a
                      INTERFACE_INCLUDE_DIRECTORIES ${SPIRALMILL_WEB_SDL2}/include/SDL2)
# WebGL 2 is the browser's GL ES 3.0.
add_library(PkgConfig::GLES INTERFACE IMPORTED)
target_link_options(PkgConfig::GLES INTERFACE -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2)
add_library(stb STATIC ${PROJECT_SOURCE_DIR}/app/web/StbImplementation.cpp)
target_include_directories(stb SYSTEM PUBLIC ${SPIRALMILL_WEB_HEADERS})
target_compile_options(stb PRIVATE -w)

add_subdirectory(engine)
add_subdirectory(platform)
add_subdirectory(foundation)
add_subdirectory(game)
add_subdirectory(content)
add_subdirectory(app/render)
add_subdirectory(app/feedback)
add_subdirectory(app/web)
