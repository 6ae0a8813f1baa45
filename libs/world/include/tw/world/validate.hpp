#pragma once
// The three checks a world description must pass before it is used: the
// parsed region files, the spawn files against them, and the service points
// of the built world. Each returns every problem as one message, in a fixed
// order; an empty list means all is well.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tw/world/model.hpp"
#include "tw/world/monster_kinds.hpp"
#include "tw/world/spawn_spec.hpp"

namespace tw::world {

// One region file: its name as listed in "world.ron" and its record.
struct RegionFileEntry {
  std::string file;
  RegionSpec spec;
};

std::vector<std::string> validate_world(const std::vector<RegionFileEntry>& regions);

// `spawns[i]` is the spawn file of `regions[i]`, none when there is no file;
// entries are checked up to the shorter of the two lists.
std::vector<std::string> validate_spawns(const std::vector<RegionFileEntry>& regions,
                                         const std::vector<std::optional<SpawnsSpec>>& spawns);

std::vector<std::string> validate_placement(const World& world);

// The messages joined with line feeds, none after the last.
std::string join_messages(const std::vector<std::string>& messages);

// At most this many problem lines are reported; a broken world can produce
// one per listed region, and the first ones say what is wrong.
inline constexpr std::size_t MESSAGE_LINES_MAX = 50;

// join_messages over the first MESSAGE_LINES_MAX messages, followed by a
// line "… and N more" when there were more.
std::string join_capped(const std::vector<std::string>& messages);

// A file name as shown in a message: names up to NAME_SHOWN_MAX bytes in
// full, longer ones by their beginning and end around an ellipsis, cut at
// character boundaries, so a hostile name cannot swell every message.
inline constexpr std::size_t NAME_SHOWN_MAX = 120;
std::string short_name(std::string_view name);

}  // namespace tw::world
