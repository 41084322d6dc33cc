# Compiler settings shared by every target. Floating point is part of the
# result: no contraction into fused multiply-adds, no fast-math, and SSE2
# arithmetic on 32-bit x86 so that every platform rounds the same way. These
# hold for every target the project defines, from this folder down, whether
# or not it links lagtable_options, which carries the warnings and the
# sanitizers.
add_compile_options(-ffp-contract=off -fno-fast-math)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(i.86|x86)$")
  add_compile_options(-msse2 -mfpmath=sse)
endif()

add_library(lagtable_options INTERFACE)

target_compile_options(lagtable_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wold-style-cast
  -Wnon-virtual-dtor -Wcast-align -Wnull-dereference -Wdouble-promotion)

# Warnings as errors: on in CI, whose script sets LAGTABLE_WARNINGS_AS_ERRORS
# in the environment for every build it configures; off by default, so that
# a newer compiler's new warning does not stop a build elsewhere.
if("$ENV{LAGTABLE_WARNINGS_AS_ERRORS}" STREQUAL "ON")
  set(lagtable_warnings_as_errors_default ON)
else()
  set(lagtable_warnings_as_errors_default OFF)
endif()
option(LAGTABLE_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" ${lagtable_warnings_as_errors_default})
if(LAGTABLE_WARNINGS_AS_ERRORS)
  target_compile_options(lagtable_options INTERFACE -Werror)
endif()

# GCC 12 for 32-bit targets reports overlapping copies and overflows in the
# standard library's own inlined string and vector code (operator+ of two
# strings, insert of an initializer list) where a size's range is wider than
# it can be; those two warnings are off there alone. The sanitizer builds
# look for real overflows.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13 AND CMAKE_SIZEOF_VOID_P EQUAL 4)
  target_compile_options(lagtable_options INTERFACE -Wno-restrict -Wno-stringop-overflow)
endif()

if(LAGTABLE_SANITIZE)
  target_compile_options(lagtable_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(lagtable_options INTERFACE -fsanitize=address,undefined)
endif()

if(LAGTABLE_BUILD_FUZZERS)
  target_compile_options(lagtable_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

# The programs are self-contained executables, as on Windows, so that their
# packages depend on nothing. The sanitizers need the dynamic run-time, so
# those builds stay dynamic; so do builds for tools that watch the C
# library's allocations (valgrind).
option(LAGTABLE_STATIC_EXECUTABLE "Link the programs statically" ON)
function(lagtable_static_executable target)
  if(LAGTABLE_STATIC_EXECUTABLE AND NOT LAGTABLE_SANITIZE AND NOT LAGTABLE_BUILD_FUZZERS)
    target_link_options(${target} PRIVATE -static)
  endif()
endfunction()
