#pragma once
// Finishing touches on the world build: veil walls that follow the region
// states the server sends, and mip chains for the ground textures once they
// have loaded.
#include <cstdint>
#include <optional>
#include <tuple>
#include <vector>

#include "tw/client/game/game_state.hpp"
#include "tw/engine/assets/assets.hpp"
#include "tw/engine/ecs/query.hpp"
#include "tw/engine/ecs/system_param.hpp"
#include "tw/engine/image/image.hpp"
#include "tw/engine/render/visibility.hpp"
#include "tw/world/model.hpp"

namespace tw::client {

// On each wall of a region that the server opens and closes.
struct VeilWall {
  tw::world::RegionId region;
};

struct TerrainTextures {
  std::vector<engine::Handle<engine::Image>> images;
  std::vector<bool> done;
};

// Repeating, trilinear, anisotropic: for textures tiled over large areas.
engine::ImageSampler tiled_sampler();

// Hidden when any entry names the wall's region with a state other than sealed.
bool veil_hidden(tw::world::RegionId region,
                 const std::vector<std::tuple<std::int16_t, std::int16_t, protocol::RegionState>>& states);

// The region states the walls were last shown for.
struct VeilSeen {
  std::optional<std::vector<std::tuple<std::int16_t, std::int16_t, protocol::RegionState>>> states;
};
void update_veil_walls(engine::Res<GameState> state, engine::Query<const VeilWall, engine::Visibility> walls,
                       engine::Query<const VeilWall, engine::Added<VeilWall>> added, engine::Local<VeilSeen> seen);

// Appends the box-filtered mip levels to an RGBA8 image with one level; false
// (image unchanged) when it already has levels, another format or a data
// length that does not match its size.
bool build_mip_chain(engine::Image& image);

void generate_mipmaps(engine::Option<engine::ResMut<TerrainTextures>> textures,
                      engine::ResMut<engine::Assets<engine::Image>> images);

}  // namespace tw::client
