#pragma once
// Opening a shared library of the platform by hand and finding its functions:
// dlopen on POSIX systems, LoadLibrary beside the program on Windows.
#include <string>

#include "tw/common/result.hpp"

namespace tw::engine::sdl {

// The file names of the window and sound libraries on this platform.
struct LibraryNames {
  const char* sdl;
  const char* mixer;
  const char* vorbisfile;
};
LibraryNames library_names();

// The library, loaded for the rest of the run, or why it cannot be loaded.
tw::Result<void*, std::string> open_shared_library(const char* file);
// The address of `name` in `library`, or nullptr.
void* find_in_library(void* library, const char* name);

}  // namespace tw::engine::sdl
