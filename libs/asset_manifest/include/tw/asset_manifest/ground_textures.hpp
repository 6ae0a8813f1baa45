#pragma once
// The ground texture files of the terrain.
#include <array>
#include <string_view>

namespace tw::asset_manifest {

// The six ground textures in terrain material code order.
inline constexpr std::array<std::string_view, 6> GROUND_TEXTURES{
    "fernhold/terrain/grass.png",     "fernhold/terrain/forest_floor.png", "fernhold/terrain/riverbank.png",
    "fernhold/terrain/road_core.png", "fernhold/terrain/rock_cliff.png",   "fernhold/terrain/plaza_stone.png"};

}  // namespace tw::asset_manifest
