#pragma once
// The records of "world.ron" and of one region file, and the two
// enumerations of the region files.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "tw/common/plane.hpp"
#include "tw/world/region_content.hpp"
#include "tw/world/town_spec.hpp"

namespace tw::world {

// The kind of a region; the value is the declaration index.
enum class RegionRole : std::uint8_t { Town = 0, Road = 1, Hunting = 2 };

// When a region is open to players.
struct Always {
  bool operator==(const Always&) const = default;
};
struct ByOnline {
  std::uint32_t order = 0;  // carried along; the client never uses it
  bool operator==(const ByOnline&) const = default;
};
// Variant index = declaration index (Always 0, ByOnline 1).
using OpenRule = std::variant<Always, ByOnline>;

// Region coordinates (x, z): the region covers x*1024..x*1024+1024 and the
// same for z.
using RegionCoords = std::pair<std::int16_t, std::int16_t>;
// Lowest and highest monster level (lo, hi).
using LevelBand = std::pair<std::uint8_t, std::uint8_t>;

struct WorldSpec {
  std::uint32_t generator = 0;
  float water_level = 0.0f;
  std::vector<std::string> regions;

  bool operator==(const WorldSpec&) const = default;
};

struct PassSpec {
  float height = 0.0f;
  float relief = 0.0f;
  float corridor = 0.0f;
  float wall_slope = 0.0f;
  float road_height = 0.0f;

  bool operator==(const PassSpec&) const = default;
};

struct FenSpec {
  float depth = 0.0f;
  float causeway = 0.0f;
  float island = 0.0f;

  bool operator==(const FenSpec&) const = default;
};

struct TerrainSpec {
  std::uint32_t seed = 0;
  float base = 0.0f;
  float hills = 0.0f;
  float hill_scale = 0.0f;
  float ridges = 0.0f;  // absent means 0
  float dirt = 0.0f;    // absent means 0
  float rocky = 0.0f;   // absent means 0
  std::optional<PassSpec> pass;
  std::optional<FenSpec> fen;

  bool operator==(const TerrainSpec&) const = default;
};

struct RegionSpec {
  RegionCoords id{};
  std::string name;
  RegionRole role = RegionRole::Town;
  std::optional<LevelBand> level_band;
  OpenRule open{};
  TerrainSpec terrain{};
  std::vector<RoadSpec> roads;
  std::vector<P2> fords;
  std::vector<IntersectionSpec> intersections;
  std::vector<SpotSpec> spots;
  std::vector<ForestSpec> forests;
  std::uint32_t rocks = 0;  // absent means 0
  std::optional<float> waystones_every;
  std::vector<LandmarkSpec> landmarks;
  std::optional<TownSpec> town;
  std::optional<RegionCoords> home;

  bool operator==(const RegionSpec&) const = default;
};

}  // namespace tw::world
