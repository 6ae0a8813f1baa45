/*
 * Gives the rest of the client access to the model, prop and weapon tables of the asset manifest.
 * Each function returns a span over the manifest's own table, so nothing is copied and callers can
 * only read the rows.
 */
#include "tw/client/models/model_tables.hpp"

namespace tw::client {

std::span<const ModelRow> animated_model_table() { return asset_manifest::ANIMATED_MODELS; }
std::span<const ModelRow> monster_model_table() { return asset_manifest::MONSTER_MODELS; }
std::span<const PropRow> hexagon_prop_table() { return asset_manifest::HEXAGON_PROPS; }
std::span<const PropRow> fernhold_prop_table() { return asset_manifest::FERNHOLD_PROPS; }
std::span<const HeroWeapon> two_handed_sword_weapons() { return asset_manifest::TWO_HANDED_SWORD; }
std::span<const HeroWeapon> sword_and_shield_weapons() { return asset_manifest::SWORD_AND_SHIELD; }
std::span<const HeroWeapon> grove_staff_weapons() { return asset_manifest::GROVE_STAFF; }
std::span<const HeroWeapon> vanguard_staff_weapons() { return asset_manifest::VANGUARD_STAFF; }

}  // namespace tw::client
