// libFuzzer target: arbitrary bytes as a glTF or GLB file. Any input must
// end in contents or an error message, never a crash, hang or leak.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "tw/engine/gltf/gltf.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // External files resolve to a small fixed buffer, so .gltf inputs that
  // refer to one still reach the accessor checks.
  tw::engine::GltfFileReader reader =
      [](const std::string& uri) -> tw::Result<std::vector<std::uint8_t>, std::string> {
    if (uri.size() > 64) return tw::unexpected(std::string("no such file"));
    return std::vector<std::uint8_t>(256, 0x3f);
  };
  auto contents = tw::engine::parse_gltf(std::span(data, size), "fuzz.gltf", reader);
  if (!contents && contents.error().empty()) __builtin_trap();  // a failure always says why
  return 0;
}
