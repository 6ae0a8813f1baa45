#pragma once
// Turns one region file's record into a Region: world positions, roads, town,
// height and ground grids, and every landmark in a fixed order.
#include <array>
#include <string>
#include <vector>

#include "tw/world/model.hpp"
#include "tw/world/terrain.hpp"

namespace tw::world {

// Points where roads and fords meet region borders, over the whole world, in
// world metres; points within 2 m of an earlier one are dropped.
std::vector<P2> road_border_points(const std::vector<RegionSpec>& specs);

struct BuiltRegion {
  Region region;
  std::vector<WorldRoad> roads;
};

// Landmark order: the file's landmarks, the town props, waystones, road
// rocks, camp landmarks, forest trees, scattered rocks.
BuiltRegion build_region(const RegionSpec& spec, float water_level, const std::vector<P2>& border_points);

std::vector<Landmark> landmarks_from_spec(const std::vector<LandmarkSpec>& specs, P2 origin);
Landmark new_landmark(std::string kind, float x, float z, float yaw, std::array<float, 3> size, bool blocks);
// A camp fire and two tents around the centre of every camp spot.
std::vector<Landmark> camp_landmarks(const TerrainContext& ctx);

}  // namespace tw::world
