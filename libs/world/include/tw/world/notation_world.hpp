#pragma once
// Readers of the records of the world files: "world.ron", the region files
// and the spawn files. Each reads one value at the reader's position.
#include "tw/common/plane.hpp"
#include "tw/world/notation.hpp"
#include "tw/world/notation_values.hpp"
#include "tw/world/region_content.hpp"
#include "tw/world/spawn_spec.hpp"
#include "tw/world/town_spec.hpp"
#include "tw/world/world_spec.hpp"

namespace tw::world {

#define TW_WORLD_VALUE_READER(T)       \
  template <>                          \
  struct ValueReader<T> {              \
    static bool read(Reader& r, T& v); \
  }

// A region-local point: the pair (x, z).
TW_WORLD_VALUE_READER(P2);
TW_WORLD_VALUE_READER(RegionRole);
TW_WORLD_VALUE_READER(OpenRule);
TW_WORLD_VALUE_READER(WorldSpec);
TW_WORLD_VALUE_READER(RegionSpec);
TW_WORLD_VALUE_READER(TerrainSpec);
TW_WORLD_VALUE_READER(PassSpec);
TW_WORLD_VALUE_READER(FenSpec);
TW_WORLD_VALUE_READER(RoadSpec);
TW_WORLD_VALUE_READER(IntersectionSpec);
TW_WORLD_VALUE_READER(SpotSpec);
TW_WORLD_VALUE_READER(ForestSpec);
TW_WORLD_VALUE_READER(LandmarkSpec);
TW_WORLD_VALUE_READER(TownSpec);
TW_WORLD_VALUE_READER(SpawnsSpec);
TW_WORLD_VALUE_READER(SpotSpawnSpec);
// A monster entry: the triple (kind, level, count).
TW_WORLD_VALUE_READER(MonsterEntry);

#undef TW_WORLD_VALUE_READER

}  // namespace tw::world
