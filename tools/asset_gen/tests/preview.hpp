// Test helpers: reading PNGs, laying images out on contact sheets, and a
// small software renderer that draws glTF models (skinned and posed at a clip
// time) so the tests can save pictures of them under the build folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tw::asset_gen::test {

struct Pixels {
  int w = 0, h = 0;
  std::vector<std::uint8_t> rgba;
  int at(int x, int y, int c) const { return rgba[static_cast<std::size_t>((y * w + x) * 4 + c)]; }
  std::uint64_t digest() const;
};

Pixels read_png(const std::string& path);
bool write_png(const std::string& path, const Pixels& img);

// Lays the images prefix + name + suffix (under the assets folder) out in a
// grid of `columns`, each scaled into a `cell` x `cell` square.
void write_contact_sheet(const std::vector<std::string>& names, const std::string& prefix, const std::string& suffix,
                         int cell, int columns, const std::string& out_path);

struct ModelShot {
  std::string path;  // under the assets folder
  std::string clip;  // empty: bind pose
  float time = 0;    // seconds into the clip
  float tint[3] = {1, 1, 1};
  float yaw = 0;  // turn about +y before drawing (radians)
  // Scenes drawn as children of a named node, as the client attaches weapons.
  std::vector<std::pair<std::string, std::string>> attached;  // (file under the assets folder, node name)
};

// Draws each shot side by side (in rows of `columns`, 0 = one row), front view, `cell` pixels square, with a
// common scale so sizes compare (set `common_scale` false to fit each cell).
// Returns the picture (also written to out_path); fails the caller's test on
// a load error through an empty picture.
Pixels render_models(const std::vector<ModelShot>& shots, int cell, bool common_scale, const std::string& out_path,
                     int columns = 0);

}  // namespace tw::asset_gen::test
