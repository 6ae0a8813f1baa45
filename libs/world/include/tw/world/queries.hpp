#pragma once
// The questions every part asks the world: which region holds a point, what
// ground and height the terrain has there, whether a hero may stand or walk
// there, and where a spot's monsters appear. Pure functions of the world,
// evaluated in f32 in a fixed order so client and server agree bit for bit.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tw/world/model.hpp"

namespace tw::world {

// A region remembered by a caller that asks many heights near one place.
struct TerrainProbe {
  const Region* region = nullptr;  // none when null
  P2 origin;                       // world origin of `region`
};

// The probe for the region holding (x, z), or an empty probe.
TerrainProbe terrain_probe(const World& world, float x, float z);

// Spawn placement: tries per monster, hash salts and the border margin.
inline constexpr int SPAWN_TRIES = 24;
inline constexpr std::uint32_t SPAWN_SALT_X = 0x9E3779B9u;
inline constexpr std::uint32_t SPAWN_SALT_Z = 0xC5E6902Cu;
inline constexpr float SPAWN_BORDER_MARGIN_M = 150.0f;

// The lattice column and row holding a world point (floor of x / 1024,
// saturated to 16 bits, NaN giving 0).
RegionId region_id_of(float x, float z);

// Index in `world.regions` of the region holding the point, or none.
std::optional<std::size_t> region_index_containing(const World& world, float x, float z);

const Region* region_containing(const World& world, float x, float z);
const Region* region_at(const World& world, std::int16_t x, std::int16_t z);

Ground ground_at(const World& world, float x, float z);
float height_at(const World& world, float x, float z);
Ground region_ground_at(const Region& region, float x, float z);
float region_height_at(const Region& region, float x, float z);
float height_sample(const Region& region, std::uint32_t ix, std::uint32_t iz);
float height_at_cached(const World& world, const TerrainProbe& probe, float x, float z);

bool terrain_walkable(const World& world, const Region& region, float x, float z);
bool walkable_terrain_at(const World& world, float x, float z);
bool is_walkable(const World& world, float x, float z);
bool line_walkable(const World& world, P2 a, P2 b);

float distance_to_border(const World& world, float x, float z);
const Region* nearest_town_region(const World& world, P2 p);
const Region* wake_region(const World& world, float x, float z);
std::vector<P2> spot_spawn_points(const World& world, const Spot& spot);
std::vector<std::string> monster_kinds(const World& world);

}  // namespace tw::world
