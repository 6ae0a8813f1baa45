#pragma once
// The monster kinds of the game: the ones a spawn file may name, each with a
// target-frame portrait among the interface images.
#include <array>

namespace tw::world {

// The monster kinds a spawn file may name.
inline constexpr std::array<const char*, 26> KNOWN_MONSTER_KINDS = {
    "wolf",         "boar",           "kobold",        "goblin_shaman",   "skeleton",
    "bear",         "orc_raider",     "dire_wolf",     "troll",           "wraith",
    "kobold_scout", "bog_croaker",    "sporeling",     "goblin_archer",   "poacher",
    "brigand",      "goblin_warlord", "cultist",       "lantern_drowned", "spore_hulk",
    "fen_matron",   "tide_drowned",   "barrow_knight", "lich_acolyte",    "stone_sentinel",
    "lake_serpent"};

}  // namespace tw::world
