#pragma once
// The places the tours go to, looked up in the world with fallbacks for a
// world that lacks them.
#include <optional>
#include <string_view>

#include "tw/common/plane.hpp"
#include "tw/world/model.hpp"

namespace tw::client {

// The middle point of the first road of region (2, 0); (2500, 512) without one.
P2 long_road_middle(const world::World& w);
// The intersection named (or with the id) "h1_west"; none without one.
std::optional<P2> intersection_named(const world::World& w, std::string_view name);
// The centre of the first spot of region (4, 0) plus (6, 6); (4406, 336) without one.
P2 first_hunting_spot(const world::World& w);
// The town layout of the first region that has a town.
const world::TownLayout* first_town(const world::World& w);

}  // namespace tw::client
