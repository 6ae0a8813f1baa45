// The parse functions of the world files: one document each, its error put
// behind the file's label.
#include "tw/world/parse.hpp"

#include "tw/world/notation_world.hpp"

namespace tw::world {
namespace {

template <class T>
Result<T, std::string> parse_file(std::string_view label, std::string_view content) {
  auto read = read_document<T>(content);
  if (!read.has_value()) {
    return unexpected(std::string(label) + ": " + describe(read.error()));
  }
  return std::move(read).value();
}

}  // namespace

Result<WorldSpec, std::string> parse_world_file(std::string_view label, std::string_view content) {
  return parse_file<WorldSpec>(label, content);
}

Result<RegionSpec, std::string> parse_region_file(std::string_view label, std::string_view content) {
  return parse_file<RegionSpec>(label, content);
}

Result<SpawnsSpec, std::string> parse_spawns_file(std::string_view label, std::string_view content) {
  return parse_file<SpawnsSpec>(label, content);
}

}  // namespace tw::world
