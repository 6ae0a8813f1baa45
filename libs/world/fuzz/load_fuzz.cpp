// Loads a world folder made from each input: the bytes up to the first NUL
// become "world.ron", the rest "regions/0_0.ron". Any input must give a
// world or a world error: no crash, no hang, no unbounded memory.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "tw/world/loader.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path& folder() {
  static const fs::path dir = [] {
    std::string pattern = (fs::temp_directory_path() / "tw-load-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    fs::create_directories(fs::path(pattern) / "regions");
    return fs::path(pattern);
  }();
  return dir;
}

void write(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = input.find('\0');
  const std::string_view world = input.substr(0, nul);
  const std::string_view region = nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1);
  write(folder() / "world.ron", world);
  write(folder() / "regions" / "0_0.ron", region);
  tw::world::LoadOptions options;
  options.threads = 1;
  auto loaded = tw::world::load_world(folder(), false, options);
  if (!loaded.has_value() && tw::world::world_error_text(loaded.error()).empty()) __builtin_trap();
  return 0;
}
