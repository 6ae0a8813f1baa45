// The files the client looks up in its assets folder, and what it expects of
// them, read from the asset manifest that the client loads by: the tests
// check the generated folder against it.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "tw/asset_manifest/models.hpp"

namespace tw::asset_gen::test {

using Family = asset_manifest::ClipFamily;

struct ModelFile {
  std::string key;
  std::string path;
  Family family;
};

struct PropFile {
  std::string path;
  float x, y, z;  // native size
  float lift;     // the lowest point lies at -lift
};

// Names the case in test output instead of dumping its bytes.
inline void PrintTo(const ModelFile& m, std::ostream* os) { *os << m.key; }

const std::vector<ModelFile>& model_files();
const std::vector<PropFile>& prop_files();
const std::vector<std::string>& hero_weapon_files();
const std::vector<std::string>& sound_effect_files();
const std::vector<std::string>& music_files();
const std::vector<std::string>& ground_texture_files();
const std::vector<std::string>& icon_keys();
// Every other interface image path (skin, creation art, map, slots, portraits).
const std::vector<std::string>& interface_image_files();
// Clip names the animation code asks a model of this family for.
std::vector<std::string> clips_for(Family f);
// The 22 gear node names of the adventurer pack.
const std::vector<std::string>& gear_node_names();

// Every path above, plus the marker.
std::vector<std::string> all_files();

}  // namespace tw::asset_gen::test
