#pragma once
// The model and prop files the client loads, by key, as the asset manifest
// lists them.
#include <span>

#include "tw/asset_manifest/models.hpp"
#include "tw/asset_manifest/props.hpp"

namespace tw::client {

using asset_manifest::HeroWeapon;
using asset_manifest::ModelRow;
using asset_manifest::PropRow;

std::span<const ModelRow> animated_model_table();  // 11 rows
std::span<const ModelRow> monster_model_table();   // 4 rows
std::span<const PropRow> hexagon_prop_table();     // 26 rows
std::span<const PropRow> fernhold_prop_table();    // 25 rows

std::span<const HeroWeapon> two_handed_sword_weapons();
std::span<const HeroWeapon> sword_and_shield_weapons();
std::span<const HeroWeapon> grove_staff_weapons();
std::span<const HeroWeapon> vanguard_staff_weapons();

}  // namespace tw::client
