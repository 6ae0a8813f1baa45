/*
 * Compares the list of map marks made from a set of regions and the server's region states with
 * lists written out by hand, order included. Town marks come first in the built-in world, followed
 * by each hunting region's drop points and then its hunting grounds. The tests vary the states,
 * the level band and the number of towns, and a last table pins the icon keys of each kind of
 * mark.
 */
#include <gtest/gtest.h>

#include <vector>

#include "map_fixtures.hpp"
#include "tw/client/maps/region_marks.hpp"

namespace tw::client::maps {
namespace {

struct MarkRow {
  PoiKind kind;
  const char* label;
  float x;
  float z;
  std::uint8_t closed;
};

// Compares index by index, so the order of the marks is part of the contract. The size check comes
// first because the loop indexes both lists; when it fails, only this helper returns and the
// calling test goes on.
void expect_marks(const std::vector<MapPoi>& got, const std::vector<MarkRow>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(want[i].label);
    EXPECT_EQ(got[i].kind, want[i].kind);
    EXPECT_EQ(got[i].label, want[i].label);
    EXPECT_EQ(got[i].pos, (tw::P2{want[i].x, want[i].z}));
    EXPECT_EQ(got[i].closed, want[i].closed);
  }
}

// Shared by two tests as the start of their expected lists, which copy it before appending. A
// change to the built-in town's marks therefore has to be made here once.
const std::vector<MarkRow> TOWN = {
    {PoiKind::TownSquare, "Hearthwick town square", 512.0f, 512.0f, 0},
    {PoiKind::Shrine, "Shrine (respawn, Scroll of Escape arrival)", 512.0f, 440.0f, 0},
    {PoiKind::Gatekeeper, "Gatekeeper (drops into the hunting lands)", 560.0f, 512.0f, 0},
    {PoiKind::Warehouse, "Warehouse", 470.0f, 464.0f, 0},
    {PoiKind::Smith, "Smith (repair, enchant)", 554.0f, 560.0f, 0},
    {PoiKind::Grocer, "Grocer (potions, Worn gear)", 470.0f, 560.0f, 0},
    {PoiKind::NoticeBoard, "Crier Edda's notice board", 474.0f, 508.5f, 0},
};

TEST(RegionMarks, BuiltinWorldWithoutServerStates) {
  const tw::world::World w = tw::world::builtin_world();
  std::vector<MarkRow> want = TOWN;
  const std::vector<MarkRow> hunting = {
      // Greenmarch, levels 1-7: ((1 + 7) / 2) * 24 + 16 crowns.
      {PoiKind::DropPoint, "Greenmarch Crossing: drop point, 112 crowns, open", 4256.0f, 512.0f, 0},
      {PoiKind::DropPoint, "Mossy Waystone: drop point, 112 crowns, open", 4656.0f, 780.0f, 0},
      {PoiKind::HuntingGround, "Wolf Hollow: hunting, levels 1-7", 4426.0f, 330.0f, 0},
      {PoiKind::HuntingGround, "Boar Thicket: hunting, levels 1-7", 4516.0f, 700.0f, 0},
      {PoiKind::HuntingGround, "Pup Meadow: hunting, levels 1-7", 4396.0f, 650.0f, 0},
      {PoiKind::HuntingGround, "Kobold Diggings: hunting, levels 1-7", 4816.0f, 360.0f, 0},
      {PoiKind::HuntingGround, "Kobold Camp: hunting, levels 1-7", 4876.0f, 720.0f, 0},
      // Ashen Fells, levels 6-12.
      {PoiKind::DropPoint, "Old Cairn: drop point, 232 crowns, open", 5440.0f, 512.0f, 0},
      {PoiKind::HuntingGround, "Shaman Circle: hunting, levels 6-12", 5420.0f, 260.0f, 0},
      {PoiKind::HuntingGround, "Bone Field: hunting, levels 6-12", 5740.0f, 300.0f, 0},
      {PoiKind::HuntingGround, "Bear Ridge: hunting, levels 6-12", 5820.0f, 740.0f, 0},
      {PoiKind::HuntingGround, "Deep Diggings: hunting, levels 6-12", 5440.0f, 760.0f, 0},
      {PoiKind::HuntingGround, "Grave Road: hunting, levels 6-12", 5940.0f, 480.0f, 0},
      // Thornwood and Duskmire wait for the server: sealed, no marks.
  };
  want.insert(want.end(), hunting.begin(), hunting.end());
  // With no server states at all, each region falls back to a default: Greenmarch and Ashen Fells
  // count as open, while the two regions named above give no marks.
  expect_marks(region_marks(w.regions, {}), want);
}

TEST(RegionMarks, QuietAndOpenedRegions) {
  const tw::world::World w = tw::world::builtin_world();
  // Entries are matched to regions by their first two numbers, the grid position. Sealed removes
  // Greenmarch's marks altogether. Quiet keeps Ashen Fells on the map but closes its drop point,
  // whose label then shows no fee, while its hunting grounds stay unclosed. Open brings in
  // Thornwood, which is absent without an entry. Duskmire has no entry here and stays hidden.
  const std::vector<RegionStateEntry> states = {
      {0, 0, RegionState::Quiet},   // a quiet town keeps its marks
      {4, 0, RegionState::Sealed},  // Greenmarch closed by the server
      {5, 0, RegionState::Quiet},
      {4, 1, RegionState::Open},
  };
  std::vector<MarkRow> want = TOWN;
  const std::vector<MarkRow> rest = {
      {PoiKind::DropPoint, "Old Cairn: drop point, closed while the region is Quiet", 5440.0f, 512.0f, 1},
      {PoiKind::HuntingGround, "Shaman Circle: hunting, levels 6-12", 5420.0f, 260.0f, 0},
      {PoiKind::HuntingGround, "Bone Field: hunting, levels 6-12", 5740.0f, 300.0f, 0},
      {PoiKind::HuntingGround, "Bear Ridge: hunting, levels 6-12", 5820.0f, 740.0f, 0},
      {PoiKind::HuntingGround, "Deep Diggings: hunting, levels 6-12", 5440.0f, 760.0f, 0},
      {PoiKind::HuntingGround, "Grave Road: hunting, levels 6-12", 5940.0f, 480.0f, 0},
      // Thornwood, levels 10-16: 13 * 24 + 16 crowns.
      {PoiKind::DropPoint, "Thorn Glade: drop point, 328 crowns, open", 4608.0f, 1324.0f, 0},
      {PoiKind::HuntingGround, "Raider Camp: hunting, levels 10-16", 4396.0f, 1624.0f, 0},
      {PoiKind::HuntingGround, "Old Bear Den: hunting, levels 10-16", 4816.0f, 1584.0f, 0},
      {PoiKind::HuntingGround, "Grey Pack: hunting, levels 10-16", 4596.0f, 1844.0f, 0},
      {PoiKind::HuntingGround, "Sunken Crypt: hunting, levels 10-16", 4316.0f, 1324.0f, 0},
  };
  want.insert(want.end(), rest.begin(), rest.end());
  expect_marks(region_marks(w.regions, states), want);
}

TEST(RegionMarks, HuntingRegionWithoutLevelBand) {
  // The region has no level band set, so the labels fall back to levels 1-20. The fee uses
  // whole-number division: (1 + 20) / 2 is 10, and 10 * 24 + 16 gives 256 crowns.
  tw::world::Region r = testing::flat_region(2, 3, "Wilds");
  r.role = tw::world::RegionRole::Hunting;
  r.intersections.push_back({"w", "Wild Ford", tw::P2{2100.0f, 3100.0f}});
  r.spots.push_back(tw::world::Spot{"s", "Wild Spot", {}, tw::P2{2200.0f, 3200.0f}});
  const std::vector<tw::world::Region> regions = {r};
  expect_marks(region_marks(regions, {}),
               {
                   {PoiKind::DropPoint, "Wild Ford: drop point, 256 crowns, open", 2100.0f, 3100.0f, 0},
                   {PoiKind::HuntingGround, "Wild Spot: hunting, levels 1-20", 2200.0f, 3200.0f, 0},
               });
  // The largest 8-bit levels add up to 510 and cost 6136 crowns, so neither the sum nor the fee
  // may be cut down to a byte.
  EXPECT_EQ(drop_point_fee(255, 255), 255u * 24u + 16u);
}

TEST(RegionMarks, NoticeBoardOnlyInTheTownThatHoldsIt) {
  // Two towns: the second one's square is far from the board's fixed point.
  tw::world::World w = tw::world::builtin_world();
  tw::world::Region far_town = testing::flat_region(-3, 0, "Farstead");
  // The town data is copied, so renaming Farstead leaves Hearthwick's name alone, as the label at
  // index 6 confirms.
  far_town.town = w.regions[0].town;
  far_town.town->name = "Farstead";
  const std::vector<tw::world::Region> regions = {far_town, w.regions[0]};
  const std::vector<MapPoi> marks = region_marks(regions, {});
  // Farstead gives six marks and Hearthwick seven. Index 5, the Grocer, is the last of Farstead's
  // because the board is left out there, and the board then closes the whole list at index 12.
  ASSERT_EQ(marks.size(), 13u);
  EXPECT_EQ(marks[0].label, "Farstead town square");
  EXPECT_EQ(marks[5].kind, PoiKind::Grocer);
  EXPECT_EQ(marks[6].label, "Hearthwick town square");
  EXPECT_EQ(marks[12].kind, PoiKind::NoticeBoard);
}

TEST(RegionMarks, IconKeysWithFallbacks) {
  struct Row {
    PoiKind kind;
    const char* icon;
    const char* fallback;
  };
  // One row for each kind that appears in the expected lists above. A new kind needs a row here,
  // with both its own icon and the one to fall back on.
  const Row rows[] = {
      {PoiKind::TownSquare, "poi_square", "coin_gold"},
      {PoiKind::Shrine, "poi_shrine", "resurrect"},
      {PoiKind::Gatekeeper, "poi_gatekeeper", "scroll"},
      {PoiKind::Warehouse, "poi_warehouse", "material_pouch"},
      {PoiKind::Smith, "poi_smith", "marker_workshop_anvil"},
      {PoiKind::Grocer, "poi_grocer", "potion_hp"},
      {PoiKind::NoticeBoard, "poi_notice_board", "marker_sell_scale"},
      {PoiKind::DropPoint, "poi_waystone", "crystal"},
      {PoiKind::HuntingGround, "poi_spot", "weapon"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(poi_icon_key(r.kind), r.icon);
    EXPECT_EQ(poi_fallback_icon_key(r.kind), r.fallback);
  }
}

}  // namespace
}  // namespace tw::client::maps
