#pragma once
// Searches for open ground around the hero: a spot where the hero tour's
// pictures show the hero clear of walls, and the move tour's start with a
// straight 55 m run ahead.
#include <optional>

#include "tw/common/plane.hpp"
#include "tw/world/model.hpp"

namespace tw::client {

// The region's coordinates, or none outside every region.
std::optional<world::RegionId> region_id_at(const world::World& w, P2 p);

// Every direction of 16 walkable and inside the own region from 2.5 to 30 m.
bool find_open_ground(const world::World& w, P2 candidate, std::optional<world::RegionId> own_region);
// The first point on rings of 4 m steps (40 rings) that find_open_ground accepts.
std::optional<P2> hero_tour_spot(const world::World& w, P2 own, std::optional<world::RegionId> own_region);

struct MoveStart2 {
  P2 start;
  P2 heading;  // unit direction
};
// The first candidate and direction with 55 m of walkable ground in the own
// region; the own position heading north when none is. A direction stops at
// its first failing sample.
MoveStart2 move_start_search(const world::World& w, P2 own);

}  // namespace tw::client
