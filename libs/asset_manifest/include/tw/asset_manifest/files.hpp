#pragma once
// Every file of the manifest, as paths relative to the assets folder.
#include <string>
#include <vector>

#include "tw/asset_manifest/ground_textures.hpp"
#include "tw/asset_manifest/models.hpp"
#include "tw/asset_manifest/props.hpp"
#include "tw/asset_manifest/sounds.hpp"
#include "tw/asset_manifest/ui_images.hpp"

namespace tw::asset_manifest {

// Models, props, hero weapons, sounds, music, ground textures, then the
// interface images (skin, creation art, map, slots, target frames, icons).
inline std::vector<std::string> asset_files() {
  std::vector<std::string> out;
  for (const ModelRow& m : ANIMATED_MODELS) out.emplace_back(m.file);
  for (const ModelRow& m : MONSTER_MODELS) out.emplace_back(m.file);
  for (const PropPack& pack : PROP_PACKS)
    for (const PropRow& p : pack.rows) out.push_back(prop_file(pack, p.key));
  out.insert(out.end(), HERO_WEAPON_FILES.begin(), HERO_WEAPON_FILES.end());
  for (const SoundRow& s : SOUND_EFFECTS) out.emplace_back(s.file);
  out.insert(out.end(), MUSIC_TRACKS.begin(), MUSIC_TRACKS.end());
  out.insert(out.end(), GROUND_TEXTURES.begin(), GROUND_TEXTURES.end());
  out.insert(out.end(), SKIN_FILES.begin(), SKIN_FILES.end());
  for (std::string_view k : CREATE_KEYS) out.push_back(create_file(k));
  for (const KeyPath& kp : MAP_IMAGES) out.emplace_back(kp.path);
  for (const KeyPath& kp : SKIN_SLOT_IMAGES) out.emplace_back(kp.path);
  for (std::string_view kind : TARGET_FRAME_KINDS) out.push_back(target_frame_file(kind));
  for (std::string_view k : icon_keys()) out.push_back(icon_file(k));
  return out;
}

}  // namespace tw::asset_manifest
