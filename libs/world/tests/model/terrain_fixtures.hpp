/*
 * Fills region specs by hand and turns them into terrain contexts without running the whole region
 * build. Positions in a spec are region-local metres from 0 to 1024, and context_for combines them
 * with the region's origin. Roads that continue next door have to end on the shared edge at the
 * same z: the town's road leaves at (1024, 512) and the pass's road starts at (0, 512). A changed
 * number here changes the terrain of all users of that region.
 */
#pragma once
// Three neighbouring regions in a row, one per terrain mode: a walled town in
// normal terrain, a mountain pass and a fen. Shared by the unit tests, the
// digest tests, the reference dump and the benchmarks.
#include <vector>

#include "tw/world/model.hpp"
#include "tw/world/props.hpp"
#include "tw/world/region_build.hpp"

namespace tw::world::fixtures {

inline constexpr float WATER_LEVEL = 2.0f;

// The width is the full width, so a 6 m road reaches 3 m to each side of its centre line.
inline RoadSpec road(float width, float round, std::vector<P2> points) {
  RoadSpec r;
  r.width = width;
  r.round = round;
  r.points = std::move(points);
  return r;
}

inline LandmarkSpec landmark(const char* kind, P2 pos, float yaw, std::array<float, 3> size, bool blocks) {
  LandmarkSpec l;
  l.kind = kind;
  l.pos = pos;
  l.yaw = yaw;
  l.size = size;
  l.blocks = blocks;
  return l;
}

inline RegionSpec town_region() {
  RegionSpec s;
  s.id = {0, 0};
  s.name = "Hearthwick Vale";
  s.role = RegionRole::Town;
  s.open = Always{};
  s.terrain.seed = 7;
  s.terrain.base = 8.0f;
  s.terrain.hills = 6.0f;
  s.terrain.hill_scale = 220.0f;
  s.terrain.ridges = 3.0f;
  s.terrain.dirt = 0.25f;
  s.terrain.rocky = 0.15f;
  // The roads start at the east gate (560, 512) and the south gate (512, 600), and the
  // intersections below lie on their bend points.
  s.roads = {road(6.0f, 25.0f, {{560.0f, 512.0f}, {700.0f, 540.0f}, {860.0f, 500.0f}, {1024.0f, 512.0f}}),
             road(5.0f, 20.0f, {{512.0f, 600.0f}, {500.0f, 760.0f}, {540.0f, 1024.0f}})};
  s.fords = {{600.0f, 0.0f}};
  s.intersections = {{"hw_cross", "Hearthwick Cross", {700.0f, 540.0f}}, {"hw_south", "South Fork", {500.0f, 760.0f}}};
  s.forests = {{{250.0f, 800.0f}, 150.0f, 60.0f}, {{820.0f, 250.0f}, 90.0f, 0.5f}};
  s.rocks = 30;
  s.waystones_every = 120.0f;
  s.landmarks = {landmark("statue", {445.0f, 445.0f}, 0.0f, {3.0f, 4.0f, 3.0f}, true),
                 landmark("great_tree", {300.0f, 300.0f}, 0.4f, {8.0f, 20.0f, 8.0f}, false)};
  TownSpec t;
  t.name = "Hearthwick";
  t.height = 12.0f;
  t.walls = {{400.0f, 400.0f}, {560.0f, 600.0f}};
  // The gates must lie on the wall rectangle, x 400 to 560 and z 400 to 600. Two on the north wall
  // are only 20 m apart, and the west one is 5 m from a corner.
  t.gates = {{560.0f, 512.0f}, {512.0f, 600.0f}, {500.0f, 400.0f}, {480.0f, 400.0f}, {400.0f, 405.0f}};
  t.square = {{460.0f, 470.0f}, {530.0f, 540.0f}};
  // The first two streets join the square to a gate. The third meets the north wall at x 490,
  // midway between the gates at 480 and 500.
  t.streets = {road(6.0f, 0.0f, {{512.0f, 540.0f}, {512.0f, 600.0f}}),
               road(6.0f, 0.0f, {{530.0f, 512.0f}, {560.0f, 512.0f}}),
               road(4.0f, 0.0f, {{490.0f, 400.0f}, {490.0f, 470.0f}})};
  t.plazas = {{{430.0f, 570.0f}, 10.0f}};
  t.shrine = {495.0f, 505.0f};
  t.gatekeeper = {550.0f, 520.0f};
  t.grocer = {470.0f, 480.0f};
  t.smith = {520.0f, 530.0f};
  t.warehouse = {430.0f, 440.0f};
  t.guards = {{552.0f, 500.0f}, {505.0f, 592.0f}};
  s.town = t;
  return s;
}

inline RegionSpec pass_region() {
  RegionSpec s;
  s.id = {1, 0};
  s.name = "Flint Gap";
  s.role = RegionRole::Road;
  s.open = ByOnline{1};
  s.terrain.seed = 31;
  s.terrain.base = 10.0f;
  s.terrain.hills = 4.0f;
  s.terrain.hill_scale = 180.0f;
  s.terrain.ridges = 12.0f;
  // The third value is the 14 m corridor beside the road, the fourth the rise of the walls, 1.6 m
  // per metre.
  s.terrain.pass = PassSpec{70.0f, 25.0f, 14.0f, 1.6f, 12.0f};
  s.roads = {road(6.0f, 30.0f, {{0.0f, 512.0f}, {380.0f, 470.0f}, {700.0f, 560.0f}, {1024.0f, 512.0f}})};
  s.fords = {{0.0f, 300.0f}};
  s.intersections = {{"gap_mid", "Gap Middle", {380.0f, 470.0f}}};
  s.rocks = 40;
  s.waystones_every = 180.0f;
  s.home = std::make_pair(std::int16_t{0}, std::int16_t{0});
  return s;
}

inline RegionSpec fen_region() {
  RegionSpec s;
  s.id = {2, 0};
  s.name = "Reedmere";
  s.role = RegionRole::Hunting;
  s.level_band = std::make_pair(std::uint8_t{3}, std::uint8_t{8});
  s.open = Always{};
  s.terrain.seed = 99;
  s.terrain.base = 4.0f;
  s.terrain.hills = 3.0f;
  s.terrain.hill_scale = 150.0f;
  s.terrain.ridges = 2.0f;
  s.terrain.dirt = 0.1f;
  s.terrain.rocky = 0.05f;
  // The first value is the depth of the open fen below the water: with water at 2 m its bottom
  // lies at -0.5 m.
  s.terrain.fen = FenSpec{2.5f, 7.0f, 22.0f};
  s.roads = {road(5.0f, 15.0f, {{0.0f, 512.0f}, {300.0f, 520.0f}, {520.0f, 700.0f}, {700.0f, 690.0f}})};
  s.fords = {{1024.0f, 400.0f}};
  s.intersections = {{"reed_fork", "Reed Fork", {520.0f, 700.0f}}};
  s.spots = {{"reed_camp", "Reed Camp", {760.0f, 300.0f}, true}, {"marsh", "Marsh Hollow", {300.0f, 800.0f}, false}};
  // The second forest covers the road fork at (520, 700), which is 57 m from its centre.
  s.forests = {{{600.0f, 300.0f}, 120.0f, 45.0f}, {{560.0f, 660.0f}, 90.0f, 400.0f}};
  s.rocks = 25;
  s.waystones_every = 10.0f;
  s.landmarks = {landmark("ruin", {400.0f, 400.0f}, 0.3f, {10.0f, 4.0f, 8.0f}, true)};
  s.home = std::make_pair(std::int16_t{0}, std::int16_t{0});
  return s;
}

inline std::vector<RegionSpec> three_regions() { return {town_region(), pass_region(), fen_region()}; }

}  // namespace tw::world::fixtures

namespace tw::world::fixtures {

// The terrain context exactly as the region builder makes it. The region record and the
// border points must outlive it.
inline TerrainContext context_for(const RegionSpec& spec, float water, const std::vector<P2>& border) {
  const P2 origin = region_origin(RegionId{spec.id.first, spec.id.second});
  std::vector<RoadLine> roads;
  for (const RoadSpec& r : spec.roads) roads.push_back(make_road_line(r.points, origin, r.width, r.round, true));
  std::optional<TownTerrain> town;
  // The props are placed only to get the town's terrain; the rest of the result is dropped.
  // Without a town the optional stays empty, and the context then has no plateau or paving from
  // one.
  if (spec.town) town = place_town_props(origin, *spec.town, spec.landmarks).terrain;
  return terrain_context(spec, water, std::move(roads), std::move(town), border);
}

// A region of flat land at `base` metres (no hills, no ridges).
inline RegionSpec flat_region(std::int16_t x, std::int16_t z, float base) {
  RegionSpec s;
  s.id = {x, z};
  s.name = "Flatland";
  s.role = RegionRole::Hunting;
  s.open = Always{};
  s.terrain.seed = 5;
  s.terrain.base = base;
  s.terrain.hills = 0.0f;
  // Has no effect while hills is 0, but tests that raise hills afterwards rely on this scale.
  s.terrain.hill_scale = 200.0f;
  return s;
}

}  // namespace tw::world::fixtures
