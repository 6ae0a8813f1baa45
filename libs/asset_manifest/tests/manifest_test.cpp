// The manifest's own consistency: a key or file written twice would load one
// asset under two names or hide one behind another.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tw/asset_manifest/clips.hpp"
#include "tw/asset_manifest/files.hpp"

namespace tw::asset_manifest {
namespace {

// Each key is copied into a std::string, so `key` may return a string or a view and the set never
// holds a view into a temporary. EXPECT lets the loop go on after a duplicate: a key listed three
// times is reported twice, once for each failed insert.
template <class Range, class Key>
void expect_unique(const Range& range, Key key, const char* what) {
  std::set<std::string> seen;
  for (const auto& item : range) {
    const std::string k(key(item));
    EXPECT_TRUE(seen.insert(k).second) << what << " lists " << k << " twice";
  }
}

TEST(AssetManifest, FilesAndKeysAreListedOnce) {
  expect_unique(
      asset_files(), [](const std::string& s) { return s; }, "the file list");
  // Both model tables are joined before the check, so a key shared between an animated and a
  // monster model fails as well.
  std::vector<ModelRow> models(ANIMATED_MODELS.begin(), ANIMATED_MODELS.end());
  models.insert(models.end(), MONSTER_MODELS.begin(), MONSTER_MODELS.end());
  expect_unique(
      models, [](const ModelRow& m) { return m.key; }, "the model keys");
  expect_unique(
      icon_keys(), [](std::string_view k) { return k; }, "the icon keys");
  expect_unique(
      SOUND_EFFECTS, [](const SoundRow& s) { return s.name; }, "the sound cues");
  expect_unique(
      GEAR_NODES, [](std::string_view k) { return k; }, "the gear nodes");
  // Each family gets a fresh set, so the same clip name may appear in two families but not twice
  // in one.
  for (ClipFamily f : {ClipFamily::Mossbell, ClipFamily::Wolf, ClipFamily::Monster, ClipFamily::Hero})
    expect_unique(
        clips_of(f), [](std::string_view k) { return k; }, "a clip family");
}

TEST(AssetManifest, PropExtentsArePositiveAndLiftsWithinHeight) {
  for (const PropPack& pack : PROP_PACKS) {
    for (const PropRow& p : pack.rows) {
      EXPECT_GT(p.x, 0.0f) << p.key;
      EXPECT_GT(p.y, 0.0f) << p.key;
      EXPECT_GT(p.z, 0.0f) << p.key;
      EXPECT_GE(p.lift, 0.0f) << p.key;
      // A lift equal to the full height still passes.
      EXPECT_LE(p.lift, p.y) << p.key;
    }
  }
}

}  // namespace
}  // namespace tw::asset_manifest
