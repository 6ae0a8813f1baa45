// Validation of region files, spawn files and the built world: every rule
// with its exact message, in order.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "tw/world/builtin_world.hpp"
#include "tw/world/number_text.hpp"
#include "tw/world/validate.hpp"

namespace tw::world {
namespace {

// A town (0, 0) whose road runs east into a hunting region (1, 0).
std::vector<RegionFileEntry> valid_world() {
  // This world must pass every rule, since each case below edits a fresh copy of it and expects
  // only the messages its edit causes.
  RegionSpec town;
  town.id = {0, 0};
  town.name = "Hearthwick";
  town.role = RegionRole::Town;
  town.open = Always{};
  town.roads.push_back(RoadSpec{6.0f, 0.0f, {P2{662.0f, 512.0f}, P2{1024.0f, 512.0f}}});
  TownSpec t;
  t.name = "Hearthwick";
  t.height = 4.0f;
  t.walls = {P2{362.0f, 362.0f}, P2{662.0f, 662.0f}};
  t.gates = {P2{662.0f, 512.0f}};
  t.square = {P2{472.0f, 472.0f}, P2{552.0f, 552.0f}};
  t.shrine = P2{512.0f, 440.0f};
  t.gatekeeper = P2{560.0f, 512.0f};
  t.grocer = P2{470.0f, 560.0f};
  t.smith = P2{554.0f, 560.0f};
  t.warehouse = P2{470.0f, 464.0f};
  t.guards = {P2{664.0f, 500.0f}};
  town.town = t;

  RegionSpec hunt;
  hunt.id = {1, 0};
  hunt.name = "Greenmarch";
  hunt.role = RegionRole::Hunting;
  hunt.level_band = std::make_pair(std::uint8_t{1}, std::uint8_t{7});
  hunt.open = Always{};
  // Begins where the town's road ends: local (0, 512) here is world (1024, 512), the same point as
  // local (1024, 512) in the town. If the two ends drift apart, both files get a message.
  hunt.roads.push_back(RoadSpec{6.0f, 0.0f, {P2{0.0f, 512.0f}, P2{600.0f, 512.0f}}});
  hunt.intersections.push_back(IntersectionSpec{"x1", "Crossing", P2{300.0f, 512.0f}});
  // Lies 300 m from the nearest border and 512 - 300 = 212 m from x1, inside the allowed 150 to
  // 300 m.
  hunt.spots.push_back(SpotSpec{"s1", "Wolf Hollow", P2{300.0f, 300.0f}, false});
  return {RegionFileEntry{"0_0.ron", town}, RegionFileEntry{"1_0.ron", hunt}};
}

using Msgs = std::vector<std::string>;

struct Case {
  const char* what;
  std::function<void(std::vector<RegionFileEntry>&)> change;
  // The complete list in order; empty means the changed world must still pass.
  Msgs expected;
};

TEST(ValidateWorld, ValidWorldHasNoMessages) { EXPECT_EQ(validate_world(valid_world()), Msgs{}); }

TEST(ValidateWorld, EachRuleWithItsMessage) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<Case> cases = {
      {"1 duplicate id",
       [](auto& w) {
         // The copy keeps id (1, 0). Its intersection and spot are dropped below so that x1 and s1
         // are not also reported as used twice.
         w.push_back(w[1]);
         w.back().file = "x/1_0.ron";
         w.back().spec.intersections.clear();
         w.back().spec.spots.clear();
         w.back().spec.roads.clear();
         // A Hunting region without intersections would add a message of its own; a Road region
         // needs none.
         w.back().spec.role = RegionRole::Road;
       },
       {"x/1_0.ron: region id (1, 0) already used by 1_0.ron"}},
      {"2 file name", [](auto& w) { w[0].file = "town.ron"; }, {"town.ron: file name must be 0_0.ron for id (0, 0)"}},
      {"2 negative id",
       [](auto& w) {
         // At (-2, 5) the region is no longer the town's neighbour, so neither road may reach an
         // edge: the town's road now stops at x = 1000, and the new one starts at x = 100 and
         // still runs through the intersection at x = 300.
         w[1].spec.id = {-2, 5};
         w[1].spec.roads.clear();
         w[0].spec.roads[0].points.back() = P2{1000.0f, 512.0f};
         w[1].spec.roads.push_back(RoadSpec{6.0f, 0.0f, {P2{100.0f, 512.0f}, P2{600.0f, 512.0f}}});
       },
       {"1_0.ron: file name must be -2_5.ron for id (-2, 5)"}},
      {"3 id twice", [](auto& w) { w[1].spec.spots[0].id = "x1"; }, {"1_0.ron: id \"x1\" is used twice in the world"}},
      {"4 landmark",
       [nan](auto& w) {
         w[0].spec.landmarks.push_back(LandmarkSpec{"well", P2{500.0f, 500.0f}, 0.0f, {3.0f, 2.0f, 3.0f}, true});
         // Breaks two conditions, a NaN coordinate and a zero size, yet gives a single message. It
         // is #1 because landmarks are counted from 0.
         w[0].spec.landmarks.push_back(LandmarkSpec{"rock", P2{400.5f, nan}, 0.25f, {2.0f, 3.0f, 0.0f}, false});
       },
       {"0_0.ron: landmark #1 (rock) at (400.5, NaN): yaw, position and size must be finite and sizes > 0 (yaw 0.25, "
        "size [2.0, 3.0, 0.0])"}},
      {"5a town without block",
       [](auto& w) {
         w[0].spec.town.reset();
         // The town has no intersection, so the nearest distance stays at the largest float and is
         // printed in full. The missing block hides the message that a Town may not have spots.
         w[0].spec.spots.push_back(SpotSpec{"t1", "T", P2{300.0f, 300.0f}, false});
       },
       {"0_0.ron: role Town needs a `town` block",
        "0_0.ron: spot \"t1\" is 340282346638528859811704183484516925440 m from the nearest intersection; needs "
        "150..=300 m"}},
      {"5b town spots",
       [](auto& w) {
         w[0].spec.spots.push_back(SpotSpec{"t1", "T", P2{300.0f, 250.0f}, false});
       },
       {"0_0.ron: role Town may not have monster spots",
        "0_0.ron: spot \"t1\" is 340282346638528859811704183484516925440 m from the nearest intersection; needs "
        "150..=300 m"}},
      {"5b road spots",
       [](auto& w) {
         w[1].spec.role = RegionRole::Road;
         w[1].spec.level_band.reset();
       },
       {"1_0.ron: role Road may not have monster spots"}},
      {"5c hunting band",
       [](auto& w) {
         w[1].spec.level_band.reset();
         // The missing band hides the message about having no intersection; the distance check of
         // s1 still runs and finds nothing near.
         w[1].spec.intersections.clear();
       },
       {"1_0.ron: role Hunting needs a `level_band`",
        "1_0.ron: spot \"s1\" is 340282346638528859811704183484516925440 m from the nearest intersection; needs "
        "150..=300 m"}},
      {"5d hunting intersection",
       [](auto& w) {
         w[1].spec.intersections.clear();
         w[1].spec.spots.clear();
       },
       {"1_0.ron: a hunting region needs at least one intersection"}},
      {"6 town block elsewhere",
       [](auto& w) { w[1].spec.town = w[0].spec.town; },
       {"1_0.ron: only a Town region may have a `town` block"}},
      {"7 level band 0",
       [](auto& w) { w[1].spec.level_band = std::make_pair(std::uint8_t{0}, std::uint8_t{5}); },
       {"1_0.ron: level_band (0, 5) must satisfy 1 <= lo <= hi <= 60"}},
      {"7 level band reversed",
       [](auto& w) { w[1].spec.level_band = std::make_pair(std::uint8_t{6}, std::uint8_t{5}); },
       {"1_0.ron: level_band (6, 5) must satisfy 1 <= lo <= hi <= 60"}},
      {"7 level band 61",
       [](auto& w) { w[1].spec.level_band = std::make_pair(std::uint8_t{1}, std::uint8_t{61}); },
       {"1_0.ron: level_band (1, 61) must satisfy 1 <= lo <= hi <= 60"}},
      {"7 level band 1..60 passes",
       [](auto& w) { w[1].spec.level_band = std::make_pair(std::uint8_t{1}, std::uint8_t{60}); },
       {}},
      {"8a/8b pass",
       [](auto& w) {
         w[1].spec.roads[0].width = 8.0f;
         // Half of the 8 m road plus 4 m makes 8 m the smallest corridor, so 7.5 fails. A wall
         // slope of exactly 1 fails too, because it must exceed the limit.
         w[1].spec.terrain.pass = PassSpec{70.0f, 25.0f, 7.5f, 1.0f, 12.0f};
       },
       {"1_0.ron: pass.wall_slope 1 must exceed MAX_SLOPE 1",
        "1_0.ron: pass.corridor 7.5 must be at least road half-width + 4 m"}},
      {"8 pass at the limits",
       [](auto& w) {
         w[1].spec.roads[0].width = 8.0f;
         w[1].spec.terrain.pass = PassSpec{70.0f, 25.0f, 8.0f, 1.0001f, 12.0f};
       },
       {}},
      {"9 fen",
       [](auto& w) {
         w[1].spec.terrain.pass = PassSpec{70.0f, 25.0f, 14.0f, 1.6f, 12.0f};
         // Depth 1.2 equals its limit and fails, as it must be greater. The causeway needs 3 + 2 =
         // 5 m, so 4.9 fails, while island 16 is just enough, though the shared message names it
         // too.
         w[1].spec.terrain.fen = FenSpec{1.2f, 4.9f, 16.0f};
       },
       {"1_0.ron: terrain may set `pass` or `fen`, not both",
        "1_0.ron: fen.depth 1.2 must exceed FORD_DEPTH_M + 0.5 m (1.2 m) so the water cannot be waded",
        "1_0.ron: fen.causeway 4.9 must be >= road half-width + 2 m and fen.island 16 >= 16 m"}},
      {"9 fen not a number",
       [nan](auto& w) {
         // Comparisons with NaN are false, so a rule that only looked for depth <= 1.2 would let
         // this through. Causeway 5 is at its limit and passes; the island causes the second
         // message.
         w[1].spec.terrain.fen = FenSpec{nan, 5.0f, nan};
       },
       {"1_0.ron: fen.depth NaN must exceed FORD_DEPTH_M + 0.5 m (1.2 m) so the water cannot be waded",
        "1_0.ron: fen.causeway 5 must be >= road half-width + 2 m and fen.island NaN >= 16 m"}},
      {"10a/10b roads",
       [](auto& w) {
         w[1].spec.roads.push_back(RoadSpec{3.9f, 0.0f, {P2{100.0f, 100.0f}, P2{200.0f, 100.0f}}});
         w[1].spec.roads.push_back(RoadSpec{4.0f, 0.0f, {P2{1024.5f, -3.0f}}});
         // The first point of a road counts as an end as well as the last. Local x = 1024 in
         // region (1, 0) is world x = 2048, where this world has no region (2, 0).
         w[1].spec.roads.push_back(RoadSpec{4.0f, 0.0f, {P2{1024.0f, 600.0f}, P2{900.0f, 600.0f}}});
       },
       {"1_0.ron: road #1 needs >= 2 points and width >= 4 m", "1_0.ron: road #2 needs >= 2 points and width >= 4 m",
        "1_0.ron: road #2 point (1024.5, -3.0) lies outside the region (0..1024)",
        "1_0.ron: road ends on the outer river at world P2 { x: 2048.0, z: 600.0 } (no region beyond)"}},
      {"10c corner",
       [](auto& w) {
         w[1].spec.roads.push_back(RoadSpec{4.0f, 0.0f, {P2{1024.0f, 100.0f}, P2{900.0f, 600.0f}}});
         // An x of 1023.995 still counts as on the edge, and 99.9 m is too near the corner. The
         // expected text goes through p2_text because the world x is a rounded float sum.
         w[1].spec.roads.push_back(RoadSpec{4.0f, 0.0f, {P2{800.0f, 600.0f}, P2{1023.995f, 99.9f}}});
       },
       {"1_0.ron: road #2 crosses the river at (1023.995, 99.9), closer than 100 m to a corner",
        "1_0.ron: road ends on the outer river at world P2 { x: 2048.0, z: 100.0 } (no region beyond)",
        "1_0.ron: road ends on the outer river at world " + p2_text(P2{1023.995f + 1024.0f, 99.9f}) +
            " (no region beyond)"}},
      {"11 fords",
       [](auto& w) {
         // Only the first passes: the second is 3 m off the edge, the third 99 m and the fourth 50
         // m from a corner.
         w[1].spec.fords = {P2{0.0f, 512.0f}, P2{3.0f, 512.0f}, P2{1024.0f, 99.0f}, P2{50.0f, 1024.0f}};
       },
       {"1_0.ron: ford (3.0, 512.0) must lie on an edge and >= 100 m from a corner",
        "1_0.ron: ford (1024.0, 99.0) must lie on an edge and >= 100 m from a corner",
        "1_0.ron: ford (50.0, 1024.0) must lie on an edge and >= 100 m from a corner"}},
      {"12 intersections",
       [](auto& w) {
         // The road runs along z = 512 with a half-width of 3 m: 5 m from its centre line still
         // counts as on it, 5.01 m does not.
         w[1].spec.intersections.push_back(IntersectionSpec{"x2", "On", P2{400.0f, 517.0f}});
         w[1].spec.intersections.push_back(IntersectionSpec{"x3", "Off", P2{400.0f, 517.01f}});
         w[1].spec.intersections.push_back(IntersectionSpec{"x4", "Far", P2{700.0f, 600.0f}});
       },
       {"1_0.ron: intersection \"x3\" at (400.0, 517.01) is not on a road",
        "1_0.ron: intersection \"x4\" at (700.0, 600.0) is not on a road"}},
      {"13a border",
       [](auto& w) {
         // The check uses the exact 199.6 m and only the message rounds it, which is why it reads
         // 200 m and still fails.
         w[1].spec.spots[0].center = P2{199.6f, 400.0f};
         w[1].spec.spots.push_back(SpotSpec{"s2", "B", P2{200.0f, 700.0f}, false});
       },
       {"1_0.ron: spot \"s1\" centre is 200 m from a border; needs >= 200 m"}},
      {"13b intersection distance",
       [](auto& w) {
         // 149.5 m is too near but prints as 150, and the 300.5 m of s2 is too far but prints as
         // 300, since halves round to even. s3 is at exactly 300 m and passes.
         w[1].spec.spots[0].center = P2{300.0f, 362.5f};
         w[1].spec.spots.push_back(SpotSpec{"s2", "B", P2{300.0f, 812.5f}, false});
         w[1].spec.spots.push_back(SpotSpec{"s3", "C", P2{300.0f, 812.0f}, false});
       },
       {"1_0.ron: spot \"s1\" is 150 m from the nearest intersection; needs 150..=300 m",
        "1_0.ron: spot \"s2\" is 300 m from the nearest intersection; needs 150..=300 m"}},
      {"14 town",
       [](auto& w) {
         TownSpec& t = *w[0].spec.town;
         t.walls.first = P2{79.0f, 362.0f};
         t.shrine = P2{662.0f, 440.0f};
         t.smith = P2{554.0f, 700.0f};
         // Gates 0.5 m and 0.8 m off the wall line pass, and 1 m fails. The last is only 0.5 m off
         // the east line but sits at the corner with z = 662, and fails.
         t.gates = {P2{662.5f, 512.0f}, P2{663.0f, 512.0f}, P2{500.0f, 361.2f}, P2{662.5f, 662.0f}};
       },
       {"0_0.ron: town walls must stay >= 80 m from the borders",
        "0_0.ron: town shrine (662.0, 440.0) must be inside the walls",
        "0_0.ron: town smith (554.0, 700.0) must be inside the walls",
        "0_0.ron: town gate (663.0, 512.0) must lie on the wall line",
        "0_0.ron: town gate (662.5, 662.0) must lie on the wall line"}},
      {"second pass: neighbour does not continue",
       [](auto& w) {
         // This is 8 m from the town's road end at z = 512, so each file reports its own end. At x
         // = 300 the tilted road passes z = 516, so x1, 4 m away, is still on it.
         w[1].spec.roads[0].points.front() = P2{0.0f, 520.0f};
       },
       {"0_0.ron: road ends on the border at world P2 { x: 1024.0, z: 512.0 } but region RegionId { x: 1, z: 0 } "
        "does not continue it from there",
        "1_0.ron: road ends on the border at world P2 { x: 1024.0, z: 520.0 } but region RegionId { x: 0, z: 0 } "
        "does not continue it from there"}},
      {"second pass: within 2 m matches",
       [](auto& w) {
         w[1].spec.roads[0].points.front() = P2{0.0f, 513.9f};
       },
       {}},
      {"third pass: home",
       [](auto& w) {
         // Refused although it names a real Town, because a Town may not set a home at all.
         w[0].spec.home = std::make_pair(std::int16_t{0}, std::int16_t{0});
         w[1].spec.home = std::make_pair(std::int16_t{0}, std::int16_t{-1});
       },
       {"0_0.ron: a Town region wakes at its own shrine; remove `home`",
        "1_0.ron: home (0, -1) is not a Town region of this world"}},
      {"third pass: good home", [](auto& w) { w[1].spec.home = std::make_pair(std::int16_t{0}, std::int16_t{0}); }, {}},
  };
  for (const Case& c : cases) {
    // Built anew for each case, so no edit carries over into the next.
    std::vector<RegionFileEntry> w = valid_world();
    c.change(w);
    const Msgs got = validate_world(w);
    EXPECT_EQ(got, c.expected) << c.what;
  }
}

TEST(ValidateWorld, SameIdThreeTimesNamesThePreviousHolder) {
  std::vector<RegionFileEntry> w = valid_world();
  RegionFileEntry extra = w[0];
  extra.spec.roads.clear();
  extra.spec.town->gates.clear();
  RegionFileEntry a = extra;
  a.file = "a/0_0.ron";
  RegionFileEntry b = extra;
  b.file = "b/0_0.ron";
  w.push_back(a);
  w.push_back(b);
  const Msgs got = validate_world(w);
  // Stops the test before got[0] and got[1] are read from a shorter list. Messages after these two
  // are not pinned.
  ASSERT_GE(got.size(), 2u);
  EXPECT_EQ(got[0], "a/0_0.ron: region id (0, 0) already used by 0_0.ron");
  // Names a/0_0.ron, not 0_0.ron: the holder reported is the latest earlier file with the id.
  EXPECT_EQ(got[1], "b/0_0.ron: region id (0, 0) already used by a/0_0.ron");
}

TEST(ValidateSpawns, EachRuleWithItsMessage) {
  const std::vector<RegionFileEntry> w = valid_world();
  auto spot = [](std::string id, float radius, float respawn, std::vector<MonsterEntry> m) {
    return SpotSpawnSpec{std::move(id), radius, respawn, std::move(m)};
  };
  // Kinds match by exact case: "Wolf" is refused though "wolf" is listed. A new kind must be added
  // here at the place where the message prints it.
  const std::string kinds =
      "[\"wolf\", \"boar\", \"kobold\", \"goblin_shaman\", \"skeleton\", \"bear\", \"orc_raider\", \"dire_wolf\", "
      "\"troll\", \"wraith\", \"kobold_scout\", \"bog_croaker\", \"sporeling\", \"goblin_archer\", \"poacher\", "
      "\"brigand\", \"goblin_warlord\", \"cultist\", \"lantern_drowned\", \"spore_hulk\", \"fen_matron\", "
      "\"tide_drowned\", \"barrow_knight\", \"lich_acolyte\", \"stone_sentinel\", \"lake_serpent\"]";
  struct SCase {
    const char* what;
    // Entry i belongs to region file i: 0 is the town, 1 the hunting region. nullopt stands for an
    // absent file, unlike an empty SpawnsSpec, which exists but lists nothing.
    std::vector<std::optional<SpawnsSpec>> spawns;
    Msgs expected;
  };
  // An absent file matters only where the region has spots, so the town's nullopt is silent. The
  // numbers after a kind are level and count. The second s1 entry is still checked in full after
  // being called a repeat. In the reach case 300 - 150.5 = 149.5 m is too little but prints as
  // 150, while 4 + 4 monsters just meet the minimum of 8. A list shorter than the regions gives no
  // message for the rest.
  const std::vector<SCase> cases = {
      {"valid", {std::nullopt, SpawnsSpec{{spot("s1", 30.0f, 30.0f, {{"wolf", 2, 8}})}}}, {}},
      {"missing file", {std::nullopt, std::nullopt}, {"spawns/1_0.ron: missing; regions/1_0.ron has 1 spot(s)"}},
      {"empty file", {std::nullopt, SpawnsSpec{}}, {"spawns/1_0.ron: spot \"s1\" has no spawns"}},
      {"twice, unknown spot, bad numbers",
       {std::nullopt,
        SpawnsSpec{{spot("s1", 30.0f, 30.0f, {{"wolf", 2, 20}}), spot("s1", 0.0f, 0.0f, {{"Wolf", 9, 21}}),
                    spot("zz", 160.0f, 5.0f, {{"boar", 3, 7}})}}},
       {"spawns/1_0.ron: spot \"s1\" is listed twice", "spawns/1_0.ron: spot \"s1\" needs respawn_s > 0",
        "spawns/1_0.ron: spot \"s1\" needs a finite radius > 0",
        "spawns/1_0.ron: spot \"s1\" has 21 monsters; needs 8..=20",
        "spawns/1_0.ron: spot \"s1\": unknown monster kind \"Wolf\" (known: " + kinds + ")",
        "spawns/1_0.ron: spot \"s1\": Wolf level 9 is outside the region band 1..=7",
        "spawns/1_0.ron: spot \"zz\" is not a spot of regions/1_0.ron",
        "spawns/1_0.ron: spot \"zz\" has 7 monsters; needs 8..=20"}},
      {"reach",
       {std::nullopt, SpawnsSpec{{spot("s1", 150.5f, 30.0f, {{"wolf", 1, 4}, {"boar", 7, 4}})}}},
       {"spawns/1_0.ron: spot \"s1\" reaches 150 m from a border (radius 150.5); monsters need >= 150 m"}},
      {"town has spawns for nothing",
       {SpawnsSpec{{spot("q", 10.0f, 10.0f, {{"troll", 30, 8}})}},
        SpawnsSpec{{spot("s1", 30.0f, 30.0f, {{"wolf", 2, 8}})}}},
       {"spawns/0_0.ron: spot \"q\" is not a spot of regions/0_0.ron"}},
      {"shorter list", {std::nullopt}, {}},
  };
  for (const SCase& c : cases) EXPECT_EQ(validate_spawns(w, c.spawns), c.expected) << c.what;
}

TEST(ValidatePlacement, PointsThatCannotBeStoodOn) {
  World w = builtin_world();
  EXPECT_EQ(validate_placement(w), Msgs{});
  w.regions[0].town->guards.push_back(P2{512.0f, 430.0f});  // inside the shrine
  w.regions[0].town->smith = P2{512.0f, 512.0f};            // inside the well
  // The indices depend on the order of builtin_world: 4 is Greenmarch and 5 is Ashen Fells, as the
  // expected messages show.
  w.regions[4].intersections[1].pos = P2{-5.0f, 0.0f};
  w.regions[5].spots[2].center = P2{3000.0f, 1500.0f};
  // Messages follow the order of the checks, not of the edits: the smith comes before the guard
  // though the guard was changed first.
  EXPECT_EQ(validate_placement(w), (Msgs{"Hearthwick: town smith at P2 { x: 512.0, z: 512.0 } is not walkable",
                                         "Hearthwick: town guard at P2 { x: 512.0, z: 430.0 } is not walkable",
                                         "Greenmarch: intersection \"h1_south\" is not on walkable ground",
                                         "Ashen Fells: spot \"h2_bears\" centre is not walkable"}));
}

TEST(ValidateMessages, JoinedWithLineFeeds) {
  // Line feeds go only between messages, so none leads or trails.
  EXPECT_EQ(join_messages({}), "");
  EXPECT_EQ(join_messages({"a"}), "a");
  EXPECT_EQ(join_messages({"a", "b", "c"}), "a\nb\nc");
}

}  // namespace
}  // namespace tw::world
