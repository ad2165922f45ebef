# SPDX-License-Identifier: MIT
# Cross-building for 64-bit Windows with Debian's MinGW-w64 GCC (the posix
# threading flavour, which std::thread and the libraries' threads need).
# ZDORAN_WINDOWS_PREFIX, when set, is where the Windows builds of SDL2,
# libpng, zlib and GoogleTest were installed (make windows builds them).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZDORAN_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZDORAN_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZDORAN_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${ZDORAN_MINGW}-windres)
set(CMAKE_AR ${ZDORAN_MINGW}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${ZDORAN_MINGW}-gcc-ranlib-posix CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${ZDORAN_MINGW})
if(DEFINED ENV{ZDORAN_WINDOWS_PREFIX})
  set(ZDORAN_WINDOWS_PREFIX $ENV{ZDORAN_WINDOWS_PREFIX})
endif()
if(ZDORAN_WINDOWS_PREFIX)
  list(PREPEND CMAKE_FIND_ROOT_PATH ${ZDORAN_WINDOWS_PREFIX})
  list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZDORAN_WINDOWS_PREFIX)
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The test programs run under wine: ctest (and the listing of each test
# program's tests at build time) starts them through it, in a wine prefix
# of the build's own, quietly.
find_program(ZDORAN_WINE NAMES wine wine64)
if(ZDORAN_WINE)
  set(ZDORAN_WINEPREFIX ${CMAKE_BINARY_DIR}/wine-prefix CACHE PATH "The wine prefix the tests run in")
  set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${ZDORAN_WINEPREFIX} WINEDEBUG=-all ${ZDORAN_WINE})
endif()

# One file a program: the C and C++ run-times and winpthreads are linked in,
# so that only Windows' own DLLs are imported.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
