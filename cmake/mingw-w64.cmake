# Cross-builds listvars.exe for 64-bit Windows with MinGW-w64 (the compilers
# with POSIX threads, Debian's g++-mingw-w64-x86-64-posix):
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
# Everything is linked statically, so the .exe needs no DLL beside it. When
# Wine is installed, ctest runs the Windows tests through it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(listvars_mingw_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${listvars_mingw_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${listvars_mingw_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${listvars_mingw_triple}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${listvars_mingw_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Debian's wine64 package keeps its loader off PATH.
find_program(LISTVARS_WINE NAMES wine64 wine
             PATHS /usr/lib/wine /usr/lib64/wine NO_CMAKE_FIND_ROOT_PATH)
if(LISTVARS_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${LISTVARS_WINE})
endif()
