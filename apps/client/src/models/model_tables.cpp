#include "tw/client/models/model_tables.hpp"

namespace tw::client {
namespace {

constexpr std::array<ModelRow, 11> ANIMATED{{
    {"knight", "mossbell/adventurers/Knight.glb"},
    {"barbarian", "mossbell/adventurers/Barbarian.glb"},
    {"mage", "mossbell/adventurers/Mage.glb"},
    {"rogue", "mossbell/adventurers/Rogue_Hooded.glb"},
    {"skel_minion", "mossbell/skeletons/Skeleton_Minion.glb"},
    {"skel_warrior", "mossbell/skeletons/Skeleton_Warrior.glb"},
    {"skel_mage", "mossbell/skeletons/Skeleton_Mage.glb"},
    {"wolf", "fernhold/creatures/wolf.gltf"},
    {"hero_plate", "fernhold/heroes/vanguard_plate.glb"},
    {"hero_robes", "fernhold/heroes/vanguard_robes.glb"},
    {"hero_cleric", "fernhold/heroes/grove_robes.glb"},
}};

constexpr std::array<ModelRow, 4> MONSTERS{{
    {"fh_wolf", "fernhold/monsters/wolf__Wolf.glb"},
    {"fh_skeleton", "fernhold/monsters/skeleton__Skeleton_Warrior.glb"},
    {"fh_orc", "fernhold/monsters/orc_raider__Orc.glb"},
    {"fh_mushroom_king", "fernhold/monsters/fen_matron__MushroomKing.glb"},
}};

constexpr std::array<HeroWeapon, 1> TWO_HANDED{{{"fernhold/heroes/vanguard_sword_2h.glb", "mixamorig:RightHand"}}};
constexpr std::array<HeroWeapon, 2> SWORD_SHIELD{{
    {"fernhold/heroes/vanguard_sword_1h.glb", "mixamorig:RightHand"},
    {"fernhold/heroes/vanguard_shield.glb", "mixamorig:LeftForeArm"},
}};
constexpr std::array<HeroWeapon, 1> GROVE_STAFF{{{"fernhold/heroes/grove_staff.glb", "mixamorig:RightHand"}}};
constexpr std::array<HeroWeapon, 1> VANGUARD_STAFF{{{"fernhold/heroes/vanguard_staff.glb", "mixamorig:RightHand"}}};

}  // namespace

std::span<const ModelRow> animated_model_table() { return ANIMATED; }
std::span<const ModelRow> monster_model_table() { return MONSTERS; }
std::span<const PropRow> hexagon_prop_table() { return HEXAGON_PROPS; }
std::span<const PropRow> fernhold_prop_table() { return FERNHOLD_PROPS; }
std::span<const HeroWeapon> two_handed_sword_weapons() { return TWO_HANDED; }
std::span<const HeroWeapon> sword_and_shield_weapons() { return SWORD_SHIELD; }
std::span<const HeroWeapon> grove_staff_weapons() { return GROVE_STAFF; }
std::span<const HeroWeapon> vanguard_staff_weapons() { return VANGUARD_STAFF; }

}  // namespace tw::client
