#pragma once
// Pieces of the terrain generator shared by its source files.
#include "tw/world/terrain.hpp"
#include "terrain_rows.hpp"

namespace tw::world::detail {

inline P2 spec_origin(const RegionSpec& spec) { return region_origin(RegionId{spec.id.first, spec.id.second}); }

// Length of the per-axis distance outside the walls rectangle (0 inside).
float distance_outside_walls(const TownTerrain& town, float x, float z);

// The noise terms of the height function at one point. What they hold depends
// on the terrain mode:
//   normal: value_fbm and ridged_fbm over the hill scale (the ridged one 1.7
//           times wider), value_fbm_base over the hill scale;
//   pass:   value_fbm at 170 m, ridged_fbm at 260 m, the valley floor's
//           value_noise at 600 m;
//   fen:    only `low`, value_fbm_base over the hill scale.
struct HeightNoise {
  float fbm = 0.0f;
  float ridged = 0.0f;
  float low = 0.0f;
};

HeightNoise height_noise(const TerrainContext& ctx, float x, float z);

// height_noise along one grid row.
class HeightNoiseRow {
 public:
  HeightNoiseRow(const TerrainContext& ctx, float z);
  HeightNoise at(float x);

 private:
  enum class Mode : std::uint8_t { Normal, Pass, Fen };
  Mode mode_;
  OctaveRows<4> fbm_;
  OctaveRows<3> ridged_;
  NoiseRow low_;
  float base_weight_;
};

// terrain_height with the nearest road and the noise terms already known.
float height_with_noise(const TerrainContext& ctx, float x, float z, RoadDistance road, const HeightNoise& n);

// terrain_height with the nearest road already known.
float height_with_road(const TerrainContext& ctx, float x, float z, RoadDistance road);

// Rows [begin, end) of a region's height grid; the nearest road of every point
// is kept for the ground rules. Both vectors hold GRID_POINTS entries.
void fill_height_rows(const TerrainContext& ctx, int begin, int end, std::vector<float>& heights,
                      std::vector<RoadDistance>& roads);

// Rows [begin, end) of the ground grid. The slopes look one row north and
// south, so the heights of rows begin - 1 to end must be there already.
void fill_ground_rows(const TerrainContext& ctx, int begin, int end, const std::vector<float>& heights,
                      const std::vector<RoadDistance>& roads, std::vector<Ground>& ground);

}  // namespace tw::world::detail
