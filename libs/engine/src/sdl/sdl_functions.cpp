/*
 * Fills tables of function pointers from libraries opened at run time. Each public function keeps
 * one static Loaded, which load builds by opening the library and running the TW_FIND list over
 * the table; later calls only read the stored table or the stored reason.
 */
#include "sdl_functions.hpp"

#include "shared_library.hpp"

#include <cstring>
#include <optional>

namespace tw::engine::sdl {
namespace {

// A loaded table, or why there is none.
template <class Table>
struct Loaded {
  std::optional<Table> table;
  std::string why;

  // The pointer leads into this object, so it must outlive every user; the statics below do.
  tw::Result<const Table*, std::string> get() const {
    if (!table) return tw::unexpected(why);
    return &*table;
  }
};

template <class F>
bool find(void* lib, const char* file, const char* name, F& out, std::string& why) {
  void* address = find_in_library(lib, name);
  if (address == nullptr) {
    why = std::string(file) + " has no function " + name;
    return false;
  }
  static_assert(sizeof(F) == sizeof(void*));
  // Copies the address bits, since a void* does not convert to a function pointer implicitly; the
  // assert above keeps the sizes equal.
  std::memcpy(&out, &address, sizeof out);
  return true;
}

// Once one lookup fails the rest are skipped, so the reason names the first missing function.
#define TW_FIND(name) ok = ok && find(lib, file, #name, table.name, out.why);

template <class Table, class Fill>
Loaded<Table> load(const char* file, Fill&& fill) {
  Loaded<Table> out;
  auto opened = open_shared_library(file);
  if (!opened) {
    out.why = std::move(opened).error();
    return out;
  }
  void* lib = *opened;
  Table table;
  bool ok = true;
  fill(lib, file, table, ok, out);
  // A partly filled table is dropped here, so callers never meet a null entry.
  if (ok) out.table = table;
  return out;
}

}  // namespace

tw::Result<const SdlFunctions*, std::string> sdl_functions() {
  // Initialised once even when threads race to the first call. A failure is kept as well and not
  // retried.
  static const Loaded<SdlFunctions> loaded =
      load<SdlFunctions>(library_names().sdl, [](void* lib, const char* file, SdlFunctions& table, bool& ok, auto& out) {
        TW_SDL_FUNCTIONS(TW_FIND)
      });
  return loaded.get();
}

tw::Result<const MixerFunctions*, std::string> mixer_functions() {
  // Comes before the static, so without SDL2 the mixer library is not even opened.
  if (auto sdl = sdl_functions(); !sdl) return tw::unexpected(std::move(sdl).error());
  static const Loaded<MixerFunctions> loaded =
      load<MixerFunctions>(library_names().mixer, [](void* lib, const char* file, MixerFunctions& table, bool& ok, auto& out) {
        TW_MIXER_FUNCTIONS(TW_FIND)
      });
  return loaded.get();
}

tw::Result<const VorbisFunctions*, std::string> vorbis_functions() {
  static const Loaded<VorbisFunctions> loaded = load<VorbisFunctions>(
      library_names().vorbisfile, [](void* lib, const char* file, VorbisFunctions& table, bool& ok, auto& out) {
        TW_VORBIS_FUNCTIONS(TW_FIND)
      });
  return loaded.get();
}

#undef TW_FIND

}  // namespace tw::engine::sdl
