#pragma once
// Line of sight. Blocking landmarks are oriented boxes standing on the
// terrain; each region keeps a 33 x 33 grid of 32 m cells listing the boxes
// that may touch each cell. The box axes come from fixed series so every
// machine builds the same boxes.
#include <cstdint>
#include <optional>
#include <vector>

#include "tw/world/model.hpp"
#include "tw/world/queries.hpp"

namespace tw::world {

inline constexpr int SIGHT_CELLS = 33;        // cells per side
inline constexpr float SIGHT_CELL_M = 32.0f;  // metres per cell
inline constexpr std::size_t SIGHT_CELL_COUNT = 1089;

struct SightBlocker {
  P2 centre;
  float cos = 1.0f;  // axis: cosine of the yaw
  float sin = 0.0f;  // axis: sine of the yaw
  float half_x = 0.0f;
  float half_z = 0.0f;
  float height = 0.0f;
};

struct SightIndex {
  std::vector<SightBlocker> blockers;             // landmark order
  std::vector<std::vector<std::uint32_t>> cells;  // SIGHT_CELL_COUNT lists, index z * 33 + x
  float max_extent = 0.0f;
};

struct D3 {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

// Cosine and sine of a yaw from the fixed series.
void yaw_axis(float yaw, float& cos_out, float& sin_out);

SightIndex build_sight_index(const Region& region);

// Appends the blocker numbers of cell (cx, cz), clamped to 0..32, that `out`
// does not hold yet.
void cell_blockers(const SightIndex& index, std::int64_t cx, std::int64_t cz, std::vector<std::uint32_t>& out);

bool sight_input_finite(float fx, float fz, float feye, float tx, float tz, float teye);

// Parameter range [t0, t1] of the part of the segment inside the rectangle,
// or none.
std::optional<std::pair<float, float>> clip_segment_range(P2 from, P2 to, float min_x, float min_z, float max_x,
                                                          float max_z);
// The point where the segment enters the rectangle, or none.
std::optional<P2> clip_segment_entry(P2 from, P2 to, float min_x, float min_z, float max_x, float max_z);

D3 ray_point(const D3& a, const D3& b, double t);

// Ground height under a point for sight purposes: its region's height, 0
// outside every region.
float sight_ground(const World& world, float x, float z);

// True = blocked. Blocking landmarks only (they stand on the terrain).
bool sight_blocked(const World& world, float from_x, float from_z, float from_eye, float to_x, float to_z,
                   float to_eye);
bool segment_hits_blocker(const SightBlocker& blocker, const D3& a, const D3& b, const World& world);

// True = blocked. The terrain only.
bool terrain_sight_blocked(const World& world, float from_x, float from_z, float from_eye, float to_x, float to_z,
                           float to_eye);
bool terrain_blocks_ray(float from_x, float from_z, float from_h, float to_x, float to_z, float to_h,
                        const World& world, const TerrainProbe& probe);

}  // namespace tw::world
