// Feeds every input to the three parse functions of the world files. Any
// input must give a record or an error text: no crash, no hang, no
// unbounded recursion.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tw/world/parse.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  auto world = tw::world::parse_world_file("world.ron", content);
  auto region = tw::world::parse_region_file("0_0.ron", content);
  auto spawns = tw::world::parse_spawns_file("spawns/0_0.ron", content);
  // Every failure carries its label.
  if (!world.has_value() && world.error().rfind("world.ron: ", 0) != 0) __builtin_trap();
  if (!region.has_value() && region.error().rfind("0_0.ron: ", 0) != 0) __builtin_trap();
  if (!spawns.has_value() && spawns.error().rfind("spawns/0_0.ron: ", 0) != 0) __builtin_trap();
  return 0;
}
