/*
 * Constant tables that pair each sound cue with its audio file and list the music tracks.
 * asset_files() walks both, effects before music, so a row added here also enters the manifest.
 */
#pragma once
// The sound effect files by cue name, in cue order, and the music tracks.
#include <array>
#include <string_view>

namespace tw::asset_manifest {

struct SoundRow {
  std::string_view name;
  // Relative to the assets folder and copied unchanged into the manifest, so folder and extension
  // must be written out.
  std::string_view file;
};

// The size is written by hand: a 14th row does not compile until it is raised, while a missing row
// would leave an entry with empty name and file.
inline constexpr std::array<SoundRow, 13> SOUND_EFFECTS{{
    {"swing", "audio/sfx/swing__swish__swish-5.ogg"},
    {"hit", "audio/sfx/hit__impact__impactPunch_medium_000.ogg"},
    {"block", "audio/sfx/block__impact__impactMetal_heavy_000.ogg"},
    {"miss", "audio/sfx/miss__swish__swish-2.ogg"},
    {"monster_hit", "audio/sfx/monster_hit__rpg80__creature_hurt_01.ogg"},
    {"death", "audio/sfx/death__rpg80__creature_die_01.ogg"},
    {"level_up", "audio/sfx/level_up__digital__powerUp1.ogg"},
    {"scroll_tick", "audio/sfx/scroll_tick__iface__tick_001.ogg"},
    {"scroll_arrival", "audio/sfx/scroll_arrival__digital__phaseJump1.ogg"},
    {"ui_click", "audio/sfx/ui_click__iface__click_001.ogg"},
    {"open_bag", "audio/sfx/open_bag__rpg__clothBelt.ogg"},
    {"open_shop", "audio/sfx/open_shop__rpg__bookOpen.ogg"},
    {"coin", "audio/sfx/coin__rpg__handleCoins.ogg"},
}};

// Menu theme first, then the town's ambience.
inline constexpr std::array<std::string_view, 2> MUSIC_TRACKS{"audio/music/menu_theme_loop.ogg",
                                                              "audio/music/ambient_town_loop.ogg"};

}  // namespace tw::asset_manifest
