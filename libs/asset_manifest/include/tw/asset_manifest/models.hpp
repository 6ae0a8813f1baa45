#pragma once
// The animated model files by key, the family of clips and bones each one
// carries, and the weapon models heroes hold.
#include <array>
#include <cstdint>
#include <string_view>

namespace tw::asset_manifest {

// Which clip names and skeleton a model file carries (see clips.hpp).
enum class ClipFamily : std::uint8_t { Mossbell, Wolf, Monster, Hero };

struct ModelRow {
  std::string_view key;
  std::string_view file;
  ClipFamily family = ClipFamily::Mossbell;
};

// Heroes, NPCs and the older monsters.
inline constexpr std::array<ModelRow, 11> ANIMATED_MODELS{{
    {"knight", "mossbell/adventurers/Knight.glb", ClipFamily::Mossbell},
    {"barbarian", "mossbell/adventurers/Barbarian.glb", ClipFamily::Mossbell},
    {"mage", "mossbell/adventurers/Mage.glb", ClipFamily::Mossbell},
    {"rogue", "mossbell/adventurers/Rogue_Hooded.glb", ClipFamily::Mossbell},
    {"skel_minion", "mossbell/skeletons/Skeleton_Minion.glb", ClipFamily::Mossbell},
    {"skel_warrior", "mossbell/skeletons/Skeleton_Warrior.glb", ClipFamily::Mossbell},
    {"skel_mage", "mossbell/skeletons/Skeleton_Mage.glb", ClipFamily::Mossbell},
    {"wolf", "fernhold/creatures/wolf.gltf", ClipFamily::Wolf},
    {"hero_plate", "fernhold/heroes/vanguard_plate.glb", ClipFamily::Hero},
    {"hero_robes", "fernhold/heroes/vanguard_robes.glb", ClipFamily::Hero},
    {"hero_cleric", "fernhold/heroes/grove_robes.glb", ClipFamily::Hero},
}};

// The monster pack.
inline constexpr std::array<ModelRow, 4> MONSTER_MODELS{{
    {"fh_wolf", "fernhold/monsters/wolf__Wolf.glb", ClipFamily::Wolf},
    {"fh_skeleton", "fernhold/monsters/skeleton__Skeleton_Warrior.glb", ClipFamily::Mossbell},
    {"fh_orc", "fernhold/monsters/orc_raider__Orc.glb", ClipFamily::Monster},
    {"fh_mushroom_king", "fernhold/monsters/fen_matron__MushroomKing.glb", ClipFamily::Monster},
}};

// A weapon model a hero carries, hung on a named bone.
struct HeroWeapon {
  std::string_view scene;
  std::string_view bone;
  friend constexpr bool operator==(const HeroWeapon&, const HeroWeapon&) = default;
};

inline constexpr std::array<HeroWeapon, 1> TWO_HANDED_SWORD{
    {{"fernhold/heroes/vanguard_sword_2h.glb", "mixamorig:RightHand"}}};
inline constexpr std::array<HeroWeapon, 2> SWORD_AND_SHIELD{{
    {"fernhold/heroes/vanguard_sword_1h.glb", "mixamorig:RightHand"},
    {"fernhold/heroes/vanguard_shield.glb", "mixamorig:LeftForeArm"},
}};
inline constexpr std::array<HeroWeapon, 1> GROVE_STAFF{{{"fernhold/heroes/grove_staff.glb", "mixamorig:RightHand"}}};
inline constexpr std::array<HeroWeapon, 1> VANGUARD_STAFF{
    {{"fernhold/heroes/vanguard_staff.glb", "mixamorig:RightHand"}}};

// Every hero weapon file once, in the order of the sets above.
inline constexpr std::array<std::string_view, 5> HERO_WEAPON_FILES{TWO_HANDED_SWORD[0].scene, SWORD_AND_SHIELD[0].scene,
                                                                   SWORD_AND_SHIELD[1].scene, GROVE_STAFF[0].scene,
                                                                   VANGUARD_STAFF[0].scene};

}  // namespace tw::asset_manifest
