#pragma once
// The records of one spawn file: the monsters of each spot of a region.
#include <cstdint>
#include <string>
#include <vector>

namespace tw::world {

// One monster entry, written positionally as (kind, level, count).
struct MonsterEntry {
  std::string kind;
  std::uint8_t level = 0;
  std::uint32_t count = 0;

  bool operator==(const MonsterEntry&) const = default;
};

struct SpotSpawnSpec {
  std::string id;
  float radius = 0.0f;
  float respawn_s = 0.0f;
  std::vector<MonsterEntry> monsters;

  bool operator==(const SpotSpawnSpec&) const = default;
};

struct SpawnsSpec {
  std::vector<SpotSpawnSpec> spots;

  bool operator==(const SpawnsSpec&) const = default;
};

}  // namespace tw::world
