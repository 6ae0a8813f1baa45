/*
 * Compares the assets folder with the test tables in both directions: listed files must exist with
 * content, and files found there must be listed. It also pins the table sizes, so an entry added
 * or dropped by accident fails a test. The folder must have been generated before these tests run.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "asset_tables.hpp"
#include "test_paths.hpp"

namespace tw::asset_gen::test {
namespace {

TEST(AssetFiles, EveryFileTheClientNamesExistsAndIsNotEmpty) {
  std::vector<std::string> missing;
  for (const std::string& rel : all_files()) {
    std::error_code ec;
    // The error_code form does not throw for a missing file, so the loop goes on and the failure
    // message can give the full count.
    auto size = std::filesystem::file_size(assets_dir() / rel, ec);
    if (ec || size == 0) missing.push_back(rel);
  }
  EXPECT_TRUE(missing.empty()) << missing.size() << " missing, first: " << (missing.empty() ? "" : missing[0]);
}

TEST(AssetFiles, GeneratorWritesNothingTheManifestLacks) {
  const std::vector<std::string> listed = all_files();
  const std::set<std::string> known(listed.begin(), listed.end());
  std::vector<std::string> extra;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(assets_dir())) {
    if (!entry.is_regular_file()) continue;
    // The generic form uses forward slashes on each platform, as the listed paths do.
    const std::string rel = entry.path().lexically_relative(assets_dir()).generic_string();
    if (known.count(rel) == 0) extra.push_back(rel);
  }
  EXPECT_TRUE(extra.empty()) << extra.size()
                             << " files outside the manifest, first: " << (extra.empty() ? "" : extra[0]);
}

TEST(AssetFiles, TableSizesMatchTheClientsLists) {
  // 15 models, 26 + 25 props, 5 hero weapons, 13 clips, 2 tracks, 6 ground
  // textures, 159 icons and 81 other interface images.
  EXPECT_EQ(model_files().size(), 15u);
  EXPECT_EQ(prop_files().size(), 51u);
  EXPECT_EQ(sound_effect_files().size(), 13u);
  EXPECT_EQ(icon_keys().size(), 159u);
  // A set drops duplicates, so an equal size proves the keys unique.
  EXPECT_EQ(std::set<std::string>(icon_keys().begin(), icon_keys().end()).size(), 159u);
  // The terms follow the order of interface_image_files: skin, creation, map, slots, target
  // frames.
  EXPECT_EQ(interface_image_files().size(), 5u + 15u + 17u + 18u + 26u);
}

TEST(AssetFiles, MarkerSaysTheContentsAreTheProjectsOwn) {
  std::ifstream in(assets_dir() / "LICENSES.md");
  ASSERT_TRUE(in) << "no LICENSES.md in " << assets_dir();
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("project's own work"), std::string::npos);
  EXPECT_NE(text.str().find("tools/asset_gen"), std::string::npos);
}

}  // namespace
}  // namespace tw::asset_gen::test
