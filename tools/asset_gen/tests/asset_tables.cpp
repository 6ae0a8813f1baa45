// The test tables, built from the asset manifest.
#include "asset_tables.hpp"

#include "tw/asset_manifest/clips.hpp"
#include "tw/asset_manifest/files.hpp"

namespace tw::asset_gen::test {
namespace {

// Copies a range into strings that own their text, so the result does not depend on the lifetime
// of the range passed in.
template <class Range>
std::vector<std::string> strings(const Range& range) {
  return std::vector<std::string>(range.begin(), range.end());
}

}  // namespace

// The list is built on the first call and kept until the program ends, so the returned reference
// stays valid. The other tables returned by reference work the same way.
const std::vector<ModelFile>& model_files() {
  static const std::vector<ModelFile> files = [] {
    std::vector<ModelFile> out;
    for (const auto& m : asset_manifest::ANIMATED_MODELS)
      out.push_back({std::string(m.key), std::string(m.file), m.family});
    for (const auto& m : asset_manifest::MONSTER_MODELS)
      out.push_back({std::string(m.key), std::string(m.file), m.family});
    return out;
  }();
  return files;
}

// Flattens the packs into one list, keeping pack order and then row order.
const std::vector<PropFile>& prop_files() {
  static const std::vector<PropFile> files = [] {
    std::vector<PropFile> out;
    for (const asset_manifest::PropPack& pack : asset_manifest::PROP_PACKS)
      for (const asset_manifest::PropRow& p : pack.rows)
        out.push_back({asset_manifest::prop_file(pack, p.key), p.x, p.y, p.z, p.lift});
    return out;
  }();
  return files;
}

const std::vector<std::string>& hero_weapon_files() {
  static const std::vector<std::string> files = strings(asset_manifest::HERO_WEAPON_FILES);
  return files;
}

const std::vector<std::string>& sound_effect_files() {
  static const std::vector<std::string> files = [] {
    std::vector<std::string> out;
    // emplace_back builds the string in place, which also allows an explicit conversion such as
    // the one from string_view.
    for (const asset_manifest::SoundRow& s : asset_manifest::SOUND_EFFECTS) out.emplace_back(s.file);
    return out;
  }();
  return files;
}

const std::vector<std::string>& music_files() {
  static const std::vector<std::string> files = strings(asset_manifest::MUSIC_TRACKS);
  return files;
}

const std::vector<std::string>& ground_texture_files() {
  static const std::vector<std::string> files = strings(asset_manifest::GROUND_TEXTURES);
  return files;
}

const std::vector<std::string>& icon_keys() {
  // The namespace is needed: a bare icon_keys() would call this function again while its static is
  // still being set up.
  static const std::vector<std::string> keys = strings(asset_manifest::icon_keys());
  return keys;
}

const std::vector<std::string>& interface_image_files() {
  // Five manifest lists are joined here; the size test adds up their lengths in the same order.
  static const std::vector<std::string> files = [] {
    std::vector<std::string> out = strings(asset_manifest::SKIN_FILES);
    for (std::string_view k : asset_manifest::CREATE_KEYS) out.push_back(asset_manifest::create_file(k));
    for (const asset_manifest::KeyPath& kp : asset_manifest::MAP_IMAGES) out.emplace_back(kp.path);
    for (const asset_manifest::KeyPath& kp : asset_manifest::SKIN_SLOT_IMAGES) out.emplace_back(kp.path);
    for (std::string_view kind : asset_manifest::TARGET_FRAME_KINDS)
      out.push_back(asset_manifest::target_frame_file(kind));
    return out;
  }();
  return files;
}

// Depends on the family, so it is built anew on each call and returned by value.
std::vector<std::string> clips_for(Family f) { return strings(asset_manifest::clips_of(f)); }

const std::vector<std::string>& gear_node_names() {
  static const std::vector<std::string> names = strings(asset_manifest::GEAR_NODES);
  return names;
}

// Adds the licence marker to the manifest's files, so the folder tests both require it and accept
// it.
std::vector<std::string> all_files() {
  std::vector<std::string> out = asset_manifest::asset_files();
  out.push_back("LICENSES.md");
  return out;
}

}  // namespace tw::asset_gen::test
