#pragma once
// Reads a text as one of the record types and reports "ok" or the error as
// "line:column: message", so tables can hold both.
#include <string>
#include <string_view>

#include "tw/world/notation_world.hpp"

namespace tw::world::testing {

enum class Doc {
  World,
  Region,
  Terrain,
  Pass,
  Fen,
  Road,
  Intersection,
  Spot,
  Forest,
  Landmark,
  Town,
  Spawns,
  SpotSpawn,
  Monster,
};

template <class T>
std::string outcome_of(std::string_view input) {
  auto r = read_document<T>(input);
  return r.has_value() ? std::string("ok") : describe(r.error());
}

inline std::string outcome(Doc doc, std::string_view input) {
  switch (doc) {
    case Doc::World: return outcome_of<WorldSpec>(input);
    case Doc::Region: return outcome_of<RegionSpec>(input);
    case Doc::Terrain: return outcome_of<TerrainSpec>(input);
    case Doc::Pass: return outcome_of<PassSpec>(input);
    case Doc::Fen: return outcome_of<FenSpec>(input);
    case Doc::Road: return outcome_of<RoadSpec>(input);
    case Doc::Intersection: return outcome_of<IntersectionSpec>(input);
    case Doc::Spot: return outcome_of<SpotSpec>(input);
    case Doc::Forest: return outcome_of<ForestSpec>(input);
    case Doc::Landmark: return outcome_of<LandmarkSpec>(input);
    case Doc::Town: return outcome_of<TownSpec>(input);
    case Doc::Spawns: return outcome_of<SpawnsSpec>(input);
    case Doc::SpotSpawn: return outcome_of<SpotSpawnSpec>(input);
    case Doc::Monster: return outcome_of<MonsterEntry>(input);
  }
  return "unknown doc";
}

// The message of an error outcome without its span.
inline std::string message_of(const std::string& outcome) {
  auto at = outcome.find(": ");
  return at == std::string::npos ? outcome : outcome.substr(at + 2);
}

}  // namespace tw::world::testing
