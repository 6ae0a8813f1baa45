#include <gtest/gtest.h>

#include "tw/client/game/game_state.hpp"
#include "tw/client/maps/compass_words.hpp"
#include "tw/client/maps/map_view.hpp"
#include "tw/client/maps/minimap_items.hpp"

namespace tw::client::maps {
namespace {

TEST(CompassWords, DistanceAndDirection) {
  struct Row {
    float dx;
    float dz;
    const char* text;
  };
  const Row rows[] = {
      {0.0f, 2.9f, "here"},
      {0.0f, 0.0f, "here"},
      {30.0f, 40.0f, "50 m south-east"},
      {0.0f, -10.0f, "10 m north"},
      {-10.0f, 0.0f, "10 m west"},
      {3.0f, 0.0f, "3 m east"},
      {-30.0f, -40.0f, "50 m north-west"},
      {30.0f, -40.0f, "50 m north-east"},
      {-30.0f, 40.0f, "50 m south-west"},
      {10.0f, 4.0f, "11 m east"},         // 4 is not beyond 0.4 of 10.77
      {10.0f, -5.0f, "11 m north-east"},  // -5 is
      {0.0f, 4.5f, "4 m south"},          // an exact half goes to the even neighbour
      {0.0f, 5.5f, "6 m south"},
      {0.0f, -1234.5f, "1234 m north"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(compass_words(r.dx, r.dz), r.text) << r.dx << ", " << r.dz;
  }
}

const MapBounds BUILTIN{0.0f, 0.0f, 6144.0f, 2048.0f};

TEST(ZoomMapView, LimitsLeaveTheViewUnchanged) {
  EXPECT_EQ(zoom_map_view(2, 100.0f, 200.0f, 10.0f, 10.0f, +1, 800.0f, 600.0f, BUILTIN), (MapView{2, 100.0f, 200.0f}));
  EXPECT_EQ(zoom_map_view(0, 100.0f, 200.0f, 10.0f, 10.0f, -1, 800.0f, 600.0f, BUILTIN), (MapView{0, 100.0f, 200.0f}));
}

TEST(ZoomMapView, KeepsThePointUnderThePointer) {
  const float w = 800.0f, h = 600.0f;
  // From region zoom (600 / 1024 px per metre) to close zoom (600 / 250).
  const MapView v = zoom_map_view(1, 2000.0f, 1000.0f, 600.0f, 200.0f, +1, w, h, BUILTIN);
  EXPECT_EQ(v.level, 2);
  const float old_s = map_scale(1, w, h, BUILTIN);
  const float new_s = map_scale(2, w, h, BUILTIN);
  // The world point under the pointer before and after.
  const float before_x = 2000.0f + (600.0f - w / 2) / old_s;
  const float before_z = 1000.0f + (200.0f - h / 2) / old_s;
  EXPECT_NEAR(v.centre_x + (600.0f - w / 2) / new_s, before_x, 1e-3f);
  EXPECT_NEAR(v.centre_z + (200.0f - h / 2) / new_s, before_z, 1e-3f);
}

TEST(ZoomMapView, CentreIsClampedToTheMap) {
  const float w = 800.0f, h = 600.0f;
  // Zooming out to fit: the viewport spans the whole map on x (6144 m at
  // 800 / 6144 px per metre) and centres there; on z it spans 600 / s =
  // 4608 m, more than 2048, so z is centred too.
  const MapView fit = zoom_map_view(1, 100.0f, 100.0f, 0.0f, 0.0f, -1, w, h, BUILTIN);
  EXPECT_EQ(fit.level, 0);
  EXPECT_NEAR(fit.centre_x, 3072.0f, 1e-3f);
  EXPECT_EQ(fit.centre_z, 1024.0f);
  // Zooming in near the north-west corner holds the view on the map.
  const MapView close = zoom_map_view(1, 0.0f, 0.0f, 0.0f, 0.0f, +1, w, h, BUILTIN);
  EXPECT_EQ(close.level, 2);
  EXPECT_FLOAT_EQ(close.centre_x, 800.0f / 2.0f / (600.0f / 250.0f));
  EXPECT_FLOAT_EQ(close.centre_z, 600.0f / 2.0f / (600.0f / 250.0f));
}

TEST(ClampMapCentre, EachAxisOnItsOwn) {
  const MapBounds one{0.0f, 0.0f, 1024.0f, 1024.0f};
  // 1024 px wide at 1 px/m spans the region exactly: centred on x.
  EXPECT_EQ(clamp_map_centre(10.0f, 10.0f, 1.0f, 1024.0f, 512.0f, one), (MapCentre{512.0f, 256.0f}));
  EXPECT_EQ(clamp_map_centre(10.0f, 900.0f, 1.0f, 1024.0f, 512.0f, one), (MapCentre{512.0f, 768.0f}));
  EXPECT_EQ(clamp_map_centre(10.0f, 500.0f, 1.0f, 1024.0f, 512.0f, one), (MapCentre{512.0f, 500.0f}));
}

TEST(MinimapItems, ListsWhatIsWithinReach) {
  const tw::P2 player{1000.0f, 1000.0f};
  const std::vector<PartyMemberSeen> party = {
      {EntityId{7}, tw::P2{1000.0f, 1000.0f}},  // the own hero: never a member mark
      {EntityId{8}, tw::P2{1125.0f, 875.0f}},   // on the edge of the square
      {EntityId{9}, tw::P2{1125.5f, 1000.0f}},  // just outside
      {EntityId{10}, std::nullopt},             // not in the entity table
      {EntityId{11}, tw::P2{900.0f, 1100.0f}},
  };
  std::vector<MapPoi> pois(3);
  pois[0].pos = tw::P2{1000.0f, 1200.0f};
  pois[1].pos = tw::P2{1050.0f, 950.0f};
  pois[2].pos = tw::P2{875.0f, 1125.0f};
  MinimapInputs in{player, EntityId{7}, party, tw::P2{1010.0f, 990.0f}};
  const std::vector<MinimapItem> items = nearby_minimap_entities(in, pois);
  const std::vector<MinimapItem> want = {
      MinimapMe{},
      MinimapMember{EntityId{8}, 1125.0f, 875.0f},
      MinimapMember{EntityId{11}, 900.0f, 1100.0f},
      MinimapPoi{1},
      MinimapPoi{2},
      MinimapFallenPack{1010.0f, 990.0f},
  };
  EXPECT_EQ(items, want);
  EXPECT_EQ(party_positions(items), (std::vector<tw::P2>{{1125.0f, 875.0f}, {900.0f, 1100.0f}}));

  // Far from everything, without a party or pack: the player alone.
  MinimapInputs alone{tw::P2{0.0f, 0.0f}, std::nullopt, {}, tw::P2{500.0f, 0.0f}};
  EXPECT_EQ(nearby_minimap_entities(alone, pois), (std::vector<MinimapItem>{MinimapMe{}}));
}

TEST(MinimapItems, ReadFromTheGameState) {
  tw::client::GameState gs;
  gs.own_id = EntityId{7};
  gs.own_pos = tw::P2{1000.0f, 1000.0f};
  const auto member = [](std::uint64_t id) {
    tw::protocol::PartyMember m;
    m.id = EntityId{id};
    return m;
  };
  // The own hero, one member in reach, one out of the entity table, one far off.
  gs.own_stats.party = {member(7), member(8), member(9), member(10)};
  const auto place = [&](std::uint64_t id, tw::P2 pos) {
    tw::protocol::EntityInfo info;
    info.id = EntityId{id};
    tw::client::EntityEntry e = tw::client::new_entity_entry(info);
    e.state.pos = pos;
    gs.entities.emplace(EntityId{id}, e);
  };
  place(7, tw::P2{0.0f, 0.0f});  // the table's own entry is never a member mark
  place(8, tw::P2{1100.0f, 900.0f});
  place(10, tw::P2{1200.0f, 1000.0f});
  std::vector<MapPoi> pois(2);
  pois[0].pos = tw::P2{1000.0f, 1126.0f};
  pois[1].pos = tw::P2{1000.0f, 1125.0f};

  const std::vector<MinimapItem> want_without_pack = {MinimapMe{}, MinimapMember{EntityId{8}, 1100.0f, 900.0f},
                                                      MinimapPoi{1}};
  EXPECT_EQ(nearby_minimap_entities(gs, pois), want_without_pack);

  gs.pack_spot = tw::P2{990.0f, 1010.0f};  // where the own hero fell
  std::vector<MinimapItem> want = want_without_pack;
  want.emplace_back(MinimapFallenPack{990.0f, 1010.0f});
  EXPECT_EQ(nearby_minimap_entities(gs, pois), want);
}

}  // namespace
}  // namespace tw::client::maps
