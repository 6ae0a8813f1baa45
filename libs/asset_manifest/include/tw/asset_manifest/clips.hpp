#pragma once
// The clip names each family of model files carries, and the gear nodes of
// the adventurer pack: the client asks for exactly these names, so the
// generated files must hold them.
#include <array>
#include <span>
#include <string_view>

#include "tw/asset_manifest/models.hpp"

namespace tw::asset_manifest {

inline constexpr std::array<std::string_view, 15> MOSSBELL_CLIPS{"Idle",
                                                                 "Running_A",
                                                                 "Walking_A",
                                                                 "1H_Melee_Attack_Chop",
                                                                 "2H_Melee_Attack_Slice",
                                                                 "Spellcast_Shoot",
                                                                 "Spellcasting",
                                                                 "Spellcast_Long",
                                                                 "Death_A",
                                                                 "Hit_A",
                                                                 "Sit_Floor_Idle",
                                                                 "Lie_Idle",
                                                                 "Cheer",
                                                                 "Unarmed_Idle",
                                                                 "2H_Melee_Idle"};
inline constexpr std::array<std::string_view, 4> WOLF_CLIPS{"Idle", "Gallop", "Attack", "Death"};
inline constexpr std::array<std::string_view, 6> MONSTER_CLIPS{"Idle", "Run", "Walk", "Weapon", "Death", "HitReact"};
inline constexpr std::array<std::string_view, 18> HERO_CLIPS{
    "Idle_Shield", "Idle_2H",      "Idle_Staff",    "Run",          "Walk_Shield", "Walk_2H",
    "Walk_Staff",  "Attack_Sweep", "Attack_Cleave", "Attack_Spell", "Cast_Wall",   "Cast_Cry",
    "Cast",        "Death",        "Stunned",       "Victory",      "Idle",        "Attack"};

constexpr std::span<const std::string_view> clips_of(ClipFamily family) {
  switch (family) {
    case ClipFamily::Mossbell: return MOSSBELL_CLIPS;
    case ClipFamily::Wolf: return WOLF_CLIPS;
    case ClipFamily::Monster: return MONSTER_CLIPS;
    case ClipFamily::Hero: return HERO_CLIPS;
  }
  return {};
}

// Nodes of the adventurer models that show one piece of gear each; all are
// hidden but those a model choice names.
inline constexpr std::array<std::string_view, 22> GEAR_NODES{
    "1H_Sword_Offhand", "Badge_Shield",   "Rectangle_Shield",
    "Round_Shield",     "Spike_Shield",   "1H_Sword",
    "2H_Sword",         "1H_Axe_Offhand", "Barbarian_Round_Shield",
    "1H_Axe",           "2H_Axe",         "Mug",
    "Spellbook",        "Spellbook_open", "1H_Wand",
    "2H_Staff",         "Knife_Offhand",  "1H_Crossbow",
    "2H_Crossbow",      "Knife",          "Throwable",
    "Knight_Helmet"};

}  // namespace tw::asset_manifest
