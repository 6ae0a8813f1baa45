#pragma once
// Generated props of a region: the town's walls, gates, towers, well, stalls,
// houses, halls and trees; waystones; rocks at the fords; forest trees and
// scattered rocks. Every random-looking choice comes from lattice_hash seeded
// from a text, so client and server place the same props.
#include <vector>

#include "tw/world/model.hpp"
#include "tw/world/terrain.hpp"

namespace tw::world {

// Upper bounds on loops whose count comes from a description file, so that a
// malformed file cannot stall start-up. Valid worlds stay far below them.
inline constexpr int MAX_STALL_STEPS = 4096;          // per direction of the square
inline constexpr int MAX_TOWN_GRID_STEPS = 512;       // columns, and rows, of the town grid
inline constexpr int MAX_WAYSTONES_PER_ROAD = 65536;  // road waystones per road line
inline constexpr int MAX_FOREST_HALF_SPAN = 512;      // n of a forest's (2n + 1)^2 candidates
inline constexpr int MAX_ROCK_ATTEMPTS = 65536;       // scattered-rock attempts per region

// The town as built: what shapes the terrain, the layout kept in the region
// and the props.
struct TownBuild {
  TownTerrain terrain;
  TownLayout layout;
  std::vector<Landmark> props;
};

TownBuild place_town_props(P2 origin, const TownSpec& town, const std::vector<LandmarkSpec>& landmarks);
std::vector<Landmark> place_waystones(const TerrainContext& ctx);
std::vector<Landmark> place_road_rocks(const TerrainContext& ctx);
std::vector<Landmark> place_forest_trees(const TerrainContext& ctx);
std::vector<Landmark> scatter_rocks(const TerrainContext& ctx);

}  // namespace tw::world
