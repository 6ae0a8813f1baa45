#pragma once
// The three parse functions of the world files. Each takes the file's label
// (for the error text) and its content, and returns the record or one error
// text "label: line:column: message". They read no files and keep no state.
#include <string>
#include <string_view>

#include "tw/common/result.hpp"
#include "tw/world/spawn_spec.hpp"
#include "tw/world/world_spec.hpp"

namespace tw::world {

// "world.ron" as a WorldSpec; the loader passes the label "world.ron".
Result<WorldSpec, std::string> parse_world_file(std::string_view label, std::string_view content);
// One region file as a RegionSpec; the label is the file's bare name.
Result<RegionSpec, std::string> parse_region_file(std::string_view label, std::string_view content);
// One spawn file as a SpawnsSpec; the label is "spawns/" and the file name.
Result<SpawnsSpec, std::string> parse_spawns_file(std::string_view label, std::string_view content);

}  // namespace tw::world
