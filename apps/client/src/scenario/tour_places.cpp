/*
 * Finds places in the world for scenarios to visit, and gives fixed coordinates or an empty result
 * when the world data has no match.
 */
#include "tw/client/scenario/tour_places.hpp"

#include "tw/world/queries.hpp"

namespace tw::client {

P2 long_road_middle(const world::World& w) {
  for (const world::WorldRoad& road : w.roads) {
    if (!(road.region == world::RegionId{2, 0})) continue;
    if (road.points.empty()) break;
    // The middle by count, not by length: of 5 points it is index 2.
    return road.points[road.points.size() / 2];
  }
  return P2{2500.0f, 512.0f};
}

std::optional<P2> intersection_named(const world::World& w, std::string_view name) {
  for (const world::Region& r : w.regions) {
    for (const world::Intersection& i : r.intersections) {
      if (i.name == name || i.id == name) return i.pos;
    }
  }
  return std::nullopt;
}

P2 first_hunting_spot(const world::World& w) {
  const world::Region* r = world::region_at(w, 4, 0);
  if (r == nullptr || r->spots.empty()) return P2{4406.0f, 336.0f};
  return P2{r->spots.front().center.x + 6.0f, r->spots.front().center.z + 6.0f};
}

const world::TownLayout* first_town(const world::World& w) {
  for (const world::Region& r : w.regions) {
    // Points into the world itself, so the pointer is good only while its regions stay in place.
    if (r.town) return &*r.town;
  }
  return nullptr;
}

}  // namespace tw::client
