// Where generated files go, and the list of families that fill it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tw::asset_gen {

struct Output {
  std::filesystem::path root;
  std::uint64_t seed = 0;
  std::filesystem::path font;  // type face for letters on icons; icons go without letters when absent
  std::vector<std::string> written;
  std::uint64_t bytes = 0;

  // Writes `data` to root/relative, creating folders; throws on failure with
  // the path and the reason.
  void write(const std::string& relative, const std::vector<std::uint8_t>& data);
};

void generate_humanoids(Output& out);
void generate_creatures(Output& out);
void generate_hero_weapons(Output& out);
void generate_props(Output& out);
void generate_ground_textures(Output& out);
void generate_ui_images(Output& out);
void generate_sound_effects(Output& out);
void generate_menu_music(Output& out);
void generate_town_music(Output& out);

}  // namespace tw::asset_gen
