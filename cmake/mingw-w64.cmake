# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix):
#   cmake -S . -B build/mingw --toolchain cmake/mingw-w64.cmake -DVARMELIK_BUILD_GUI=OFF ...
# The posix flavour is used because the win32 one of GCC 12 lacks std::thread and std::mutex.
# More prefixes to search (a MinGW GoogleTest, a Qt for Windows) go in -DCMAKE_FIND_ROOT_PATH.
# scripts/windows-build.sh builds Qt itself with this file too.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VARMELIK_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VARMELIK_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VARMELIK_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VARMELIK_MINGW_TRIPLE}-windres)

list(APPEND CMAKE_FIND_ROOT_PATH /usr/${VARMELIK_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# libgcc, libstdc++ and winpthread are linked in, so the .exe needs no MinGW DLL beside it.
# A program using Qt's DLLs passes -DVARMELIK_MINGW_STATIC_RUNTIME=OFF: those DLLs use the shared
# runtime, and one copy of it in the process is the safe case.
if(NOT DEFINED VARMELIK_MINGW_STATIC_RUNTIME)
    set(VARMELIK_MINGW_STATIC_RUNTIME ON)
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VARMELIK_MINGW_STATIC_RUNTIME)
if(VARMELIK_MINGW_STATIC_RUNTIME)
    set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
endif()

# Lets gtest_discover_tests and ctest run the test programs on the build machine.
find_program(VARMELIK_WINE NAMES wine wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(VARMELIK_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${VARMELIK_WINE})
endif()
