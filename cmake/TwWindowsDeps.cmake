# The Windows build's third-party libraries: built once per machine by
# scripts/windows-deps.sh into a cache outside the checkout, then found here
# like the packaged ones on Linux (config files, pkg-config, plain names).
find_program(TW_BASH bash REQUIRED)
execute_process(
  COMMAND ${TW_BASH} ${CMAKE_SOURCE_DIR}/scripts/windows-deps.sh
  OUTPUT_VARIABLE tw_deps_out
  RESULT_VARIABLE tw_deps_result
  OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT tw_deps_result EQUAL 0)
  message(FATAL_ERROR "scripts/windows-deps.sh failed: the Windows libraries are not there")
endif()
string(REGEX REPLACE ".*\n" "" TW_WINDOWS_DEPS "${tw_deps_out}")
if(NOT IS_DIRECTORY "${TW_WINDOWS_DEPS}")
  message(FATAL_ERROR "scripts/windows-deps.sh named no folder (it said \"${tw_deps_out}\")")
endif()
message(STATUS "Windows libraries: ${TW_WINDOWS_DEPS}")

list(APPEND CMAKE_FIND_ROOT_PATH "${TW_WINDOWS_DEPS}")
list(APPEND CMAKE_PREFIX_PATH "${TW_WINDOWS_DEPS}")
set(ENV{PKG_CONFIG_LIBDIR} "${TW_WINDOWS_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# The DLLs that go beside every program: the window and sound libraries
# (looked up on first use), the GL loader and what they load in turn.
file(GLOB TW_WINDOWS_DLLS "${TW_WINDOWS_DEPS}/bin/*.dll")
# The encoder is for the asset generator only: the game folder goes without.
set(TW_WINDOWS_GAME_DLLS ${TW_WINDOWS_DLLS})
list(FILTER TW_WINDOWS_GAME_DLLS EXCLUDE REGEX "vorbisenc")

# Linux links these two by their plain names.
if(NOT TARGET tinygltf)
  add_library(tinygltf STATIC IMPORTED GLOBAL)
  set_target_properties(tinygltf PROPERTIES IMPORTED_LOCATION "${TW_WINDOWS_DEPS}/lib/libtinygltf.a"
    INTERFACE_INCLUDE_DIRECTORIES "${TW_WINDOWS_DEPS}/include" INTERFACE_LINK_LIBRARIES stb)
endif()
if(NOT TARGET stb)
  add_library(stb STATIC IMPORTED GLOBAL)
  set_target_properties(stb PROPERTIES IMPORTED_LOCATION "${TW_WINDOWS_DEPS}/lib/libstb.a"
    INTERFACE_INCLUDE_DIRECTORIES "${TW_WINDOWS_DEPS}/include")
endif()
# FreeType for programs that ask CMake's own module for it: the static
# library with the static zlib it needs.
if(NOT TARGET Freetype::Freetype)
  add_library(Freetype::Freetype STATIC IMPORTED GLOBAL)
  set_target_properties(Freetype::Freetype PROPERTIES IMPORTED_LOCATION "${TW_WINDOWS_DEPS}/lib/libfreetype.a"
    INTERFACE_INCLUDE_DIRECTORIES "${TW_WINDOWS_DEPS}/include/freetype2"
    INTERFACE_LINK_LIBRARIES "${TW_WINDOWS_DEPS}/lib/libz.a")
endif()
