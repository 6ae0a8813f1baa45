#include "shared_library.hpp"

#include <dlfcn.h>

namespace tw::engine::sdl {

// The libraries by the names their ABI versions carry, the names the linker
// would have written into the program.
LibraryNames library_names() { return {"libSDL2-2.0.so.0", "libSDL2_mixer-2.0.so.0", "libvorbisfile.so.3"}; }

tw::Result<void*, std::string> open_shared_library(const char* file) {
  void* lib = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr) {
    const char* reason = ::dlerror();
    return tw::unexpected(reason ? std::string(reason) : std::string(file) + ": cannot be loaded");
  }
  return lib;
}

void* find_in_library(void* library, const char* name) { return ::dlsym(library, name); }

}  // namespace tw::engine::sdl
