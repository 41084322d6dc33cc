# Cross build of the 32-bit Windows console executable with Debian's
# mingw-w64 compilers (the -posix threading variant), linked statically so
# that the .exe needs no DLL beyond the system's. Tests run under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(LAGTABLE_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER ${LAGTABLE_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${LAGTABLE_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${LAGTABLE_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${LAGTABLE_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

find_program(LAGTABLE_WINE wine)
if(LAGTABLE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${LAGTABLE_WINE})
endif()
