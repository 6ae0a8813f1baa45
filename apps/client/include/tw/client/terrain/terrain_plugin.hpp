#pragma once
// The scenery in the frame: the veil walls, the ground's mipmaps, the
// water's flow, and the sky that follows the camera.
#include "tw/engine/app/app.hpp"

namespace tw::client {

struct TerrainPlugin {
  void build(engine::App& app) const;
};

}  // namespace tw::client
