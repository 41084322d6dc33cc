# How every room's tests are made: one function for a program of unit tests,
# one for a test that runs a script against the built programs. Both give the
# test its time, so that a runaway fails in seconds: half a minute for a unit
# test, two for a run of a real binary. The slowest take a few seconds alone;
# the margin is for a machine of two processors running eight tests at once.
# Slower builds (sanitizers, tests under wine) scale both.
#
#   lagtable_unit_tests(<target> SOURCES <files...> LIBRARIES <targets...>
#                       [PREFIX <test name prefix>])
#   lagtable_script_test(<name> COMMAND <command...> [TIME_FACTOR <n>]
#                        [SKIP_RETURN_CODE <code>] [ENVIRONMENT <VAR=value...>])
include_guard(GLOBAL)
include(GoogleTest)

set(LAGTABLE_TEST_TIME_SCALE 1 CACHE STRING "Factor on the time each test may take")
math(EXPR LAGTABLE_UNIT_TEST_SECONDS "30 * ${LAGTABLE_TEST_TIME_SCALE}")
math(EXPR LAGTABLE_RUN_TEST_SECONDS "120 * ${LAGTABLE_TEST_TIME_SCALE}")

# A unit test program runs with its address space and the size of the files
# it writes bounded, so that one that runs away (blanks without end, say)
# fails at once. The sanitizers reserve address space of their own, so
# their builds bound the files only; cross builds run under their emulator.
find_program(LAGTABLE_PRLIMIT prlimit)
set(LAGTABLE_UNIT_TEST_LIMITS "")
if(LAGTABLE_PRLIMIT AND NOT CMAKE_CROSSCOMPILING)
  set(LAGTABLE_UNIT_TEST_LIMITS ${LAGTABLE_PRLIMIT} --fsize=1073741824)
  if(NOT LAGTABLE_SANITIZE)
    list(APPEND LAGTABLE_UNIT_TEST_LIMITS --as=8589934592)
  endif()
  list(APPEND LAGTABLE_UNIT_TEST_LIMITS --)
endif()

find_package(Python3 REQUIRED COMPONENTS Interpreter)

function(lagtable_unit_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 unit "" "PREFIX" "SOURCES;LIBRARIES")
  add_executable(${target} ${unit_SOURCES})
  target_link_libraries(${target} PRIVATE ${unit_LIBRARIES} GTest::gtest_main)
  # A room's entry points for tests alone (its *_testing.h headers).
  foreach(library IN LISTS unit_LIBRARIES)
    lagtable_link_testing_layer(${target} ${library})
  endforeach()
  # g++ 12 sees overlapping copies in optimised std::string concatenation
  # where there are none (its bug 105329); the tests build strings freely.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(LAGTABLE_UNIT_TEST_LIMITS)
    set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR "${LAGTABLE_UNIT_TEST_LIMITS}")
  endif()
  set(prefix "")
  if(unit_PREFIX)
    set(prefix TEST_PREFIX ${unit_PREFIX})
  endif()
  gtest_discover_tests(${target} ${prefix} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${LAGTABLE_UNIT_TEST_SECONDS})
endfunction()

# A script test runs the programs under the cross build's emulator (wine),
# named to the script in LAGTABLE_EMULATOR as a ;-separated command.
function(lagtable_script_test name)
  cmake_parse_arguments(PARSE_ARGV 1 script "" "TIME_FACTOR;SKIP_RETURN_CODE" "COMMAND;ENVIRONMENT")
  add_test(NAME ${name} COMMAND ${script_COMMAND})
  set(seconds ${LAGTABLE_RUN_TEST_SECONDS})
  if(script_TIME_FACTOR)
    math(EXPR seconds "${LAGTABLE_RUN_TEST_SECONDS} * ${script_TIME_FACTOR}")
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${seconds})
  if(script_SKIP_RETURN_CODE)
    set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE ${script_SKIP_RETURN_CODE})
  endif()
  set(environment ${script_ENVIRONMENT})
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    list(APPEND environment "LAGTABLE_EMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}")
  endif()
  if(environment)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT ${environment})
  endif()
endfunction()
