# Cross-builds the core, its tests and quendril-cli as 64-bit Windows programs
# with Debian's MinGW-w64 (g++-mingw-w64-x86-64):
#   cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# The window needs Qt for Windows and is not built. With Wine installed, ctest
# runs the tests under it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUENDRIL_MINGW_PREFIX x86_64-w64-mingw32)
# The posix thread model has std::thread and std::mutex in GCC 12; the win32 one has not.
find_program(CMAKE_CXX_COMPILER NAMES ${QUENDRIL_MINGW_PREFIX}-g++-posix ${QUENDRIL_MINGW_PREFIX}-g++ REQUIRED)
find_program(CMAKE_C_COMPILER NAMES ${QUENDRIL_MINGW_PREFIX}-gcc-posix ${QUENDRIL_MINGW_PREFIX}-gcc)
find_program(CMAKE_RC_COMPILER NAMES ${QUENDRIL_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QUENDRIL_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One .exe each, without the compiler's DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(QUENDRIL_WINE NAMES wine wine64)
  if(QUENDRIL_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${QUENDRIL_WINE})
  endif()
endif()
