#pragma once
// Pieces of the terrain generator shared by its source files.
#include "tw/world/terrain.hpp"

namespace tw::world::detail {

inline P2 spec_origin(const RegionSpec& spec) {
  return region_origin(RegionId{spec.id.first, spec.id.second});
}

// |a - b|, as sqrt(dx^2 + dz^2).
float plain_distance(float ax, float az, float bx, float bz);

// Length of the per-axis distance outside the walls rectangle (0 inside).
float distance_outside_walls(const TownTerrain& town, float x, float z);

// terrain_height with the nearest road already known.
float height_with_road(const TerrainContext& ctx, float x, float z, RoadDistance road);

}  // namespace tw::world::detail
