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

# Adds a GoogleTest executable whose cases CTest runs one process each, so
# that no case can see the static state another one left behind.
function(gemglide_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE GEMGLIDE_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
