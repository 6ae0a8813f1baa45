/*
 * Finds places and camera poses for pictures of the ground, and describes that ground in words.
 * ground_word_at names the ground at a grid point, find_texture_junction scans those names for
 * spots where three kinds meet, and junction_camera picks a standing place and yaw for such a
 * spot. Other functions look for walkable points and road crossings, sample the ground along a
 * line and advance a camera pan. No state is kept here; a pan's progress lives in the caller's
 * yaw.
 */
#include "tw/client/scenario/evidence_ground.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "tw/common/numbers.hpp"
#include "tw/world/nav.hpp"
#include "tw/world/queries.hpp"

namespace tw::client {

namespace {

constexpr float CELL_M = 4.0f;
constexpr float QUARTER_PI = 0.7853982f;
// These three belong together: 80 steps of 0.003 cover 0.24, which is twice the swing. Change one
// and the pan no longer ends as far past its middle as it began before it.
constexpr float PAN_SWING = 0.12f;
constexpr float PAN_STEP = 0.003f;
constexpr int PAN_FRAMES = 80;

// Indices are clamped, so a neighbour beyond the edge repeats the edge height.
float height_of(const world::Region& r, int i, int e) {
  i = std::clamp(i, 0, world::GRID_SIDE - 1);
  e = std::clamp(e, 0, world::GRID_SIDE - 1);
  return r.heights[world::grid_index(i, e)];
}

}  // namespace

// Dirt, sand and water share the word "earth", so a border between two of them does not count as
// two kinds in find_texture_junction.
std::string ground_word(world::Ground g) {
  switch (g) {
    case world::Ground::Grass:
      return "grass";
    case world::Ground::Road:
      return "road";
    case world::Ground::Rock:
      return "rock";
    case world::Ground::Paved:
      return "plaza";
    case world::Ground::Forest:
      return "forest";
    case world::Ground::Dirt:
    case world::Ground::Sand:
    case world::Ground::Water:
      break;
  }
  return "earth";
}

// Empty when region 0,0 or its grids are missing, and for points more than 0.15 below the water
// level.
std::optional<std::string> ground_word_at(const world::World& w, int i, int e) {
  const world::Region* r = world::region_at(w, 0, 0);
  if (r == nullptr || r->heights.size() != world::GRID_POINTS || r->ground.size() != world::GRID_POINTS) {
    return std::nullopt;
  }
  const float h = height_of(*r, i, e);
  if (h < w.water_level - 0.15f) return std::nullopt;
  const float dx = height_of(*r, i + 1, e) - height_of(*r, i - 1, e);
  const float dz = height_of(*r, i, e + 1) - height_of(*r, i, e - 1);
  const float two_c = 2.0f * CELL_M;
  // The upward part of the unit surface normal, from height differences across two cells. A rise
  // of 8 over those 8 m gives 0.707, and 1 - 0.707 = 0.293 is above 0.25, so the point counts as
  // rock whatever its stored ground.
  const float n = two_c / std::sqrt(dx * dx + two_c * two_c + dz * dz);
  if (1.0f - n > 0.25f) return std::string("rock");
  return ground_word(r->ground[world::grid_index(std::clamp(i, 0, 256), std::clamp(e, 0, 256))]);
}

std::vector<std::string> ground_names_without_rock(const std::vector<std::optional<std::string>>& words) {
  std::vector<std::string> out;
  for (const auto& w : words) {
    if (w && *w != "rock") out.push_back(*w);
  }
  return out;
}

// Gives n + 1 samples with both ends included: n = 12 over 24 m is 13 samples 2 m apart. n must be
// above 0, as it divides.
std::string ground_samples_text(const world::World& w, P2 a, P2 b, int n) {
  std::string out;
  for (int k = 0; k <= n; ++k) {
    const float t = static_cast<float>(k) / static_cast<float>(n);
    const P2 p{a.x + t * (b.x - a.x), a.z + t * (b.z - a.z)};
    if (k > 0) out += ' ';
    out += fmt::format("{:.0f},{:.0f}={}", p.x, p.z, world::ground_name(world::ground_at(w, p.x, p.z)));
  }
  return out;
}

std::string region_name_at(const world::World& w, float x, float z) {
  const world::Region* r = world::region_containing(w, x, z);
  return r == nullptr ? std::string("no region") : r->name;
}

// Searches rings of radius 1 to 8 m around p, nearest first. The line is set only when another
// point was chosen; if the search finds none, p comes back as it was.
WalkablePick nearest_walkable_point(const world::World& w, P2 p) {
  if (world::is_walkable(w, p.x, p.z)) return {p, std::nullopt};
  for (int r = 1; r <= 8; ++r) {
    for (int k = 0; k < 16; ++k) {
      const float a = static_cast<float>(k) * 22.5f * (PI_F / 180.0f);
      const P2 q{p.x + static_cast<float>(r) * std::cos(a), p.z + static_cast<float>(r) * std::sin(a)};
      if (world::is_walkable(w, q.x, q.z)) {
        return {q, fmt::format("scenario: evidence {:.1f},{:.1f} is not walkable, using {:.1f},{:.1f}", p.x, p.z,
                               q.x, q.z)};
      }
    }
  }
  return {p, std::nullopt};
}

std::optional<P2> road_crossing_x(const world::World& w, float x) {
  for (const world::WorldRoad& road : w.roads) {
    if (!(road.region == world::RegionId{0, 0})) continue;
    for (std::size_t i = 0; i + 1 < road.points.size(); ++i) {
      const P2 a = road.points[i];
      const P2 b = road.points[i + 1];
      // The product is positive when both ends lie on the same side of x. Segments of constant x
      // are skipped because the next line divides by b.x - a.x.
      if (a.x == b.x || (b.x - x) * (a.x - x) > 0.0f) continue;
      const float t = (x - a.x) / (b.x - a.x);
      return P2{a.x + t * (b.x - a.x), a.z + t * (b.z - a.z)};
    }
  }
  return std::nullopt;
}

float road_z_at_border(const world::World& w) {
  for (const world::WorldRoad& road : w.roads) {
    if (!(road.region == world::RegionId{0, 0})) continue;
    for (const P2& p : road.points) {
      if (std::fabs(p.x - 1024.0f) <= 0.5f) return p.z;
    }
  }
  return 512.0f;
}

// A spot qualifies when the four grid points around a cell give three or more different words,
// rock not counted. Spots with plaza win over those with road, and those over the rest; within a
// class the nearest to the shrine wins, or to the region's origin when there is no town.
std::optional<Junction> find_texture_junction(const world::World& w, bool exclude_landmarks, bool need_paving) {
  const world::Region* r = world::region_at(w, 0, 0);
  if (r == nullptr) return std::nullopt;
  const P2 centre = r->town ? r->town->shrine : world::region_origin(r->id);
  std::optional<Junction> best;
  int best_class = 0;
  float best_d = 0.0f;
  for (int e = 1; e <= 255; ++e) {
    for (int i = 1; i <= 255; ++i) {
      const std::vector<std::optional<std::string>> four{ground_word_at(w, i - 1, e - 1), ground_word_at(w, i, e - 1),
                                                         ground_word_at(w, i - 1, e), ground_word_at(w, i, e)};
      if (std::any_of(four.begin(), four.end(), [](const auto& x) { return !x.has_value(); })) continue;
      std::vector<std::string> words = ground_names_without_rock(four);
      // unique removes only equal neighbours, so the words must be sorted first.
      std::sort(words.begin(), words.end());
      words.erase(std::unique(words.begin(), words.end()), words.end());
      if (words.size() < 3) continue;
      const bool plaza = std::find(words.begin(), words.end(), "plaza") != words.end();
      if (need_paving && !plaza) continue;
      const P2 p{CELL_M * static_cast<float>(i), CELL_M * static_cast<float>(e)};
      if (exclude_landmarks) {
        if (!world::is_walkable(w, p.x, p.z)) continue;
        const bool clear = std::all_of(r->landmarks.begin(), r->landmarks.end(), [&](const world::Landmark& l) {
          // Half the footprint's diagonal plus 2 m, which holds however the landmark is turned: a
          // 6 by 8 m footprint gives 5 + 2 = 7 m.
          const float reach = std::sqrt(l.size[0] * l.size[0] + l.size[2] * l.size[2]) / 2.0f + 2.0f;
          return ground_distance(p, l.pos) > reach;
        });
        if (!clear) continue;
      }
      const int cls = plaza ? 0 : std::find(words.begin(), words.end(), "road") != words.end() ? 1 : 2;
      const float d = ground_distance(p, centre);
      if (!best || cls < best_class || (cls == best_class && d < best_d)) {
        best = Junction{p, std::move(words)};
        best_class = cls;
        best_d = d;
      }
    }
  }
  return best;
}

// Tries eight yaws 45 degrees apart. At yaw 0 the hero stands at x - 2.5 from the junction and the
// camera point q is 8 m from the hero toward +z. Both lines from q, to the junction and to the
// hero, must be walkable.
JunctionView junction_camera(const world::World& w, P2 j) {
  std::optional<JunctionView> fallback;
  for (int i = 0; i < 8; ++i) {
    const float a = static_cast<float>(i) * QUARTER_PI;
    const P2 p{j.x - 2.5f * std::cos(a), j.z + 2.5f * std::sin(a)};
    if (!world::is_walkable(w, p.x, p.z)) continue;
    const P2 q{p.x + 8.0f * std::sin(a), p.z + 8.0f * std::cos(a)};
    if (world::corridor_walkable(w, q, j, 0.0f) && world::corridor_walkable(w, q, p, 0.0f)) {
      JunctionView v{p, a, std::nullopt};
      // Keeps the message of the first yaw that failed, so a good view can still come with a line
      // to print.
      if (fallback && fallback->line) v.line = fallback->line;
      return v;
    }
    if (!fallback) {
      fallback = JunctionView{p, a,
                              fmt::format("scenario: evidence junction {:.0f},{:.0f}: no clear line at yaw {:.3f}",
                                          j.x, j.z, a)};
    }
  }
  if (fallback) return *fallback;
  return JunctionView{nearest_walkable_point(w, j).point, 0.0f, std::nullopt};
}

float octant_yaw(float yaw) { return std::round(yaw / QUARTER_PI) * QUARTER_PI; }

PanStep pan_step(float& yaw) {
  // The swing is far less than half an octant (0.39), so the yaw rounds to the same octant, and
  // base stays the same, throughout the pan.
  const float base = octant_yaw(yaw) - PAN_SWING;
  const float k_raw = std::round((yaw - base) / PAN_STEP);
  const int k = k_raw < 0.0f ? 0 : static_cast<int>(k_raw);
  if (k < PAN_FRAMES) {
    yaw = base + static_cast<float>(k + 1) * PAN_STEP;
    return {k, true};
  }
  return {std::min(k, PAN_FRAMES), false};
}

}  // namespace tw::client
