// Tables copied from the client's own lists of asset files.
#include "asset_tables.hpp"

namespace tw::asset_gen::test {

const std::vector<ModelFile>& model_files() {
  static const std::vector<ModelFile> files = {
      {"knight", "mossbell/adventurers/Knight.glb", Family::Mossbell},
      {"barbarian", "mossbell/adventurers/Barbarian.glb", Family::Mossbell},
      {"mage", "mossbell/adventurers/Mage.glb", Family::Mossbell},
      {"rogue", "mossbell/adventurers/Rogue_Hooded.glb", Family::Mossbell},
      {"skel_minion", "mossbell/skeletons/Skeleton_Minion.glb", Family::Mossbell},
      {"skel_warrior", "mossbell/skeletons/Skeleton_Warrior.glb", Family::Mossbell},
      {"skel_mage", "mossbell/skeletons/Skeleton_Mage.glb", Family::Mossbell},
      {"wolf", "fernhold/creatures/wolf.gltf", Family::Wolf},
      {"hero_plate", "fernhold/heroes/vanguard_plate.glb", Family::Hero},
      {"hero_robes", "fernhold/heroes/vanguard_robes.glb", Family::Hero},
      {"hero_cleric", "fernhold/heroes/grove_robes.glb", Family::Hero},
      {"fh_wolf", "fernhold/monsters/wolf__Wolf.glb", Family::Wolf},
      {"fh_skeleton", "fernhold/monsters/skeleton__Skeleton_Warrior.glb", Family::Mossbell},
      {"fh_orc", "fernhold/monsters/orc_raider__Orc.glb", Family::Monster},
      {"fh_mushroom_king", "fernhold/monsters/fen_matron__MushroomKing.glb", Family::Monster},
  };
  return files;
}

const std::vector<PropFile>& prop_files() {
  static const std::vector<PropFile> files = {
      {"mossbell/hexagon/building_home_A_red.gltf", 0.79f, 0.93f, 0.85f, 0.0f},
      {"mossbell/hexagon/building_home_B_red.gltf", 0.87f, 1.28f, 1.1f, 0.0f},
      {"mossbell/hexagon/building_tavern_red.gltf", 1.17f, 1.4f, 1.33f, 0.0f},
      {"mossbell/hexagon/building_blacksmith_red.gltf", 1.29f, 0.99f, 1.25f, 0.0f},
      {"mossbell/hexagon/building_church_red.gltf", 1.03f, 1.65f, 1.16f, 0.0f},
      {"mossbell/hexagon/building_market_red.gltf", 1.8f, 0.98f, 1.32f, 0.0f},
      {"mossbell/hexagon/building_tower_A_red.gltf", 0.99f, 2.19f, 1.15f, 0.0f},
      {"mossbell/hexagon/building_barracks_red.gltf", 1.44f, 1.64f, 1.57f, 0.0f},
      {"mossbell/hexagon/wall_straight.gltf", 2.0f, 1.1f, 0.8f, 0.0f},
      {"mossbell/hexagon/wall_straight_gate.gltf", 2.0f, 1.41f, 0.9f, 0.0f},
      {"mossbell/hexagon/fence_wood_straight.gltf", 0.1f, 0.55f, 1.15f, 0.0f},
      {"mossbell/hexagon/tree_single_A.gltf", 0.57f, 1.2f, 0.55f, 0.0f},
      {"mossbell/hexagon/tree_single_B.gltf", 0.68f, 1.21f, 0.72f, 0.0f},
      {"mossbell/hexagon/trees_A_large.gltf", 1.95f, 0.93f, 1.97f, 0.0f},
      {"mossbell/hexagon/trees_B_large.gltf", 1.85f, 1.17f, 1.93f, 0.0f},
      {"mossbell/hexagon/rock_single_A.gltf", 0.3f, 0.07f, 0.28f, 0.0f},
      {"mossbell/hexagon/rock_single_B.gltf", 0.29f, 0.13f, 0.25f, 0.0f},
      {"mossbell/hexagon/rock_single_C.gltf", 0.34f, 0.19f, 0.34f, 0.0f},
      {"mossbell/hexagon/rock_single_D.gltf", 0.29f, 0.16f, 0.25f, 0.0f},
      {"mossbell/hexagon/rock_single_E.gltf", 0.49f, 0.19f, 0.35f, 0.0f},
      {"mossbell/hexagon/tent.gltf", 0.52f, 0.52f, 0.52f, 0.0f},
      {"mossbell/hexagon/barrel.gltf", 0.2f, 0.21f, 0.2f, 0.0f},
      {"mossbell/hexagon/crate_A_big.gltf", 0.21f, 0.21f, 0.21f, 0.0f},
      {"mossbell/hexagon/sack.gltf", 0.11f, 0.06f, 0.16f, 0.0f},
      {"mossbell/hexagon/weaponrack.gltf", 0.2f, 0.24f, 0.13f, 0.0f},
      {"mossbell/hexagon/wheelbarrow.gltf", 0.24f, 0.19f, 0.51f, 0.0f},
      {"fernhold/props/bush_1.glb", 0.95f, 0.427f, 0.917f, 0.21f},
      {"fernhold/props/bush_2.glb", 0.958f, 0.377f, 0.33f, 0.19f},
      {"fernhold/props/campfire_tents.glb", 0.948f, 0.275f, 0.919f, 0.136f},
      {"fernhold/props/drystone_wall.glb", 0.953f, 0.207f, 0.182f, 0.103f},
      {"fernhold/props/fallen_log.glb", 0.957f, 0.324f, 0.312f, 0.163f},
      {"fernhold/props/fisher_hut.glb", 0.604f, 0.562f, 0.953f, 0.283f},
      {"fernhold/props/grass_clump.glb", 0.954f, 0.445f, 0.882f, 0.222f},
      {"fernhold/props/hay_cart.glb", 0.949f, 0.64f, 0.687f, 0.32f},
      {"fernhold/props/log_pile.glb", 0.956f, 0.634f, 0.609f, 0.319f},
      {"fernhold/props/mushrooms.glb", 0.957f, 0.831f, 0.813f, 0.413f},
      {"fernhold/props/reeds.glb", 0.802f, 0.955f, 0.635f, 0.477f},
      {"fernhold/props/rock_boulder.glb", 0.953f, 0.694f, 0.951f, 0.347f},
      {"fernhold/props/rock_cluster.glb", 0.901f, 0.334f, 0.958f, 0.17f},
      {"fernhold/props/shrine.glb", 0.756f, 0.953f, 0.737f, 0.477f},
      {"fernhold/props/stump.glb", 0.938f, 0.4f, 0.957f, 0.2f},
      {"fernhold/props/tree_cluster_1.glb", 0.733f, 0.953f, 0.734f, 0.475f},
      {"fernhold/props/tree_low_1.glb", 0.96f, 0.505f, 0.729f, 0.253f},
      {"fernhold/props/tree_low_2.glb", 0.875f, 0.83f, 0.949f, 0.417f},
      {"fernhold/props/tree_low_3.glb", 0.893f, 0.954f, 0.892f, 0.477f},
      {"fernhold/props/tree_tall_1.glb", 0.485f, 0.954f, 0.365f, 0.477f},
      {"fernhold/props/tree_tall_2.glb", 0.35f, 0.952f, 0.335f, 0.476f},
      {"fernhold/props/tree_tall_3.glb", 0.571f, 0.949f, 0.457f, 0.476f},
      {"fernhold/props/watchtower_ruin.glb", 0.591f, 0.953f, 0.636f, 0.476f},
      {"fernhold/props/waymark_tall.glb", 0.448f, 0.953f, 0.452f, 0.477f},
      {"fernhold/props/well.glb", 0.602f, 0.954f, 0.562f, 0.477f}};
  return files;
}

const std::vector<std::string>& hero_weapon_files() {
  static const std::vector<std::string> files = {
      "fernhold/heroes/vanguard_sword_2h.glb", "fernhold/heroes/vanguard_sword_1h.glb",
      "fernhold/heroes/vanguard_shield.glb", "fernhold/heroes/grove_staff.glb", "fernhold/heroes/vanguard_staff.glb"};
  return files;
}

const std::vector<std::string>& sound_effect_files() {
  static const std::vector<std::string> files = {
      "audio/sfx/swing__swish__swish-5.ogg",
      "audio/sfx/hit__impact__impactPunch_medium_000.ogg",
      "audio/sfx/block__impact__impactMetal_heavy_000.ogg",
      "audio/sfx/miss__swish__swish-2.ogg",
      "audio/sfx/monster_hit__rpg80__creature_hurt_01.ogg",
      "audio/sfx/death__rpg80__creature_die_01.ogg",
      "audio/sfx/level_up__digital__powerUp1.ogg",
      "audio/sfx/scroll_tick__iface__tick_001.ogg",
      "audio/sfx/scroll_arrival__digital__phaseJump1.ogg",
      "audio/sfx/ui_click__iface__click_001.ogg",
      "audio/sfx/open_bag__rpg__clothBelt.ogg",
      "audio/sfx/open_shop__rpg__bookOpen.ogg",
      "audio/sfx/coin__rpg__handleCoins.ogg"};
  return files;
}

const std::vector<std::string>& music_files() {
  static const std::vector<std::string> files = {"audio/music/menu_theme_loop.ogg", "audio/music/ambient_town_loop.ogg"};
  return files;
}

const std::vector<std::string>& ground_texture_files() {
  static const std::vector<std::string> files = {
      "fernhold/terrain/grass.png", "fernhold/terrain/forest_floor.png", "fernhold/terrain/riverbank.png",
      "fernhold/terrain/road_core.png", "fernhold/terrain/rock_cliff.png", "fernhold/terrain/plaza_stone.png"};
  return files;
}

const std::vector<std::string>& icon_keys() {
  static const std::vector<std::string> keys = {
      "coin_gold",
      "weapon",
      "armour_heavy",
      "armour_robes",
      "armour_light",
      "shield",
      "potion_hp",
      "potion_mp",
      "marker_sell_scale",
      "marker_workshop_anvil",
      "jewel_gem",
      "crystal",
      "scroll",
      "material_pouch",
      "component_cog",
      "worn_sword",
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
      "enchant_armour_steel",
      "attack",
      "power_strike",
      "shield_bash",
      "second_wind",
      "iron_guard",
      "provoke",
      "heavy_strike",
      "rend",
      "hamstring",
      "frenzy",
      "whirlwind",
      "firebolt",
      "frost_bind",
      "mana_surge",
      "sleep",
      "fireball",
      "smite",
      "heal",
      "holy_bind",
      "blessing",
      "resurrect",
      "group_heal",
      "crowns"};
  return keys;
}

const std::vector<std::string>& interface_image_files() {
  static const std::vector<std::string> files = {
      "ui/skin/panel_bg.png",
      "ui/skin/panel_header.png",
      "ui/skin/button.png",
      "ui/skin/slot.png",
      "ui/skin/text_plate.png",
      "ui/create/portrait_knight.png",
      "ui/create/portrait_cleric.png",
      "ui/create/portrait_warrior.png",
      "ui/create/portrait_wizard.png",
      "ui/create/class_knight.png",
      "ui/create/class_cleric.png",
      "ui/create/class_warrior.png",
      "ui/create/class_wizard.png",
      "ui/create/crest_human.png",
      "ui/create/crest_orc.png",
      "ui/create/card_selected.png",
      "ui/create/card_focus.png",
      "ui/create/button_primary.png",
      "ui/create/divider.png",
      "ui/create/scrim.png",
      "ui/map/frame.png",
      "ui/map/veil.png",
      "ui/map/veil2.png",
      "ui/map/compass.png",
      "ui/map/me.png",
      "ui/map/party.png",
      "ui/map/pin.png",
      "ui/map/poi_square.png",
      "ui/map/poi_shrine.png",
      "ui/map/poi_gatekeeper.png",
      "ui/map/poi_warehouse.png",
      "ui/map/poi_smith.png",
      "ui/map/poi_grocer.png",
      "ui/map/poi_notice_board.png",
      "ui/map/poi_waystone.png",
      "ui/map/poi_spot.png",
      "ui/map/poi_fallen_pack.png",
      "ui/skin/slot_56.png",
      "ui/skin/slot_56_hover.png",
      "ui/skin/slot_56_selected.png",
      "ui/skin/slot_56_drop_ok.png",
      "ui/skin/slot_56_drop_no.png",
      "ui/slots/weapon.png",
      "ui/slots/offhand.png",
      "ui/slots/head.png",
      "ui/slots/body.png",
      "ui/slots/legs.png",
      "ui/slots/gloves.png",
      "ui/slots/feet.png",
      "ui/slots/neck.png",
      "ui/slots/earring.png",
      "ui/slots/ring.png",
      "ui/slots/lock.png",
      "ui/slots/pip.png",
      "ui/slots/trash.png",
      "ui/targetframe/wolf.png",
      "ui/targetframe/boar.png",
      "ui/targetframe/kobold.png",
      "ui/targetframe/goblin_shaman.png",
      "ui/targetframe/skeleton.png",
      "ui/targetframe/bear.png",
      "ui/targetframe/orc_raider.png",
      "ui/targetframe/dire_wolf.png",
      "ui/targetframe/troll.png",
      "ui/targetframe/wraith.png",
      "ui/targetframe/kobold_scout.png",
      "ui/targetframe/bog_croaker.png",
      "ui/targetframe/sporeling.png",
      "ui/targetframe/goblin_archer.png",
      "ui/targetframe/poacher.png",
      "ui/targetframe/brigand.png",
      "ui/targetframe/goblin_warlord.png",
      "ui/targetframe/cultist.png",
      "ui/targetframe/lantern_drowned.png",
      "ui/targetframe/spore_hulk.png",
      "ui/targetframe/fen_matron.png",
      "ui/targetframe/tide_drowned.png",
      "ui/targetframe/barrow_knight.png",
      "ui/targetframe/lich_acolyte.png",
      "ui/targetframe/stone_sentinel.png",
      "ui/targetframe/lake_serpent.png"};
  return files;
}

std::vector<std::string> clips_for(Family f) {
  switch (f) {
    case Family::Mossbell:
      return {"Idle", "Running_A", "Walking_A", "1H_Melee_Attack_Chop", "2H_Melee_Attack_Slice", "Spellcast_Shoot",
              "Spellcasting", "Spellcast_Long", "Death_A", "Hit_A", "Sit_Floor_Idle", "Lie_Idle", "Cheer",
              "Unarmed_Idle", "2H_Melee_Idle"};
    case Family::Wolf:
      return {"Idle", "Gallop", "Attack", "Death"};
    case Family::Monster:
      return {"Idle", "Run", "Walk", "Weapon", "Death", "HitReact"};
    case Family::Hero:
      return {"Idle_Shield", "Idle_2H", "Idle_Staff", "Run", "Walk_Shield", "Walk_2H", "Walk_Staff", "Attack_Sweep",
              "Attack_Cleave", "Attack_Spell", "Cast_Wall", "Cast_Cry", "Cast", "Death", "Stunned", "Victory", "Idle",
              "Attack"};
  }
  return {};
}

const std::vector<std::string>& gear_node_names() {
  static const std::vector<std::string> names = {
      "1H_Sword_Offhand", "Badge_Shield", "Rectangle_Shield", "Round_Shield", "Spike_Shield", "1H_Sword", "2H_Sword",
      "1H_Axe_Offhand", "Barbarian_Round_Shield", "1H_Axe", "2H_Axe", "Mug", "Spellbook", "Spellbook_open",
      "1H_Wand", "2H_Staff", "Knife_Offhand", "1H_Crossbow", "2H_Crossbow", "Knife", "Throwable", "Knight_Helmet"};
  return names;
}

std::vector<std::string> all_files() {
  std::vector<std::string> out;
  for (const ModelFile& m : model_files()) out.push_back(m.path);
  for (const PropFile& p : prop_files()) out.push_back(p.path);
  for (const auto* list : {&hero_weapon_files(), &sound_effect_files(), &music_files(), &ground_texture_files(),
                           &interface_image_files()})
    out.insert(out.end(), list->begin(), list->end());
  for (const std::string& k : icon_keys()) out.push_back("ui/icons/" + k + ".png");
  out.push_back("LICENSES.md");
  return out;
}

}  // namespace tw::asset_gen::test
