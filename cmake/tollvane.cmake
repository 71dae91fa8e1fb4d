# Shared build helpers: warnings for our own code, libraries and tests.

add_library(tv_warnings INTERFACE)
target_compile_options(tv_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Werror
  -Wno-missing-field-initializers
  # GCC 12 at -O2 and above reports std::string appends as overlapping copies (GCC bug 105329).
  $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)

find_package(GTest QUIET)
find_package(nlohmann_json CONFIG REQUIRED)

# tv_library(NAME SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# A static library of our own code; include paths are rooted at the project root
# so headers are included as "platform/scene/scene_object.h".
function(tv_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE tv_warnings ${ARG_PRIVATE_DEPS})
endfunction()

# tv_test(NAME SOURCES ... [DEPS ...])
# One GoogleTest executable registered as one ctest test.
function(tv_test name)
  if(NOT TV_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE tv_warnings ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "ALSOFT_DRIVERS=null;SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;TV_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    TIMEOUT 300)
endfunction()

# tv_uses_server(TARGET): a test or bench that starts the game's own web service gets the server
# program's path as TV_SERVER_PROGRAM and is built after it. Nothing when the target was not made.
function(tv_uses_server target)
  if(TARGET ${target})
    target_compile_definitions(${target} PRIVATE TV_SERVER_PROGRAM="$<TARGET_FILE:tollvane-server>")
    add_dependencies(${target} tollvane-server)
  endif()
endfunction()

# tv_bench(NAME SOURCES ... [DEPS ...])
function(tv_bench name)
  if(NOT TV_BUILD_BENCH)
    return()
  endif()
  find_package(benchmark QUIET)
  if(NOT benchmark_FOUND)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE tv_warnings ${ARG_DEPS} benchmark::benchmark)
endfunction()
