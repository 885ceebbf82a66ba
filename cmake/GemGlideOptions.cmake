# Compiler flags shared by every target.
add_compile_options(-Wall -Wextra)

if(GEMGLIDE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer -O1)
  add_link_options(-fsanitize=address,undefined)
endif()

# Where the shipped data assets live; the program can be pointed elsewhere
# with --assets-dir or GEMGLIDE_ASSETS_DIR.
set(GEMGLIDE_ASSETS_DIR "${PROJECT_SOURCE_DIR}/assets")

# Adds a GoogleTest executable. CTest runs every case in a process of its
# own, and the whole binary once more as one process ("<name>.whole", label
# "whole"): the cases must pass both ways, in any order. The binary's main
# (tests/support/TestMain.cpp) resets every registered piece of process
# state before and after each case.
function(gemglide_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} gemglide_test_main GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE GEMGLIDE_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  add_test(NAME ${name}.whole COMMAND ${name})
  set_tests_properties(${name}.whole PROPERTIES LABELS whole TIMEOUT 600)
endfunction()
