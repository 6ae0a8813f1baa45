// The records of the world files: the worked examples, defaults, and the
// field rules of every record type.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "notation_test_util.hpp"
#include "tw/world/parse.hpp"

namespace tw::world::testing {
namespace {

// Reads complete region, world and spawn texts and compares the result with records built by hand,
// then checks left-out fields and the errors for wrong ones. Whole records are compared, so a
// field that the reader fills wrongly shows up even when the text never mentions it. The error
// table goes through `outcome`, which picks the record type at run time, and drops the position so
// that rows state only the message. Many expected values are positional initialisers, so they
// depend on the declaration order of the record fields.
constexpr const char* EXAMPLE_WORLD = R"((
    generator: 2,
    water_level: 2.0,
    regions: ["0_0.ron", "1_0.ron", "2_0.ron"],
)
)";

// The first `(` after the quote belongs to the C++ raw literal and the second opens the record.
// Such a literal ends at the first `)` directly followed by a quote, so that pair must not occur
// inside the notation text. The example also puts a comma after the last entry of its records.
constexpr const char* EXAMPLE_REGION = R"((
    id: (1, 0),
    name: "Flint Gap",
    role: Road,
    open: ByOnline(order: 1),
    terrain: (
        seed: 31,
        base: 10.0,
        hills: 4.0,
        hill_scale: 180.0,
        ridges: 12.0,
        pass: Some((
            height: 70.0,
            relief: 25.0,
            corridor: 14.0,
            wall_slope: 1.6,
            road_height: 12.0,
        )),
    ),
    roads: [
        (width: 6.0, points: [(0.0, 512.0), (380.0, 470.0), (700.0, 560.0), (1024.0, 512.0)]),
    ],
    fords: [(0.0, 300.0)],
    rocks: 40,
    waystones_every: Some(180.0),
    home: Some((0, 0)),
)
)";

TEST(WorldRecords, ExampleWorldFile) {
  auto world = parse_world_file("world.ron", EXAMPLE_WORLD);
  ASSERT_TRUE(world.has_value()) << world.error();
  // The integer 2 and the float 2.0 fill `generator` and `water_level`; the region names keep the
  // order of the file.
  EXPECT_EQ(*world, (WorldSpec{2, 2.0f, {"0_0.ron", "1_0.ron", "2_0.ron"}}));
}

TEST(WorldRecords, ExampleRegionFile) {
  auto region = parse_region_file("1_0.ron", EXAMPLE_REGION);
  ASSERT_TRUE(region.has_value()) << region.error();

  // Starts from a default record and sets just what the example writes. Fields the example leaves
  // out, such as `level_band`, `town` and `terrain.fen`, are thereby compared with their defaults.
  RegionSpec expected;
  expected.id = {1, 0};
  expected.name = "Flint Gap";
  expected.role = RegionRole::Road;
  expected.open = ByOnline{1};
  expected.terrain.seed = 31;
  expected.terrain.base = 10.0f;
  expected.terrain.hills = 4.0f;
  expected.terrain.hill_scale = 180.0f;
  expected.terrain.ridges = 12.0f;
  // The values follow the order height, relief, corridor, wall_slope, road_height, the same as in
  // the example text.
  expected.terrain.pass = PassSpec{70.0f, 25.0f, 14.0f, 1.6f, 12.0f};
  // The second value, 0.0, is `round`, which the example's road leaves out; the points come third.
  expected.roads = {RoadSpec{6.0f, 0.0f, {{0.0f, 512.0f}, {380.0f, 470.0f}, {700.0f, 560.0f}, {1024.0f, 512.0f}}}};
  expected.fords = {{0.0f, 300.0f}};
  expected.rocks = 40;
  expected.waystones_every = 180.0f;
  expected.home = RegionCoords{0, 0};
  EXPECT_EQ(*region, expected);
}

TEST(WorldRecords, RegionContentSnippets) {
  // Names before records are optional and may be mixed within one list: the first spot is written
  // `SpotSpec(...)` and the second as bare parentheses. The second spot's center `(1, 2)` also
  // shows integers read as floats.
  auto region = parse_region_file("r.ron", R"((
    id: (0, 0), name: "n", role: Hunting, open: Always, level_band: Some((1, 5)),
    terrain: (seed: 1, base: 1.0, hills: 1.0, hill_scale: 1.0),
    roads: [(width: 6.0, round: 25.0, points: [(0.0, 480.0), (310.0, 505.0), (1024.0, 488.0)])],
    forests: [(center: (700.0, 760.0), radius: 140.0, density: 90.0)],
    landmarks: [LandmarkSpec(kind: "well", pos: (305.0, 520.0), size: (2.0, 2.5, 2.0), blocks: true)],
    intersections: [(id: "x1", name: "Crossing", pos: (310.0, 505.0))],
    spots: [SpotSpec(id: "s1", name: "Den", center: (600.0, 600.0), camp: true), (id: "s2", name: "Glade", center: (1, 2))],
))");
  ASSERT_TRUE(region.has_value()) << region.error();
  EXPECT_EQ(region->roads,
            (std::vector<RoadSpec>{{6.0f, 25.0f, {{0.0f, 480.0f}, {310.0f, 505.0f}, {1024.0f, 488.0f}}}}));
  EXPECT_EQ(region->forests, (std::vector<ForestSpec>{{{700.0f, 760.0f}, 140.0f, 90.0f}}));
  // The 0.0 between position and size is `yaw`, which the text does not give.
  EXPECT_EQ(region->landmarks, (std::vector<LandmarkSpec>{{"well", {305.0f, 520.0f}, 0.0f, {2.0f, 2.5f, 2.0f}, true}}));
  EXPECT_EQ(region->intersections, (std::vector<IntersectionSpec>{{"x1", "Crossing", {310.0f, 505.0f}}}));
  // The second spot leaves out `camp` and so must come back with false.
  EXPECT_EQ(region->spots,
            (std::vector<SpotSpec>{{"s1", "Den", {600.0f, 600.0f}, true}, {"s2", "Glade", {1.0f, 2.0f}, false}}));
  EXPECT_EQ(region->role, RegionRole::Hunting);
  EXPECT_EQ(region->level_band, (LevelBand{1, 5}));
}

TEST(WorldRecords, TownBlock) {
  // `guards` is written first here although it is the last field of the record, so the test also
  // shows that fields are matched by name and not by position.
  auto region = parse_region_file("0_0.ron", R"((
    id: (0, 0), name: "Hearthwick", role: Town, open: Always,
    terrain: (seed: 7, base: 8.0, hills: 2.0, hill_scale: 200.0),
    town: Some(TownSpec(
        guards: [(400.0, 500.0)],
        name: "Hearthwick",
        height: 9.5,
        walls: ((400.0, 380.0), (640.0, 620.0)),
        gates: [(400.0, 500.0), (640.0, 500.0)],
        square: ((490.0, 470.0), (550.0, 530.0)),
        streets: [(width: 5.0, points: [(400.0, 500.0), (640.0, 500.0)])],
        plazas: [((520.0, 560.0), 12.0)],
        shrine: (520.0, 500.0),
        gatekeeper: (410.0, 505.0),
        grocer: (500.0, 520.0),
        smith: (540.0, 520.0),
        warehouse: (520.0, 470.0),
    )),
))");
  ASSERT_TRUE(region.has_value()) << region.error();
  // This must stop the test on failure, because the comparison at the end dereferences the
  // optional town.
  ASSERT_TRUE(region->town.has_value());
  TownSpec expected;
  expected.name = "Hearthwick";
  expected.height = 9.5f;
  // Walls and square are each a pair of points, so the outer braces hold two inner ones. A plaza
  // is a point followed by a number, and the list around it adds one more level.
  expected.walls = {{400.0f, 380.0f}, {640.0f, 620.0f}};
  expected.gates = {{400.0f, 500.0f}, {640.0f, 500.0f}};
  expected.square = {{490.0f, 470.0f}, {550.0f, 530.0f}};
  expected.streets = {RoadSpec{5.0f, 0.0f, {{400.0f, 500.0f}, {640.0f, 500.0f}}}};
  expected.plazas = {{{520.0f, 560.0f}, 12.0f}};
  expected.shrine = {520.0f, 500.0f};
  expected.gatekeeper = {410.0f, 505.0f};
  expected.grocer = {500.0f, 520.0f};
  expected.smith = {540.0f, 520.0f};
  expected.warehouse = {520.0f, 470.0f};
  expected.guards = {{400.0f, 500.0f}};
  EXPECT_EQ(*region->town, expected);
}

TEST(WorldRecords, LeftOutFieldsTakeTheirDefaults) {
  // Leaves out the optional fields of both the region and its terrain. The negative coordinate
  // also shows that an id may lie below zero.
  const std::string minimal =
      "(id: (2, -1), name: \"n\", role: Road, open: Always, "
      "terrain: (seed: 1, base: 2.0, hills: 3.0, hill_scale: 4.0))";
  auto region = parse_region_file("r.ron", minimal);
  ASSERT_TRUE(region.has_value()) << region.error();
  RegionSpec expected;
  expected.id = {2, -1};
  expected.name = "n";
  expected.role = RegionRole::Road;
  expected.open = Always{};
  // After the four given numbers, the three zeros are `ridges`, `dirt` and `rocky`, and the two
  // empty optionals are `pass` and `fen`.
  expected.terrain = TerrainSpec{1, 2.0f, 3.0f, 4.0f, 0.0f, 0.0f, 0.0f, std::nullopt, std::nullopt};
  EXPECT_EQ(*region, expected);

  // Explicit defaults and any field order give the same record.
  auto explicit_defaults =
      parse_region_file("r.ron",
                        "(terrain: (fen: None, hill_scale: 4.0, hills: 3.0, base: 2.0, seed: 1, ridges: 0.0), "
                        "rocks: 0, home: None, roads: [], town: None, open: Always, role: Road, name: \"n\", "
                        "id: (2, -1))");
  ASSERT_TRUE(explicit_defaults.has_value()) << explicit_defaults.error();
  EXPECT_EQ(*explicit_defaults, expected);

  // `plazas` is the one town field left out. The other lists are written even though they are
  // empty; the table below shows that a town without `gates` is refused.
  auto town = read_document<TownSpec>(
      "(name: \"t\", height: 1, walls: ((0, 0), (1, 1)), gates: [], square: ((0, 0), (1, 1)), "
      "streets: [], shrine: (0, 0), gatekeeper: (0, 0), grocer: (0, 0), smith: (0, 0), "
      "warehouse: (0, 0), guards: [])");
  ASSERT_TRUE(town.has_value()) << describe(town.error());
  EXPECT_TRUE(town->plazas.empty());

  auto spot = read_document<SpotSpec>("(id: \"a\", name: \"b\", center: (1, 2))");
  ASSERT_TRUE(spot.has_value());
  EXPECT_FALSE(spot->camp);

  // The kind is free text as far as the reader is concerned: `odd` is accepted just like `well`.
  auto landmark = read_document<LandmarkSpec>("(kind: \"odd\", pos: (1, 2), size: (1, 2, 3), blocks: false)");
  ASSERT_TRUE(landmark.has_value());
  EXPECT_EQ(landmark->yaw, 0.0f);
}

// Per record type: an unknown field lists every field in declaration order,
// a repeated field is refused, and of several missing fields the first in
// declaration order is named.
struct FieldRuleCase {
  // Selects the record type that `outcome` reads the input as, so one table can cover types that
  // share no base.
  Doc doc;
  std::string input;
  // Holds the text after the position, since `message_of` cuts the span off; a row needs no change
  // when its input shifts columns.
  std::string message;
};

// The rows also fix which fault wins. Unknown and repeated fields are reported as they are met,
// while missing fields are looked for only once the record closes: `(rocks: 1, rocks: 1)` names
// the duplicate although `id` is absent too. Names are case-sensitive, so `Seed` is unknown where
// `seed` is declared.
TEST(WorldRecords, FieldRulesOfEveryRecord) {
  // A field counts as given even when its value is `None`, so a second `home` is a duplicate. In
  // the `pass` row the second value lacks most of its fields, yet the duplicate is reported,
  // because the name is refused before the value is read. When a record gains a field, its
  // unknown-field row must change with it: one declared field reads "expected `spots`", several
  // read "expected one of", with "or" before the last.
  const FieldRuleCase cases[] = {
      // WorldSpec
      {Doc::World, "(generatr: 2)",
       "Unexpected field named `generatr` in `WorldSpec`, expected one of `generator`, "
       "`water_level`, or `regions` instead"},
      {Doc::World, "(regions: [], regions: [])", "Unexpected duplicate field named `regions` in `WorldSpec`"},
      {Doc::World, "(regions: [])", "Unexpected missing field named `generator` in `WorldSpec`"},
      // RegionSpec
      {Doc::Region, "(generator: 2)",
       "Unexpected field named `generator` in `RegionSpec`, expected one of `id`, `name`, "
       "`role`, `level_band`, `open`, `terrain`, `roads`, `fords`, `intersections`, `spots`, "
       "`forests`, `rocks`, `waystones_every`, `landmarks`, `town`, or `home` instead"},
      {Doc::Region, "(rocks: 1, rocks: 1)", "Unexpected duplicate field named `rocks` in `RegionSpec`"},
      {Doc::Region, "(home: None, home: Some((0, 0)))", "Unexpected duplicate field named `home` in `RegionSpec`"},
      {Doc::Region, "()", "Unexpected missing field named `id` in `RegionSpec`"},
      {Doc::Region, "(name: \"n\", id: (0, 0), open: Always)", "Unexpected missing field named `role` in `RegionSpec`"},
      // TerrainSpec
      {Doc::Terrain, "(Seed: 1)",
       "Unexpected field named `Seed` in `TerrainSpec`, expected one of `seed`, `base`, "
       "`hills`, `hill_scale`, `ridges`, `dirt`, `rocky`, `pass`, or `fen` instead"},
      {Doc::Terrain, "(pass: None, pass: Some((height: 1)))",
       "Unexpected duplicate field named `pass` in `TerrainSpec`"},
      {Doc::Terrain, "(seed: 1, hill_scale: 1)", "Unexpected missing field named `base` in `TerrainSpec`"},
      // PassSpec
      {Doc::Pass, "(heigth: 1)",
       "Unexpected field named `heigth` in `PassSpec`, expected one of `height`, `relief`, "
       "`corridor`, `wall_slope`, or `road_height` instead"},
      {Doc::Pass, "(relief: 1, relief: 1)", "Unexpected duplicate field named `relief` in `PassSpec`"},
      {Doc::Pass, "(height: 1)", "Unexpected missing field named `relief` in `PassSpec`"},
      // FenSpec
      {Doc::Fen, "(width: 1)",
       "Unexpected field named `width` in `FenSpec`, expected one of `depth`, `causeway`, or "
       "`island` instead"},
      {Doc::Fen, "(island: 1, island: 2)", "Unexpected duplicate field named `island` in `FenSpec`"},
      {Doc::Fen, "(island: 1)", "Unexpected missing field named `depth` in `FenSpec`"},
      // RoadSpec
      {Doc::Road, "(Width: 1)",
       "Unexpected field named `Width` in `RoadSpec`, expected one of `width`, `round`, or "
       "`points` instead"},
      {Doc::Road, "(round: 1, round: 1)", "Unexpected duplicate field named `round` in `RoadSpec`"},
      {Doc::Road, "(round: 2)", "Unexpected missing field named `width` in `RoadSpec`"},
      {Doc::Road, "(width: 2)", "Unexpected missing field named `points` in `RoadSpec`"},
      // IntersectionSpec
      {Doc::Intersection, "(radius: 1)",
       "Unexpected field named `radius` in `IntersectionSpec`, expected one of `id`, `name`, "
       "or `pos` instead"},
      {Doc::Intersection, "(id: \"a\", id: \"a\")", "Unexpected duplicate field named `id` in `IntersectionSpec`"},
      {Doc::Intersection, "(pos: (1, 2))", "Unexpected missing field named `id` in `IntersectionSpec`"},
      // SpotSpec
      {Doc::Spot, "(radius: 1)",
       "Unexpected field named `radius` in `SpotSpec`, expected one of `id`, `name`, `center`, "
       "or `camp` instead"},
      {Doc::Spot, "(camp: false, camp: false)", "Unexpected duplicate field named `camp` in `SpotSpec`"},
      {Doc::Spot, "(id: \"a\", camp: true)", "Unexpected missing field named `name` in `SpotSpec`"},
      // ForestSpec
      {Doc::Forest, "(camp: true)",
       "Unexpected field named `camp` in `ForestSpec`, expected one of `center`, `radius`, or "
       "`density` instead"},
      {Doc::Forest, "(density: 1, density: 1)", "Unexpected duplicate field named `density` in `ForestSpec`"},
      {Doc::Forest, "(center: (1, 2))", "Unexpected missing field named `radius` in `ForestSpec`"},
      // LandmarkSpec
      {Doc::Landmark, "(kinds: \"a\")",
       "Unexpected field named `kinds` in `LandmarkSpec`, expected one of `kind`, `pos`, "
       "`yaw`, `size`, or `blocks` instead"},
      {Doc::Landmark, "(yaw: 1, yaw: 1)", "Unexpected duplicate field named `yaw` in `LandmarkSpec`"},
      {Doc::Landmark, "(kind: \"a\", pos: (1, 2))", "Unexpected missing field named `size` in `LandmarkSpec`"},
      {Doc::Landmark, "(kind: \"a\", pos: (1, 2), size: (1, 1, 1))",
       "Unexpected missing field named `blocks` in `LandmarkSpec`"},
      {Doc::Landmark, "RoadSpec(kind: \"a\")", "Expected struct `LandmarkSpec` but found `RoadSpec`"},
      // TownSpec
      {Doc::Town, "(wall: 1)",
       "Unexpected field named `wall` in `TownSpec`, expected one of `name`, `height`, `walls`, "
       "`gates`, `square`, `streets`, `plazas`, `shrine`, `gatekeeper`, `grocer`, `smith`, "
       "`warehouse`, or `guards` instead"},
      {Doc::Town, "(smith: (1, 2), smith: (1, 2))", "Unexpected duplicate field named `smith` in `TownSpec`"},
      {Doc::Town, "(name: \"t\", height: 1, walls: ((0, 0), (1, 1)), square: ((0, 0), (1, 1)))",
       "Unexpected missing field named `gates` in `TownSpec`"},
      {Doc::Town, "(plazas: [((1, 2))])", "Expected a tuple of size 2 but found one element instead"},
      {Doc::Town, "(walls: ((0, 0), (1, 1), (2, 2)))", "Expected closing `)`"},
      // SpawnsSpec
      {Doc::Spawns, "(spot: [])", "Unexpected field named `spot` in `SpawnsSpec`, expected `spots` instead"},
      {Doc::Spawns, "(Spots: [])", "Unexpected field named `Spots` in `SpawnsSpec`, expected `spots` instead"},
      {Doc::Spawns, "(spots: [], spots: [])", "Unexpected duplicate field named `spots` in `SpawnsSpec`"},
      {Doc::Spawns, "()", "Unexpected missing field named `spots` in `SpawnsSpec`"},
      // SpotSpawnSpec
      {Doc::SpotSpawn, "(respawn: 1)",
       "Unexpected field named `respawn` in `SpotSpawnSpec`, expected one of `id`, `radius`, "
       "`respawn_s`, or `monsters` instead"},
      {Doc::SpotSpawn, "(respawn_s: 1, respawn_s: 1)",
       "Unexpected duplicate field named `respawn_s` in `SpotSpawnSpec`"},
      {Doc::SpotSpawn, "(id: \"a\", respawn_s: 3)", "Unexpected missing field named `radius` in `SpotSpawnSpec`"},
      // A nested record's fault names that record, not the one around it.
      {Doc::Region, "(roads: [(points: [])])", "Unexpected missing field named `width` in `RoadSpec`"},
      {Doc::Region, "(terrain: (seed: 1, base: 1, hills: 1, hill_scale: 1, pass: Some(())))",
       "Unexpected missing field named `height` in `PassSpec`"},
  };
  for (const auto& c : cases) {
    // The full outcome is kept so that a failing row prints its position as well.
    std::string got = outcome(c.doc, c.input);
    // The cut is made at the first colon followed by a space. In `1:2-1:6: Unexpected ...` the
    // colons inside the span have no space after them, so the message stays whole. An input that
    // is wrongly accepted gives `ok`, which has no such mark and matches no row.
    EXPECT_EQ(message_of(got), c.message) << "input: " << c.input << " -> " << got;
  }
}

TEST(WorldRecords, SpawnFile) {
  // A monster is a plain tuple of a text and two numbers, and a comma may follow its last value,
  // as in `("bear", 5, 1,)`. The second spot lists its fields in reverse and without a record
  // name.
  auto spawns = parse_spawns_file("spawns/2_0.ron", R"(SpawnsSpec(spots: [
    SpotSpawnSpec(id: "den", radius: 30.0, respawn_s: 45.0, monsters: [("wolf", 4, 6), ("bear", 5, 1,)]),
    (monsters: [], respawn_s: 10, radius: 5, id: "empty"),
]))");
  ASSERT_TRUE(spawns.has_value()) << spawns.error();
  // Radius comes before respawn time in the record, so the spot `empty` is 5 and then 10, although
  // its text gives `respawn_s: 10` first.
  EXPECT_EQ(*spawns,
            (SpawnsSpec{{{"den", 30.0f, 45.0f, {{"wolf", 4, 6}, {"bear", 5, 1}}}, {"empty", 5.0f, 10.0f, {}}}}));

  // An empty list is a valid file, whereas `()` is refused in the table above because `spots`
  // itself is missing.
  auto empty = parse_spawns_file("spawns/x.ron", "(spots: [])");
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->spots.empty());
}

TEST(WorldRecords, ValuesAreNotCheckedByTheReader) {
  // The reader checks form and type, not meaning: -1e30 is a finite float, so it is accepted as a
  // water level.
  auto world = parse_world_file("world.ron", "(generator: 3, water_level: -1e30, regions: [])");
  ASSERT_TRUE(world.has_value()) << world.error();
  // The empty name, the level band from 70 to 80, the wall slope of 0 and the all-zero fen each
  // fit their field's type, so the region must be read. A range check added to the reader would
  // make this test fail.
  auto region = parse_region_file("r.ron",
                                  "(id: (-1, 0), name: \"\", role: Town, open: Always, level_band: Some((70, 80)),"
                                  " waystones_every: Some(5.0), terrain: (seed: 1, base: 1, hills: 1, hill_scale: 1,"
                                  " pass: Some((height: 1, relief: 1, corridor: 1, wall_slope: 0, road_height: 1)),"
                                  " fen: Some((depth: 0, causeway: 0, island: 0))))");
  ASSERT_TRUE(region.has_value()) << region.error();
  // Numbers of zero inside `Some` must not turn the value into an absent one: presence comes from
  // `Some`, not from the contents.
  EXPECT_TRUE(region->terrain.pass.has_value());
  EXPECT_TRUE(region->terrain.fen.has_value());
}

}  // namespace
}  // namespace tw::world::testing
