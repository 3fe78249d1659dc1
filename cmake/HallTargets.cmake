# Common compile settings and helpers for the project's targets.

# Every translation unit is UTF-8 source whose narrow literals are GBK bytes. The
# execution charset is GB18030, which encodes every GBK character with the same two bytes
# and also covers the few characters outside GBK that the standard headers use (<chrono>
# has a micro sign; with GBK itself they do not compile).
set(HALL_COMMON_OPTIONS
  -finput-charset=UTF-8 -fexec-charset=GB18030
  -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)

if(HALL_SANITIZER STREQUAL "address")
  set(HALL_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined
      -fno-omit-frame-pointer)
elseif(HALL_SANITIZER STREQUAL "thread")
  set(HALL_SANITIZER_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
elseif(NOT HALL_SANITIZER STREQUAL "")
  message(FATAL_ERROR "HALL_SANITIZER must be empty, address or thread")
endif()

# HALL_FUZZ: every target is compiled for AFL++'s edge coverage (tests/fuzz/README.md), and
# every program links the few lines that turn the compiler's edge calls into AFL++'s map.
if(HALL_FUZZ)
  if(NOT HALL_SANITIZER STREQUAL "address")
    message(FATAL_ERROR "HALL_FUZZ builds under ASan + UBSan: configure with -DHALL_SANITIZER=address")
  endif()
  set(HALL_FUZZ_FLAGS -fsanitize-coverage=trace-pc)
  add_library(hall_fuzz_coverage STATIC ${PROJECT_SOURCE_DIR}/tests/fuzz/AflCoverage.cpp)
  # It is called at every edge and only ever linked into programs: compiled for an
  # executable, its thread-local state is one access away (as position-independent
  # library code it takes a detour per access).
  target_compile_options(hall_fuzz_coverage PRIVATE -O2 -fPIE)
endif()

function(hall_target_options target)
  target_compile_options(${target} PRIVATE ${HALL_COMMON_OPTIONS} ${HALL_SANITIZER_FLAGS} ${HALL_FUZZ_FLAGS})
  target_link_options(${target} PRIVATE ${HALL_SANITIZER_FLAGS})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  if(HALL_FUZZ)
    target_link_libraries(${target} PRIVATE hall_fuzz_coverage)
  endif()
endfunction()

# hall_library(<target> <dir> [DEPS <targets>...]): a static library of every
# .cpp file under <dir> (relative to the current source dir).
function(hall_library target dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT sources)
    # Headers only so far: an interface target keeps dependents building.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${target} STATIC ${sources})
  hall_target_options(${target})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
endfunction()

# hall_test(<target> <dir> [DEPS <targets>...]): a GoogleTest executable of
# the .cpp files directly in <dir>; each test case becomes a CTest test. A folder that
# needs more (helper programs, fixtures) adds them in <dir>/extra.cmake.
# Every test process starts in a fresh temporary folder of its own (StartupFolder.cpp),
# so nothing is written into the source tree; fixtures are named by absolute path from
# HALL_TEST_SOURCE_DIR, the test folder's source path.
function(hall_test target dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources} ${PROJECT_SOURCE_DIR}/tests/support/startup/StartupFolder.cpp)
  hall_target_options(${target})
  target_compile_definitions(${target} PRIVATE HALL_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}/${dir}")
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} hall_test_support GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${target}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES TIMEOUT 120)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/extra.cmake)
    include(${CMAKE_CURRENT_SOURCE_DIR}/${dir}/extra.cmake)
  endif()
endfunction()
