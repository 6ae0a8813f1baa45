#pragma once
// The terrain generator: hash and noise, the height function with its three
// modes (normal, mountain pass, fen), the town plateau, the border river with
// its fords, and the height and ground grids of a region. Everything runs in
// f32 and wrapping u32 arithmetic in a fixed order: the game server generates
// the same land from the same files and both must agree to the bit.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "tw/world/model.hpp"
#include "tw/world/lines.hpp"

namespace tw::world {

// A circular paved place of a town, world metres.
struct Plaza {
  P2 centre;
  float radius = 0.0f;
};

// What the terrain needs to know of a town.
struct TownTerrain {
  std::vector<RoadLine> streets;  // corners not rounded
  std::vector<Plaza> plazas;
  Rect walls;   // world metres
  Rect square;  // world metres
  float height = 0.0f;
};

// Boxes around runs of consecutive segments of one road line, so that the
// nearest-road search can pass over runs that cannot come closer than the
// best distance found so far. Runs are only passed over with a wide margin
// for rounding, so the result is exactly that of testing every segment.
struct RoadRunBoxes {
  struct Run {
    Rect box;
    std::size_t first = 0;  // index of the run's first point
    std::size_t last = 0;   // index of its last point
  };
  std::vector<Run> runs;
  float margin = 0.0f;
  bool usable = false;  // false when a coordinate is not finite: test every segment
};
RoadRunBoxes road_run_boxes(const RoadLine& line);

// Per-region generator context. Holds references to the region spec and the
// world's border points: it lives only while the region is built.
struct TerrainContext {
  std::vector<RoadLine> roads;
  std::vector<RoadRunBoxes> road_runs;  // one per road, when made by terrain_context
  std::vector<P2> intersections;        // world metres
  std::optional<TownTerrain> town;
  const RegionSpec* spec = nullptr;
  const std::vector<P2>* border_points = nullptr;
  P2 origin;
  float water_level = 0.0f;
  std::uint32_t name_seed = 0;
};

// Step curve 3t^2 - 2t^3 after clamping t to [0, 1]; a NaN passes through.
float smoothstep(float t);

// Inline: the noise calls these several times for every grid point.
inline std::uint32_t lattice_hash(std::uint32_t salt, std::int32_t i, std::int32_t j) {
  std::uint32_t a = (salt + static_cast<std::uint32_t>(i)) * 0x85EBCA6Bu;
  a ^= a >> 13;
  std::uint32_t b = (a + static_cast<std::uint32_t>(j)) * 0xC2B2AE35u;
  b ^= b >> 16;
  b *= 0x27D4EB2Fu;
  return b;
}
// A hash value mapped to [0, 1).
inline float unit(std::uint32_t h) {
  // Below 2^24, so the conversion is exact.
  return static_cast<float>((h >> 8) ^ (h >> 23)) * 5.9604645e-8f;
}
// Salt k of a seed value: (seed + k) xor 0x9E3779B9, wrapping.
std::uint32_t salt_of(std::uint32_t seed, std::uint32_t k);

float value_noise(std::uint32_t seed, float x, float z, float scale);
float value_fbm(std::uint32_t seed, float x, float z, float scale, std::uint32_t octaves);
float ridged_fbm(std::uint32_t seed, float x, float z, float scale, std::uint32_t octaves);
float value_fbm_base(std::uint32_t seed, float x, float z, float scale, std::uint32_t octaves);

// FNV-1a 64 of the text folded to 32 bits.
std::uint32_t name_seed(std::string_view text);

TerrainContext terrain_context(const RegionSpec& spec, float water_level, std::vector<RoadLine> roads,
                               std::optional<TownTerrain> town, const std::vector<P2>& border_points);

// Distance to the nearest road line (search radius 160) and that line's half
// width; (FAR_DISTANCE, 0) when no line is in range.
struct RoadDistance {
  float distance = FAR_DISTANCE;
  float half_width = 0.0f;
};
RoadDistance nearest_road_distance(const TerrainContext& ctx, float x, float z);

float terrain_height(const TerrainContext& ctx, float x, float z);

struct HeightGrid {
  std::vector<float> heights;  // GRID_POINTS entries
  std::vector<Ground> ground;  // GRID_POINTS entries
};
HeightGrid fill_height_grid(const TerrainContext& ctx);

bool in_forest(const TerrainContext& ctx, float x, float z);

}  // namespace tw::world
