// Field tables of the records of the spawn files.
#include <array>

#include "tw/world/notation_world.hpp"

namespace tw::world {

bool ValueReader<SpawnsSpec>::read(Reader& r, SpawnsSpec& v) {
  static constexpr std::array<Field<SpawnsSpec>, 1> fields = {
      field<&SpawnsSpec::spots>("spots"),
  };
  return read_record(r, "SpawnsSpec", fields, v);
}

bool ValueReader<SpotSpawnSpec>::read(Reader& r, SpotSpawnSpec& v) {
  // None of the four fields is marked Defaulted. The spot record of the region files has an id as
  // well, but no radius, respawn_s or monsters.
  static constexpr std::array<Field<SpotSpawnSpec>, 4> fields = {
      field<&SpotSpawnSpec::id>("id"),
      field<&SpotSpawnSpec::radius>("radius"),
      field<&SpotSpawnSpec::respawn_s>("respawn_s"),
      field<&SpotSpawnSpec::monsters>("monsters"),
  };
  return read_record(r, "SpotSpawnSpec", fields, v);
}

bool ValueReader<MonsterEntry>::read(Reader& r, MonsterEntry& v) {
  // Members are told apart by position alone. The default case serves index 2, as the tuple has
  // size 3.
  return r.read_tuple(3, "a tuple of size 3", [&](std::size_t i) {
    switch (i) {
      case 0: return r.read_text(v.kind);
      case 1: return r.read_u8(v.level);
      default: return r.read_u32(v.count);
    }
  });
}

}  // namespace tw::world
