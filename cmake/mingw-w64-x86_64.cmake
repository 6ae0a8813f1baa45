# Cross build for 64-bit Windows with mingw-w64 (Debian's posix-threads
# variant, so std::thread and friends work). Programs are linked statically
# so that they run under wine or on Windows without the compiler's DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TW_MINGW_PREFIX x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${TW_MINGW_PREFIX}-gcc-posix ${TW_MINGW_PREFIX}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${TW_MINGW_PREFIX}-g++-posix ${TW_MINGW_PREFIX}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${TW_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TW_MINGW_PREFIX})
# The third-party libraries built for Windows (scripts/windows-deps.sh) are a
# second root beside the compiler's own.
if(DEFINED ENV{TW_WINDOWS_DEPS_PREFIX})
  list(APPEND CMAKE_FIND_ROOT_PATH $ENV{TW_WINDOWS_DEPS_PREFIX})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Tests and generators run through wine. Debian keeps the 64-bit loader out
# of PATH; the wine wrapper picks it for 64-bit programs too.
find_program(TW_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(NOT TW_WINE)
  find_program(TW_WINE NAMES wine64 wine)
endif()
if(TW_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TW_WINE})
endif()
