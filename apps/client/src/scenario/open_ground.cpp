/*
 * Searches the world around a point for places with enough free ground for the scripted tours.
 * Candidates are tried in widening rings, and each is checked by sampling points along straight
 * rays; a sample passes when it is walkable and in the same region as the hero. The first
 * candidate that passes wins, so results lie on the nearest ring that has one.
 */
#include "tw/client/scenario/open_ground.hpp"

#include <cmath>

#include "tw/common/numbers.hpp"
#include "tw/world/queries.hpp"

namespace tw::client {

namespace {

bool inside(const world::World& w, P2 p, std::optional<world::RegionId> own) {
  const world::Region* r = world::region_containing(w, p.x, p.z);
  // Without a region of its own the search stays outside every region; it does not accept just any
  // place.
  if (!own) return r == nullptr;
  return r != nullptr && r->id == *own;
}

bool good(const world::World& w, P2 p, std::optional<world::RegionId> own) {
  return world::is_walkable(w, p.x, p.z) && inside(w, p, own);
}

P2 direction(int k, int n) {
  // Splits a full turn into n equal parts: of 16, k = 0 points along +x and k = 4 along +z.
  const float a = static_cast<float>(k) / static_cast<float>(n) * TWO_PI_F;
  return P2{std::cos(a), std::sin(a)};
}

// Ring r (radius 4 r m) holds 8 r points, ring 0 the centre alone.
template <class Try>
std::optional<P2> rings(P2 own, Try try_point) {
  // The outermost ring has a radius of 156 m. Points on a ring stay about 3.1 m apart whatever its
  // size, because their number grows with the radius.
  for (int r = 0; r < 40; ++r) {
    const int n = r == 0 ? 1 : 8 * r;
    const float radius = 4.0f * static_cast<float>(r);
    for (int i = 0; i < n; ++i) {
      const P2 d = direction(i, n);
      const P2 c{own.x + radius * d.x, own.z + radius * d.z};
      if (try_point(c)) return c;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<world::RegionId> region_id_at(const world::World& w, P2 p) {
  const world::Region* r = world::region_containing(w, p.x, p.z);
  if (r == nullptr) return std::nullopt;
  return r->id;
}

bool find_open_ground(const world::World& w, P2 c, std::optional<world::RegionId> own) {
  for (int k = 0; k < 16; ++k) {
    const P2 d = direction(k, 16);
    for (int j = 1; j <= 12; ++j) {
      // Samples lie every 2.5 m from 2.5 m to 30 m, 12 on each of 16 rays; one bad sample rejects
      // the candidate.
      const float s = j <= 11 ? 2.5f * static_cast<float>(j) : 30.0f;
      if (!good(w, P2{c.x + s * d.x, c.z + s * d.z}, own)) return false;
    }
  }
  return true;
}

std::optional<P2> hero_tour_spot(const world::World& w, P2 own, std::optional<world::RegionId> own_region) {
  return rings(own, [&](P2 c) { return find_open_ground(w, c, own_region); });
}

MoveStart2 move_start_search(const world::World& w, P2 own) {
  const std::optional<world::RegionId> own_region = region_id_at(w, own);
  P2 heading{0.0f, -1.0f};
  auto runs = [&](P2 c, P2 d) {
    // Samples the run every half metre from its start to 55 m, both ends included.
    for (int k = 0; k <= 110; ++k) {
      const float s = k < 110 ? 0.5f * static_cast<float>(k) : 55.0f;
      if (!good(w, P2{c.x + s * d.x, c.z + s * d.z}, own_region)) return false;
    }
    return true;
  };
  const auto start = rings(own, [&](P2 c) {
    for (int k = 0; k < 16; ++k) {
      const P2 d = direction(k, 16);
      if (runs(c, d)) {
        // The ring search returns only a position, so the direction that passed is handed out
        // through this captured variable.
        heading = d;
        return true;
      }
    }
    return false;
  });
  // When no run is found the hero stays where it is, with the default heading.
  if (!start) return {own, P2{0.0f, -1.0f}};
  return {*start, heading};
}

}  // namespace tw::client
