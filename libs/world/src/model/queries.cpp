/*
 * Answers point queries on a finished world: which region covers a position, how high it is, what
 * ground it has, whether it can be walked on, and which town or spawn points go with it. A
 * position is first mapped to a region id on a 1024 m lattice, then to that region's grid of 257
 * by 257 points, 4 m apart. Walkability checks the terrain first and then the landmark boxes of
 * the sight index, which must stand at the same position in world.sight as its region in
 * world.regions. Where no region covers a point, fixed answers apply, such as height 0, rock, or
 * not walkable.
 */
#include "tw/world/queries.hpp"

#include <cmath>
#include <set>

#include "tw/common/float_order.hpp"
#include "tw/common/saturate.hpp"
#include "tw/world/sight.hpp"
#include "tw/world/terrain.hpp"

namespace tw::world {

namespace {

constexpr float INV_REGION = 0.0009765625f;  // exactly 1 / 1024

float abs_f(float x) { return std::fabs(x); }

}  // namespace

RegionId region_id_of(float x, float z) {
  return RegionId{saturating_cast<std::int16_t>(std::floor(x * INV_REGION)),
                  saturating_cast<std::int16_t>(std::floor(z * INV_REGION))};
}

// Searches linearly and returns a position rather than a pointer, because is_walkable uses the
// same position to find the sight index. If two regions share an id, the first one wins.
std::optional<std::size_t> region_index_containing(const World& world, float x, float z) {
  const RegionId id = region_id_of(x, z);
  for (std::size_t i = 0; i < world.regions.size(); ++i) {
    if (world.regions[i].id == id) return i;
  }
  return std::nullopt;
}

const Region* region_containing(const World& world, float x, float z) {
  const auto k = region_index_containing(world, x, z);
  return k ? &world.regions[*k] : nullptr;
}

const Region* region_at(const World& world, std::int16_t x, std::int16_t z) {
  for (const Region& r : world.regions) {
    if (r.id.x == x && r.id.z == z) return &r;
  }
  return nullptr;
}

// Stores the region with its origin so that height_at_cached can skip the region search for nearby
// points. The probe points into world.regions, so it must not be used after that vector changes.
TerrainProbe terrain_probe(const World& world, float x, float z) {
  const Region* r = region_containing(world, x, z);
  return r ? TerrainProbe{r, region_origin(r->id)} : TerrainProbe{};
}

// Rows run along x: ix = 3, iz = 2 reads element 3 + 257 * 2 = 517. The indices are unsigned, so
// clamping at the top is enough.
float height_sample(const Region& region, std::uint32_t ix, std::uint32_t iz) {
  if (ix > 256) ix = 256;
  if (iz > 256) iz = 256;
  return region.heights[static_cast<std::size_t>(ix) + 257u * static_cast<std::size_t>(iz)];
}

// Takes the nearest grid point without blending: an offset of 10 m gives 2.5, which rounds to
// column 3. Points outside the region get the ground of its nearest edge, because the signed
// indices are clamped at both ends.
Ground region_ground_at(const Region& region, float x, float z) {
  const P2 o = region_origin(region.id);
  const float gx = round_half_away((x - o.x) * 0.25f);
  const float gz = round_half_away((z - o.z) * 0.25f);
  std::int64_t ix = saturating_cast<std::int64_t>(gx);
  std::int64_t iz = saturating_cast<std::int64_t>(gz);
  ix = ix < 0 ? 0 : (ix > 256 ? 256 : ix);
  iz = iz < 0 ? 0 : (iz > 256 ? 256 : iz);
  return region.ground[static_cast<std::size_t>(ix + 257 * iz)];
}

Ground ground_at(const World& world, float x, float z) {
  const Region* r = region_containing(world, x, z);
  return r ? region_ground_at(*r, x, z) : Ground::Rock;
}

// Blends the four surrounding grid points. An offset of 6 m gives fx = 1.5, so columns 1 and 2
// count half each. Points past the border take the edge height, which terrain_walkable relies on
// when it looks 1 m to each side.
float region_height_at(const Region& region, float x, float z) {
  const P2 o = region_origin(region.id);
  // A NaN passes both bounds unchanged.
  const float fx = clamp_keep_nan((x - o.x) * 0.25f, 0.0f, 256.0f);
  const float fz = clamp_keep_nan((z - o.z) * 0.25f, 0.0f, 256.0f);
  const std::uint32_t ix = saturating_cast<std::uint32_t>(fx);
  const std::uint32_t iz = saturating_cast<std::uint32_t>(fz);
  // On the far edge fx is 256, so the next column would be 257; holding it at 256 blends the last
  // column with itself.
  const std::uint32_t ix1 = ix + 1 < 256 ? ix + 1 : 256;
  const std::uint32_t iz1 = iz + 1 < 256 ? iz + 1 : 256;
  const float tx = fx - static_cast<float>(ix);
  const float tz = fz - static_cast<float>(iz);
  const float h00 = height_sample(region, ix, iz);
  const float h10 = height_sample(region, ix1, iz);
  const float h01 = height_sample(region, ix, iz1);
  const float h11 = height_sample(region, ix1, iz1);
  const float row0 = h00 * (1.0f - tx) + h10 * tx;
  const float row1 = h01 * (1.0f - tx) + h11 * tx;
  return (1.0f - tz) * row0 + tz * row1;
}

float height_at(const World& world, float x, float z) {
  const Region* r = region_containing(world, x, z);
  return r ? region_height_at(*r, x, z) : 0.0f;
}

// The bounds are half open, like the cells of region_id_of, so a point on the far border goes to
// the neighbouring region through the full lookup. A NaN coordinate fails the comparisons and
// takes that path too.
float height_at_cached(const World& world, const TerrainProbe& probe, float x, float z) {
  if (probe.region != nullptr && probe.origin.x <= x && x < probe.origin.x + 1024.0f && probe.origin.z <= z &&
      z < probe.origin.z + 1024.0f) {
    return region_height_at(*probe.region, x, z);
  }
  return height_at(world, x, z);
}

bool terrain_walkable(const World& world, const Region& region, float x, float z) {
  const float h = region_height_at(region, x, z);
  // Water up to FORD_DEPTH_M deep can still be waded; deeper ground is refused before the four
  // neighbour heights are computed.
  if ((world.water_level + (-FORD_DEPTH_M)) > h) return false;
  const float he = region_height_at(region, x + 1.0f, z);
  const float hw = region_height_at(region, x - 1.0f, z);
  const float hn = region_height_at(region, x, z + 1.0f);
  const float hs = region_height_at(region, x, z - 1.0f);
  // The neighbours are 1 m away, so a height difference is already a slope. Taking the steeper
  // side of each axis lets a ledge on one side count in full; 0.3 along x and 0.4 along z give a
  // slope of 0.5.
  const float gx = max_ignore_nan(abs_f(he - h), abs_f(h - hw));
  const float gz = max_ignore_nan(abs_f(hn - h), abs_f(h - hs));
  const float slope = std::sqrt(gx * gx + gz * gz);
  return slope <= MAX_SLOPE;  // NaN is not walkable
}

bool walkable_terrain_at(const World& world, float x, float z) {
  const Region* r = region_containing(world, x, z);
  return r != nullptr && terrain_walkable(world, *r, x, z);
}

bool is_walkable(const World& world, float x, float z) {
  const auto k = region_index_containing(world, x, z);
  if (!k) return false;
  const Region& region = world.regions[*k];
  if (!terrain_walkable(world, region, x, z)) return false;
  // A region without a sight index is judged by its terrain alone.
  if (*k >= world.sight.size() || !world.sight[*k]) return true;
  const SightIndex& index = *world.sight[*k];
  const P2 o = region_origin(region.id);
  // Cells are 32 m wide, so an offset of 100 m lies in cell 3. One cell is enough to look at,
  // because build_sight_index enters a box in each cell that its bounding square touches.
  std::uint32_t cx = saturating_cast<std::uint32_t>(std::floor((x - o.x) * 0.03125f));
  std::uint32_t cz = saturating_cast<std::uint32_t>(std::floor((z - o.z) * 0.03125f));
  if (cx > 32) cx = 32;
  if (cz > 32) cz = 32;
  for (const std::uint32_t b : index.cells[cx + 33u * cz]) {
    const SightBlocker& s = index.blockers[b];
    const float dx = x - s.centre.x;
    const float dz = z - s.centre.z;
    // Turns the offset into the box's own axes, where the test is a plain comparison with the half
    // sizes. A point exactly on the edge counts as inside.
    const float u = dx * s.cos - dz * s.sin;
    const float w = dx * s.sin + dz * s.cos;
    if (abs_f(u) <= s.half_x && abs_f(w) <= s.half_z) return false;
  }
  return true;
}

// Tests a point at least every 0.25 m, stopping at the first failure: 2.3 m gives 10 steps. The
// start a is not tested, so something already standing on a bad point can still move off it.
bool line_walkable(const World& world, P2 a, P2 b) {
  const float dz = a.z - b.z;
  const float dx = a.x - b.x;
  const float len = ground_length(dx, dz);
  std::uint64_t n = saturating_cast<std::uint64_t>(std::ceil(len * 4.0f));
  if (n < 1) n = 1;
  for (std::uint64_t i = 1; i < n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n);
    if (!is_walkable(world, a.x + (b.x - a.x) * t, a.z + (b.z - a.z) * t)) return false;
  }
  // The last step has t = 1 and tests the end point, even when a and b coincide and the loop above
  // does not run.
  const float t = static_cast<float>(n) / static_cast<float>(n);
  return is_walkable(world, a.x + (b.x - a.x) * t, a.z + (b.z - a.z) * t);
}

// Gives the distance to the closest of the region's four sides, whether or not another region lies
// beyond it.
float distance_to_border(const World& world, float x, float z) {
  const Region* r = region_containing(world, x, z);
  if (r == nullptr) return 0.0f;
  const P2 o = region_origin(r->id);
  const float lx = x - o.x;
  const float lz = z - o.z;
  return min_ignore_nan(min_ignore_nan(min_ignore_nan(lx, lz), 1024.0f - lx), 1024.0f - lz);
}

const Region* nearest_town_region(const World& world, P2 p) {
  const Region* best = nullptr;
  float best_d = 0.0f;
  for (const Region& r : world.regions) {
    if (!r.town) continue;
    const float dx = r.town->shrine.x - p.x;
    const float dz = r.town->shrine.z - p.z;
    const float d = dx * dx + dz * dz;
    // Squared distances order the towns just as well, without a root. The comparison is strict, so
    // on a tie the earlier region stays; without a town the result is null.
    if (best == nullptr || total_less(d, best_d)) {
      best = &r;
      best_d = d;
    }
  }
  return best;
}

// Tries the region's own town, then the town of its home region, then the first town in the list.
// A home id that matches no region, or one without a town, falls through to that last step.
const Region* wake_region(const World& world, float x, float z) {
  const Region* here = region_containing(world, x, z);
  if (here != nullptr) {
    if (here->town) return here;
    if (here->home) {
      const Region* home = region_at(world, here->home->x, here->home->z);
      if (home != nullptr && home->town) return home;
    }
  }
  for (const Region& r : world.regions) {
    if (r.town) return &r;
  }
  return nullptr;
}

// Gives one point per monster, in the order of the spot's monster list. Each try is hashed from
// the spot id, the monster's number and the try number, so the same world gives the same points.
std::vector<P2> spot_spawn_points(const World& world, const Spot& spot) {
  std::uint64_t total = 0;
  for (const SpotMonster& m : spot.monsters) total += m.count;
  std::vector<P2> points;
  if (total == 0) return points;
  points.reserve(static_cast<std::size_t>(total));
  const std::uint32_t seed = name_seed(spot.id);
  for (std::uint64_t i = 0; i < total; ++i) {
    const auto ii = static_cast<std::int32_t>(static_cast<std::uint32_t>(i));
    // Stays in force when all SPAWN_TRIES fail, so the result still has one entry per monster.
    P2 chosen = spot.center;
    for (std::int32_t k = 0; k < SPAWN_TRIES; ++k) {
      const float ux = unit(lattice_hash(seed ^ SPAWN_SALT_X, ii, k));
      const float uz = unit(lattice_hash(seed ^ SPAWN_SALT_Z, ii, k));
      // Stretches the two values to -1..1 and drops those outside the unit circle, which keeps the
      // points evenly spread: 0.9 and 0.9 become 0.8 and 0.8, whose squares add up to 1.28, so
      // that try is lost.
      const float cx = (ux + ux) - 1.0f;
      const float cz = (uz + uz) - 1.0f;
      if (cz * cz + cx * cx > 1.0f) continue;
      const P2 p{cx * spot.radius + spot.center.x, cz * spot.radius + spot.center.z};
      if (!is_walkable(world, p.x, p.z)) continue;
      if (region_containing(world, p.x, p.z) == nullptr) continue;
      if (distance_to_border(world, p.x, p.z) < SPAWN_BORDER_MARGIN_M) continue;
      chosen = p;
      break;
    }
    points.push_back(chosen);
  }
  return points;
}

// The set removes repeats and leaves the names sorted, so the result does not depend on the order
// of the regions.
std::vector<std::string> monster_kinds(const World& world) {
  std::set<std::string> kinds;
  for (const Region& r : world.regions) {
    for (const Spot& s : r.spots) {
      for (const SpotMonster& m : s.monsters) kinds.insert(m.kind);
    }
  }
  return {kinds.begin(), kinds.end()};
}

}  // namespace tw::world
