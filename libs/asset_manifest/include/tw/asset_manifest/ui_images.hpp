/*
 * Names the interface images in constant tables and turns keys into file paths. Icons,
 * hero-creation art and target-frame portraits get their path from the key, by a fixed folder and
 * a ".png" ending. Map and slot images store key and path side by side, because their paths follow
 * no single rule, and the window skin's frames are bare paths without keys. icon_keys() joins the
 * separate icon tables into one ordered list. asset_files() walks all these tables, the icon ones
 * through icon_keys(), so a new row reaches the manifest without further code.
 */
#pragma once
// The interface images: keys the client asks the image registry for and the
// files it reads them from, which the asset generator draws.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "tw/world/monster_kinds.hpp"

namespace tw::asset_manifest {

// Icon keys, read from "ui/icons/{key}.png".
inline constexpr std::array<std::string_view, 15> KIND_KEYS{
    "coin_gold", "weapon",    "armour_heavy", "armour_robes",      "armour_light",
    "shield",    "potion_hp", "potion_mp",    "marker_sell_scale", "marker_workshop_anvil",
    "jewel_gem", "crystal",   "scroll",       "material_pouch",    "component_cog"};
// The plain attack first, then the 21 skills.
inline constexpr std::array<std::string_view, 22> SKILL_KEYS{
    "attack",    "power_strike", "shield_bash", "second_wind", "iron_guard", "provoke",    "heavy_strike", "rend",
    "hamstring", "frenzy",       "whirlwind",   "firebolt",    "frost_bind", "mana_surge", "sleep",        "fireball",
    "smite",     "heal",         "holy_bind",   "blessing",    "resurrect",  "group_heal"};
// Item icons of the game's own items, read from "ui/icons/{key}.png".
inline constexpr std::array<std::string_view, 121> OWN_ITEM_ICONS{"worn_sword",
                                                                  "worn_mace",
                                                                  "worn_dagger",
                                                                  "worn_spear",
                                                                  "worn_greatsword",
                                                                  "worn_staff",
                                                                  "iron_sword",
                                                                  "iron_mace",
                                                                  "iron_dagger",
                                                                  "iron_spear",
                                                                  "iron_greatsword",
                                                                  "iron_staff",
                                                                  "worn_shield",
                                                                  "iron_shield",
                                                                  "worn_heavy_head",
                                                                  "worn_heavy_body",
                                                                  "worn_heavy_legs",
                                                                  "worn_heavy_feet",
                                                                  "worn_light_head",
                                                                  "worn_light_body",
                                                                  "worn_light_legs",
                                                                  "worn_light_feet",
                                                                  "worn_robe_head",
                                                                  "worn_robe_body",
                                                                  "worn_robe_legs",
                                                                  "worn_robe_feet",
                                                                  "iron_heavy_head",
                                                                  "iron_heavy_body",
                                                                  "iron_heavy_legs",
                                                                  "iron_heavy_feet",
                                                                  "iron_light_head",
                                                                  "iron_light_body",
                                                                  "iron_light_legs",
                                                                  "iron_light_feet",
                                                                  "iron_robe_head",
                                                                  "iron_robe_body",
                                                                  "iron_robe_legs",
                                                                  "iron_robe_feet",
                                                                  "worn_necklace",
                                                                  "worn_ring",
                                                                  "iron_necklace",
                                                                  "iron_ring",
                                                                  "animal_bone",
                                                                  "rough_hide",
                                                                  "iron_ore",
                                                                  "coal",
                                                                  "thread",
                                                                  "animal_bone_pack",
                                                                  "rough_hide_pack",
                                                                  "iron_ore_pack",
                                                                  "coal_pack",
                                                                  "thread_pack",
                                                                  "crystal_worn",
                                                                  "crystal_iron",
                                                                  "crystal_steel",
                                                                  "iron_sword_blade",
                                                                  "iron_mace_head",
                                                                  "iron_dagger_blade",
                                                                  "iron_spear_head",
                                                                  "iron_greatsword_blade",
                                                                  "iron_staff_core",
                                                                  "iron_shield_boss",
                                                                  "heavy_plate_rivets",
                                                                  "light_leather_straps",
                                                                  "robe_silk_lining",
                                                                  "jewel_setting",
                                                                  "recipe_iron_sword",
                                                                  "recipe_iron_mace",
                                                                  "recipe_iron_dagger",
                                                                  "recipe_iron_spear",
                                                                  "recipe_iron_greatsword",
                                                                  "recipe_iron_staff",
                                                                  "recipe_iron_shield",
                                                                  "recipe_iron_heavy_head",
                                                                  "recipe_iron_heavy_body",
                                                                  "recipe_iron_heavy_legs",
                                                                  "recipe_iron_heavy_feet",
                                                                  "recipe_iron_light_head",
                                                                  "recipe_iron_light_body",
                                                                  "recipe_iron_light_legs",
                                                                  "recipe_iron_light_feet",
                                                                  "recipe_iron_robe_head",
                                                                  "recipe_iron_robe_body",
                                                                  "recipe_iron_robe_legs",
                                                                  "recipe_iron_robe_feet",
                                                                  "recipe_iron_necklace",
                                                                  "recipe_iron_ring",
                                                                  "healing_potion",
                                                                  "greater_healing_potion",
                                                                  "mana_potion",
                                                                  "enchant_weapon_worn",
                                                                  "enchant_weapon_iron",
                                                                  "enchant_armour_worn",
                                                                  "enchant_armour_iron",
                                                                  "scroll_of_escape",
                                                                  "steel_sword",
                                                                  "steel_mace",
                                                                  "steel_dagger",
                                                                  "steel_spear",
                                                                  "steel_greatsword",
                                                                  "steel_staff",
                                                                  "steel_sword_blade",
                                                                  "steel_mace_head",
                                                                  "steel_dagger_blade",
                                                                  "steel_spear_head",
                                                                  "steel_greatsword_blade",
                                                                  "steel_staff_core",
                                                                  "recipe_steel_sword",
                                                                  "recipe_steel_mace",
                                                                  "recipe_steel_dagger",
                                                                  "recipe_steel_spear",
                                                                  "recipe_steel_greatsword",
                                                                  "recipe_steel_staff",
                                                                  "recipe_worn_sword_bone",
                                                                  "recipe_worn_mace_bone",
                                                                  "recipe_worn_dagger_bone",
                                                                  "recipe_worn_spear_bone",
                                                                  "recipe_worn_greatsword_bone",
                                                                  "recipe_worn_staff_bone",
                                                                  "enchant_weapon_steel",
                                                                  "enchant_armour_steel"};

// Monster kinds with a target-frame portrait ("tf_{kind}" from "ui/targetframe/{kind}.png"): every
// kind a spawn file may name.
inline constexpr const auto& TARGET_FRAME_KINDS = tw::world::KNOWN_MONSTER_KINDS;

// Kept outside the icon tables, since icon_keys() appends it singly as the last entry. icon_file()
// turns it into "ui/icons/crowns.png", a different image from the "coin_gold" icon in KIND_KEYS.
inline constexpr std::string_view CROWNS_KEY = "crowns";

// Every icon key in load order (kinds, own item icons, attack and skills, crowns).
inline std::vector<std::string_view> icon_keys() {
  // The 15 kind keys take indexes 0 to 14. The vector owns only the views, not the characters;
  // those are string literals that last as long as the program, so the result stays valid after
  // the call. A key built at run time could not be added this way unless its string outlived every
  // user of the list.
  std::vector<std::string_view> keys(KIND_KEYS.begin(), KIND_KEYS.end());
  // The 121 item keys follow at indexes 15 to 135. All icon tables share the folder "ui/icons/",
  // so a key must be unique across them and not just within its own: nothing here drops
  // duplicates, and a repeated key would put the same file into the manifest twice.
  keys.insert(keys.end(), OWN_ITEM_ICONS.begin(), OWN_ITEM_ICONS.end());
  // The 22 skill keys take indexes 136 to 157: "attack" lands at 136, "power_strike" at 137 and
  // "group_heal" at 157. Adding a row to an earlier table shifts all of these, so positions in the
  // joined list are not fixed numbers to store.
  keys.insert(keys.end(), SKILL_KEYS.begin(), SKILL_KEYS.end());
  // Index 158, which makes 15 + 121 + 22 + 1 = 159 keys in all. It stays the last entry however
  // the tables before it grow.
  keys.push_back(CROWNS_KEY);
  // Each call builds a new vector, so code that needs the list repeatedly does better to keep one
  // result. asset_files() loops directly over the returned temporary, which the range-based for
  // keeps alive until the loop ends.
  return keys;
}

// Every icon file is "ui/icons/{key}.png".
inline std::string icon_file(std::string_view key) { return "ui/icons/" + std::string(key) + ".png"; }

// Hero-creation art, read from "ui/create/{key}.png".
inline constexpr std::array<std::string_view, 15> CREATE_KEYS{
    "portrait_knight", "portrait_cleric", "portrait_warrior", "portrait_wizard", "class_knight",
    "class_cleric",    "class_warrior",   "class_wizard",     "crest_human",     "crest_orc",
    "card_selected",   "card_focus",      "button_primary",   "divider",         "scrim"};
// The key is copied into a std::string first so that the pieces can be joined with +, and the
// caller gets a path that owns its characters. For example, "scrim" becomes "ui/create/scrim.png".
// The key is not checked against CREATE_KEYS: an unknown one still gives a well-formed path, but
// one that asset_files() does not list.
inline std::string create_file(std::string_view key) { return "ui/create/" + std::string(key) + ".png"; }

// A target-frame portrait: key "tf_{kind}", file "ui/targetframe/{kind}.png".
inline std::string target_frame_file(std::string_view kind) { return "ui/targetframe/" + std::string(kind) + ".png"; }

// One image whose path is stored, not computed from the key. Both members are views and own
// nothing, so a row must point at text that outlives it, as the string literals in the tables
// below do.
struct KeyPath {
  // Not a file name: "slot_head" stands for "ui/slots/head.png", so a path must be looked up in
  // the row and not put together from the key.
  std::string_view key;
  // The whole path from the assets folder down, extension included; asset_files() copies it as it
  // stands.
  std::string_view path;
};

// The window skin's frames.
inline constexpr std::string_view SKIN_PANEL_BG = "ui/skin/panel_bg.png";
// As with the other frames, the constant is itself the path and has no key, so it does not pass
// through a path function such as icon_file().
inline constexpr std::string_view SKIN_PANEL_HEADER = "ui/skin/panel_header.png";
inline constexpr std::string_view SKIN_BUTTON = "ui/skin/button.png";
// A separate image from the "slot_56" family in SKIN_SLOT_IMAGES, although both lie in "ui/skin/".
inline constexpr std::string_view SKIN_SLOT = "ui/skin/slot.png";
inline constexpr std::string_view SKIN_TEXT_PLATE = "ui/skin/text_plate.png";
// asset_files() reads this array and not the single constants, so a new frame reaches the manifest
// only once it is listed here and the size is raised from 5. Using the constants keeps each path
// written in one place: renaming a file changes the constant and the manifest together.
inline constexpr std::array<std::string_view, 5> SKIN_FILES{SKIN_PANEL_BG, SKIN_PANEL_HEADER, SKIN_BUTTON, SKIN_SLOT,
                                                            SKIN_TEXT_PLATE};

// The two key groups map to files differently, which is why the paths are spelled out: the seven
// "map_" keys lose their prefix ("map_veil2" is "ui/map/veil2.png"), while the ten "poi_" keys
// keep theirs ("poi_spot" is "ui/map/poi_spot.png"). The size must match the rows: with fewer than
// 17, the rest would be empty pairs, and asset_files() would add an empty path for each.
inline constexpr std::array<KeyPath, 17> MAP_IMAGES{{
    {"map_frame", "ui/map/frame.png"},
    {"map_veil", "ui/map/veil.png"},
    {"map_veil2", "ui/map/veil2.png"},
    {"map_compass", "ui/map/compass.png"},
    {"map_me", "ui/map/me.png"},
    {"map_party", "ui/map/party.png"},
    {"map_pin", "ui/map/pin.png"},
    {"poi_square", "ui/map/poi_square.png"},
    {"poi_shrine", "ui/map/poi_shrine.png"},
    {"poi_gatekeeper", "ui/map/poi_gatekeeper.png"},
    {"poi_warehouse", "ui/map/poi_warehouse.png"},
    {"poi_smith", "ui/map/poi_smith.png"},
    {"poi_grocer", "ui/map/poi_grocer.png"},
    {"poi_notice_board", "ui/map/poi_notice_board.png"},
    {"poi_waystone", "ui/map/poi_waystone.png"},
    {"poi_spot", "ui/map/poi_spot.png"},
    {"poi_fallen_pack", "ui/map/poi_fallen_pack.png"},
}};

// The rows come from two folders. The five "slot_56" images, the plain one and its four variants,
// lie in "ui/skin/" under their full key, while the other thirteen lie in "ui/slots/" without the
// "slot_" prefix, so "slot_ring" is "ui/slots/ring.png". A new row must follow the pattern of its
// folder by hand, because nothing compares key and path. Raise the size of 18 along with it, or
// the extra row does not compile.
inline constexpr std::array<KeyPath, 18> SKIN_SLOT_IMAGES{{
    {"slot_56", "ui/skin/slot_56.png"},
    {"slot_56_hover", "ui/skin/slot_56_hover.png"},
    {"slot_56_selected", "ui/skin/slot_56_selected.png"},
    {"slot_56_drop_ok", "ui/skin/slot_56_drop_ok.png"},
    {"slot_56_drop_no", "ui/skin/slot_56_drop_no.png"},
    {"slot_weapon", "ui/slots/weapon.png"},
    {"slot_offhand", "ui/slots/offhand.png"},
    {"slot_head", "ui/slots/head.png"},
    {"slot_body", "ui/slots/body.png"},
    {"slot_legs", "ui/slots/legs.png"},
    {"slot_gloves", "ui/slots/gloves.png"},
    {"slot_feet", "ui/slots/feet.png"},
    {"slot_neck", "ui/slots/neck.png"},
    {"slot_earring", "ui/slots/earring.png"},
    {"slot_ring", "ui/slots/ring.png"},
    {"slot_lock", "ui/slots/lock.png"},
    {"slot_pip", "ui/slots/pip.png"},
    {"slot_trash", "ui/slots/trash.png"},
}};

}  // namespace tw::asset_manifest
