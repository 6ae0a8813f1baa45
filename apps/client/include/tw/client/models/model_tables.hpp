#pragma once
// The compiled-in catalog of model and prop files. Keys and file names are
// literals that must match the files of the assets folder exactly.
#include <array>
#include <span>
#include <string_view>

#include "tw/client/models/prop_extents.hpp"

namespace tw::client {

struct ModelRow {
  std::string_view key;
  std::string_view file;
};

// A weapon model a hero carries, hung on a named bone.
struct HeroWeapon {
  std::string_view scene;
  std::string_view bone;
  friend bool operator==(const HeroWeapon&, const HeroWeapon&) = default;
};

std::span<const ModelRow> animated_model_table();  // 11 rows
std::span<const ModelRow> monster_model_table();   // 4 rows
std::span<const PropRow> hexagon_prop_table();     // 26 rows, file "mossbell/hexagon/{}.gltf"
std::span<const PropRow> fernhold_prop_table();    // 25 rows, file "fernhold/props/{}.glb"

std::span<const HeroWeapon> two_handed_sword_weapons();
std::span<const HeroWeapon> sword_and_shield_weapons();
std::span<const HeroWeapon> grove_staff_weapons();
std::span<const HeroWeapon> vanguard_staff_weapons();

}  // namespace tw::client
