#pragma once
// Small worlds for the map tests, built in memory.
#include <string>
#include <utility>

#include "tw/world/builtin_world.hpp"
#include "tw/world/model.hpp"

namespace tw::client::maps::testing {

// A flat grass region at height 2 that is always open.
inline tw::world::Region flat_region(std::int16_t x, std::int16_t z, std::string name = "Flat") {
  tw::world::Region r;
  r.name = std::move(name);
  r.id = tw::world::RegionId{x, z};
  r.open = tw::world::Always{};
  r.role = tw::world::RegionRole::Road;
  r.heights.assign(tw::world::GRID_POINTS, 2.0f);
  r.ground.assign(tw::world::GRID_POINTS, tw::world::Ground::Grass);
  return r;
}

inline tw::world::World world_of(std::vector<tw::world::Region> regions, std::uint64_t fingerprint = 0x1234) {
  tw::world::World w;
  w.regions = std::move(regions);
  w.fingerprint = fingerprint;
  return w;
}

inline tw::world::Landmark blocking(std::string kind, float x, float z, float sx, float sz, float yaw = 0.0f) {
  tw::world::Landmark l;
  l.kind = std::move(kind);
  l.pos = tw::P2{x, z};
  l.yaw = yaw;
  l.size = {sx, 3.0f, sz};
  l.blocks = true;
  return l;
}

}  // namespace tw::client::maps::testing
