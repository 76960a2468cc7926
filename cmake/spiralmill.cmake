# Shared build settings and the helpers every folder uses.

set(SPIRALMILL_WARNINGS -Wall -Wextra -Wpedantic)
# g++ 12 reports false -Wrestrict warnings inside std::string concatenation at -O2; 13 no longer does.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND SPIRALMILL_WARNINGS -Wno-restrict)
endif()
# CI turns every warning into an error, so that a warning is fixed where it appears, not left to pile up.
if(SPIRALMILL_WERROR)
  list(APPEND SPIRALMILL_WARNINGS -Werror)
endif()
if(SPIRALMILL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# spiralmill_library(name SOURCES ... DEPS ...): one static library per folder, included from the repo root.
function(spiralmill_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${SPIRALMILL_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# spiralmill_tests(name SOURCES ... DEPS ...): one GoogleTest executable per folder, registered with CTest.
function(spiralmill_tests name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${SPIRALMILL_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "SPIRALMILL_ASSETS=${PROJECT_SOURCE_DIR}/assets")
endfunction()
