/*
 * Builds a small world in memory from constant tables, without reading a file. Each region row
 * becomes a flat 1024 m square, the first of them is then dressed as the town, and the
 * intersection and spot rows are added to the regions they name by table index. The sight indexes
 * come last, when the regions have their landmarks and spots. Positions in the tables are world
 * coordinates, so a row has to lie inside the square of the region it points to.
 */
#include "tw/world/builtin_world.hpp"

#include <cstdlib>

#include "tw/world/sight.hpp"

namespace tw::world {

namespace {

struct RegionRow {
  const char* name;
  std::int16_t x;
  std::int16_t z;
  RegionRole role;
  bool banded;
  // Read only when banded is true; the other rows carry zeros that never reach the Region.
  std::uint8_t lo;
  std::uint8_t hi;
  std::uint32_t online_order;  // 0: always open
};

// The order is part of the data: INTERSECTIONS and SPOTS refer to these rows by position, and
// builtin_world takes row 0 as the town. Inserting a row in the middle shifts every index after
// it.
constexpr RegionRow REGIONS[] = {
    {"Hearthwick", 0, 0, RegionRole::Town, false, 0, 0, 0},
    {"The Long Road: Gate Rise", 1, 0, RegionRole::Road, false, 0, 0, 0},
    {"The Long Road: Switchbacks", 2, 0, RegionRole::Road, false, 0, 0, 0},
    {"The Long Road: High Pass", 3, 0, RegionRole::Road, false, 0, 0, 0},
    {"Greenmarch", 4, 0, RegionRole::Hunting, true, 1, 7, 0},
    {"Ashen Fells", 5, 0, RegionRole::Hunting, true, 6, 12, 0},
    {"Thornwood", 4, 1, RegionRole::Hunting, true, 10, 16, 1},
    {"Duskmire", 5, 1, RegionRole::Hunting, true, 14, 20, 2},
};

struct IntersectionRow {
  std::size_t region;
  const char* id;
  const char* name;
  float x;
  float z;
};

constexpr IntersectionRow INTERSECTIONS[] = {
    {4, "h1_west", "Greenmarch Crossing", 4256.0f, 512.0f}, {4, "h1_south", "Mossy Waystone", 4656.0f, 780.0f},
    {5, "h2_cairn", "Old Cairn", 5440.0f, 512.0f},          {6, "h3_glade", "Thorn Glade", 4608.0f, 1324.0f},
    {7, "h4_stones", "Standing Stones", 5632.0f, 1324.0f},
};

struct MonsterRow {
  const char* kind;
  // Level comes before count here, so {"wolf", 2, 10} means ten wolves of level 2.
  std::uint8_t level;
  std::uint32_t count;
};

struct SpotRow {
  std::size_t region;
  const char* id;
  const char* name;
  float x;
  float z;
  MonsterRow monsters[2];
  // How many entries of monsters are filled. The loop in builtin_world stops here, which keeps an
  // empty second entry with its null kind out of the spot.
  int monster_count;
};

const SpotRow SPOTS[] = {
    {4, "h1_wolves", "Wolf Hollow", 4426.0f, 330.0f, {{"wolf", 2, 10}, {}}, 1},
    {4, "h1_boars", "Boar Thicket", 4516.0f, 700.0f, {{"boar", 3, 10}, {}}, 1},
    {4, "h1_young_wolves", "Pup Meadow", 4396.0f, 650.0f, {{"wolf", 1, 8}, {}}, 1},
    {4, "h1_kobolds", "Kobold Diggings", 4816.0f, 360.0f, {{"kobold", 5, 12}, {}}, 1},
    {4, "h1_kobold_camp", "Kobold Camp", 4876.0f, 720.0f, {{"kobold", 6, 8}, {"boar", 5, 4}}, 2},
    {5, "h2_shamans", "Shaman Circle", 5420.0f, 260.0f, {{"goblin_shaman", 8, 10}, {}}, 1},
    {5, "h2_bones", "Bone Field", 5740.0f, 300.0f, {{"skeleton", 10, 12}, {}}, 1},
    {5, "h2_bears", "Bear Ridge", 5820.0f, 740.0f, {{"bear", 11, 8}, {}}, 1},
    {5, "h2_kobolds", "Deep Diggings", 5440.0f, 760.0f, {{"kobold", 7, 12}, {}}, 1},
    {5, "h2_mixed", "Grave Road", 5940.0f, 480.0f, {{"skeleton", 12, 6}, {"goblin_shaman", 12, 4}}, 2},
    {6, "h3_raiders", "Raider Camp", 4396.0f, 1624.0f, {{"orc_raider", 14, 10}, {}}, 1},
    {6, "h3_bears", "Old Bear Den", 4816.0f, 1584.0f, {{"bear", 13, 10}, {}}, 1},
    {6, "h3_wolves", "Grey Pack", 4596.0f, 1844.0f, {{"dire_wolf", 15, 10}, {}}, 1},
    {6, "h3_bones", "Sunken Crypt", 4316.0f, 1324.0f, {{"skeleton", 12, 12}, {}}, 1},
    {7, "h4_trolls", "Troll Bridge", 5420.0f, 1624.0f, {{"troll", 18, 8}, {}}, 1},
    {7, "h4_wraiths", "Wraith Mire", 5840.0f, 1664.0f, {{"wraith", 20, 10}, {}}, 1},
    {7, "h4_pack", "Howling Rocks", 5620.0f, 1874.0f, {{"dire_wolf", 17, 10}, {}}, 1},
    {7, "h4_warband", "Warband", 5370.0f, 1324.0f, {{"orc_raider", 16, 12}, {}}, 1},
};

Region flat_region(const RegionRow& row) {
  Region r;
  r.name = row.name;
  r.id = RegionId{row.x, row.z};
  r.role = row.role;
  if (row.banded) r.level_band = std::make_pair(row.lo, row.hi);
  if (row.online_order != 0) {
    r.open = ByOnline{row.online_order};
  } else {
    r.open = Always{};
  }
  // The ground lies 2 m up everywhere, above the water level of 0 that builtin_world sets.
  r.heights.assign(GRID_POINTS, 2.0f);
  r.ground.assign(GRID_POINTS, Ground::Grass);
  if (row.z == 0) {
    // The long road runs along world z = 512: the grid rows within 4 m of it.
    for (int iz = 0; iz <= 256; ++iz) {
      // Rows are 4 m apart, so iz 127, 128 and 129 (z = 508, 512 and 516) pass and the road is
      // three grid rows wide.
      if (std::abs(4 * iz - 512) > 4) continue;
      for (int ix = 0; ix <= 256; ++ix) r.ground[grid_index(ix, iz)] = Ground::Road;
    }
  }
  return r;
}

Landmark landmark(const char* kind, float x, float z, std::array<float, 3> size) {
  Landmark l;
  l.kind = kind;
  l.pos = P2{x, z};
  l.yaw = 0.0f;
  l.size = size;
  l.blocks = true;
  return l;
}

}  // namespace

World builtin_world() {
  World world;
  for (const RegionRow& row : REGIONS) world.regions.push_back(flat_region(row));

  // The reference stays valid because no region is added after this point; another push_back could
  // move the vector's storage.
  Region& town = world.regions[0];
  TownLayout t;
  t.name = "Hearthwick";
  // The guards stand 2 m outside the east wall at x = 662, 12 m to either side of the gate, which
  // sits on the road's line at z = 512.
  t.guards = {P2{664.0f, 500.0f}, P2{664.0f, 524.0f}};
  t.gates = {P2{662.0f, 512.0f}};
  t.walls = Rect{P2{362.0f, 362.0f}, P2{662.0f, 662.0f}};
  t.square = Rect{P2{472.0f, 472.0f}, P2{552.0f, 552.0f}};
  t.shrine = P2{512.0f, 440.0f};
  t.gatekeeper = P2{560.0f, 512.0f};
  t.grocer = P2{470.0f, 560.0f};
  t.smith = P2{554.0f, 560.0f};
  t.warehouse = P2{470.0f, 464.0f};
  town.town = std::move(t);
  town.landmarks.push_back(landmark("shrine", 512.0f, 430.0f, {6.0f, 8.0f, 6.0f}));
  town.landmarks.push_back(landmark("well", 512.0f, 512.0f, {3.0f, 2.0f, 3.0f}));

  for (const IntersectionRow& row : INTERSECTIONS) {
    world.regions[row.region].intersections.push_back(Intersection{row.id, row.name, P2{row.x, row.z}});
  }
  for (const SpotRow& row : SPOTS) {
    Spot s;
    s.id = row.id;
    s.name = row.name;
    s.center = P2{row.x, row.z};
    s.radius = 30.0f;
    s.respawn_s = 30.0f;
    for (int i = 0; i < row.monster_count; ++i) {
      // SpotMonster takes the count before the level, the reverse of MonsterRow, so the two are
      // swapped here.
      s.monsters.push_back(SpotMonster{row.monsters[i].kind, row.monsters[i].count, row.monsters[i].level});
    }
    world.regions[row.region].spots.push_back(std::move(s));
  }

  // One index per region, pushed in the same order, so sight[i] belongs to regions[i].
  for (const Region& r : world.regions) {
    world.sight.push_back(std::make_shared<const SightIndex>(build_sight_index(r)));
  }
  world.fingerprint = BUILTIN_WORLD_FINGERPRINT;
  world.spawns_fingerprint = BUILTIN_SPAWNS_FINGERPRINT;
  world.water_level = 0.0f;
  return world;
}

}  // namespace tw::world
