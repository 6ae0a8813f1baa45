#pragma once
// Water: flat translucent planes whose ripples come from a tiling normal map
// computed at start-up and scrolled slowly every frame.
#include <array>
#include <cstdint>
#include <vector>

#include "tw/engine/assets/assets.hpp"
#include "tw/engine/ecs/system_param.hpp"
#include "tw/engine/image/image.hpp"
#include "tw/engine/render/material.hpp"
#include "tw/engine/render/mesh.hpp"
#include "tw/engine/time/time.hpp"

namespace tw::client {

struct WaterMaterial {
  engine::Handle<engine::StandardMaterial> handle;
};

inline constexpr std::uint32_t WATER_MAP_SIZE = 256;
inline constexpr std::uint32_t WATER_MAP_LEVELS = 9;

// One region's water: 1024 m square facing up, with tangents for the normal map.
engine::Mesh build_water_plane();

// The ripple normal map: 9 levels, largest first, each flatter in the distance.
engine::Image water_normal_map();

// Adds the normal map to the store and returns the water material.
engine::StandardMaterial setup_water(engine::Assets<engine::Image>& images);

// The uv offset of the ripples at `seconds` since start.
engine::Affine2 water_uv_transform(double seconds);

void animate_water_uv(engine::Option<engine::Res<WaterMaterial>> water, engine::Res<engine::Time> time,
                      engine::ResMut<engine::Assets<engine::StandardMaterial>> materials);

}  // namespace tw::client
