/*
 * Looks up SDL2, mixer and vorbisfile functions with dlopen and dlsym and hands them out as
 * tables. The first call to each public function loads its library into a static Loaded; later
 * calls reuse that outcome, success or failure. Callers get a null pointer on failure, with the
 * reason written to their string if they passed one.
 */
#include "sdl_functions.hpp"

#include <dlfcn.h>

#include <cstring>
#include <optional>

namespace tw::engine::sdl {
namespace {

// The libraries by the names their ABI versions carry, the names the linker
// would have written into the program.
constexpr const char* SDL_LIBRARY = "libSDL2-2.0.so.0";
constexpr const char* MIXER_LIBRARY = "libSDL2_mixer-2.0.so.0";
constexpr const char* VORBIS_LIBRARY = "libvorbisfile.so.3";

// A loaded table, or why there is none.
template <class Table>
struct Loaded {
  std::optional<Table> table;
  std::string why;

  // Leaves the caller's string untouched on success. The returned pointer leads into this object,
  // which therefore has to stay alive and in place.
  const Table* get(std::string* why_out) const {
    if (!table && why_out) *why_out = why;
    return table ? &*table : nullptr;
  }
};

// The library stays loaded for the rest of the run: its functions are kept.
void* open_library(const char* file, std::string& why) {
  // RTLD_NOW resolves undefined symbols at once, so an unmet one fails here and not at some later
  // call; RTLD_LOCAL keeps the library's symbols from serving libraries loaded afterwards.
  void* lib = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr) {
    const char* reason = ::dlerror();
    why = reason ? reason : std::string(file) + ": cannot be loaded";
  }
  return lib;
}

template <class F>
bool find(void* lib, const char* file, const char* name, F& out, std::string& why) {
  void* address = ::dlsym(lib, name);
  if (address == nullptr) {
    why = std::string(file) + " has no function " + name;
    return false;
  }
  static_assert(sizeof(F) == sizeof(void*));
  // dlsym gives a data pointer; copying its bytes yields the function pointer without a cast.
  std::memcpy(&out, &address, sizeof out);
  return true;
}

// The && stops further lookups after a miss, which keeps the first reason from being overwritten.
#define TW_FIND(name) ok = ok && find(lib, file, #name, table.name, out.why);

template <class Table, class Fill>
Loaded<Table> load(const char* file, Fill&& fill) {
  Loaded<Table> out;
  void* lib = open_library(file, out.why);
  if (lib == nullptr) return out;
  Table table;
  bool ok = true;
  fill(lib, file, table, ok, out);
  // All or nothing: one missing function leaves the table empty.
  if (ok) out.table = table;
  return out;
}

}  // namespace

const SdlFunctions* sdl_functions(std::string* why) {
  static const Loaded<SdlFunctions> loaded =
      load<SdlFunctions>(SDL_LIBRARY, [](void* lib, const char* file, SdlFunctions& table, bool& ok, auto& out) {
        TW_SDL_FUNCTIONS(TW_FIND)
      });
  return loaded.get(why);
}

const MixerFunctions* mixer_functions(std::string* why) {
  // SDL2 must load first; if it fails, its reason is already in the caller's string.
  if (sdl_functions(why) == nullptr) return nullptr;
  static const Loaded<MixerFunctions> loaded =
      load<MixerFunctions>(MIXER_LIBRARY, [](void* lib, const char* file, MixerFunctions& table, bool& ok, auto& out) {
        TW_MIXER_FUNCTIONS(TW_FIND)
      });
  return loaded.get(why);
}

const VorbisFunctions* vorbis_functions(std::string* why) {
  static const Loaded<VorbisFunctions> loaded = load<VorbisFunctions>(
      VORBIS_LIBRARY, [](void* lib, const char* file, VorbisFunctions& table, bool& ok, auto& out) {
        TW_VORBIS_FUNCTIONS(TW_FIND)
      });
  return loaded.get(why);
}

#undef TW_FIND

}  // namespace tw::engine::sdl
