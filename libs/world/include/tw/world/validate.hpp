#pragma once
// The three checks a world description must pass before it is used: the
// parsed region files, the spawn files against them, and the service points
// of the built world. Each returns every problem as one message, in a fixed
// order; an empty list means all is well.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "tw/world/model.hpp"
#include "tw/world/spawn_spec.hpp"

namespace tw::world {

// One region file: its name as listed in "world.ron" and its record.
struct RegionFileEntry {
  std::string file;
  RegionSpec spec;
};

// The monster kinds a spawn file may name.
inline constexpr std::array<const char*, 26> KNOWN_MONSTER_KINDS = {
    "wolf",          "boar",           "kobold",          "goblin_shaman", "skeleton",
    "bear",          "orc_raider",     "dire_wolf",       "troll",         "wraith",
    "kobold_scout",  "bog_croaker",    "sporeling",       "goblin_archer", "poacher",
    "brigand",       "goblin_warlord", "cultist",         "lantern_drowned", "spore_hulk",
    "fen_matron",    "tide_drowned",   "barrow_knight",   "lich_acolyte",  "stone_sentinel",
    "lake_serpent"};

std::vector<std::string> validate_world(const std::vector<RegionFileEntry>& regions);

// `spawns[i]` is the spawn file of `regions[i]`, none when there is no file;
// entries are checked up to the shorter of the two lists.
std::vector<std::string> validate_spawns(const std::vector<RegionFileEntry>& regions,
                                         const std::vector<std::optional<SpawnsSpec>>& spawns);

std::vector<std::string> validate_placement(const World& world);

// The messages joined with line feeds, none after the last.
std::string join_messages(const std::vector<std::string>& messages);

}  // namespace tw::world
