// The world map window and the minimap: the view rule and its input, the
// marks' placement, the footer, the map images, and both maps running in a
// headless application over a small world.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../maps/map_fixtures.hpp"
#include "hud_fixture.hpp"
#include "tw/client/hud/hud_windows.hpp"
#include "tw/client/hud/map_image_store.hpp"
#include "tw/client/hud/minimap.hpp"
#include "tw/client/hud/world_map.hpp"
#include "tw/client/maps/map_view.hpp"
#include "tw/client/ui/motion/motion.hpp"

namespace tw::client::hud {
namespace {

namespace eui = engine::ui;
using engine::Entity;
using engine::sys;
using maps::testing::flat_region;
using maps::testing::world_of;

const maps::MapBounds ONE_REGION{0.0f, 0.0f, 1024.0f, 1024.0f};
const maps::MapBounds WIDE{0.0f, 0.0f, 3072.0f, 1024.0f};

TEST(WorldMapView, WheelDragArrowsAndHome) {
  const float w = 600.0f;
  const float h = 400.0f;
  const P2 own{512.0f, 512.0f};
  auto step = [&](MapViewState v, MapInput in, std::optional<engine::Vec2> p, const maps::MapBounds& b = WIDE) {
    return step_map_view(v, in, p, w, h, b, own);
  };
  const engine::Vec2 middle{300.0f, 200.0f};
  MapInput wheel_up;
  wheel_up.wheel = 1.0f;
  MapInput wheel_down;
  wheel_down.wheel = -1.0f;
  // One level a frame; no change past the ends, nor with the pointer off the map.
  EXPECT_EQ(step({0, 1536.0f, 512.0f}, wheel_up, middle).zoom, 1);
  EXPECT_EQ(step({2, 1536.0f, 512.0f}, wheel_up, middle).zoom, 2);
  EXPECT_EQ(step({0, 1536.0f, 512.0f}, wheel_down, middle).zoom, 0);
  EXPECT_EQ(step({1, 1536.0f, 512.0f}, wheel_up, std::nullopt).zoom, 1);
  // At zoom 0 the view holds the middle of every axis it spans fully.
  const MapViewState fit = step({0, 100.0f, 900.0f}, MapInput{}, middle);
  EXPECT_FLOAT_EQ(fit.cz, 512.0f);
  // Zoom 1 in a world of one region: the shorter side spans it and holds its middle.
  EXPECT_FLOAT_EQ(step({1, 0.0f, 0.0f}, MapInput{}, middle, ONE_REGION).cz, 512.0f);

  // A drag that began on the map follows the mouse, off the map too; the scale at zoom 2 is 400/250.
  MapInput press;
  press.left_pressed = true;
  press.left_held = true;
  MapViewState v = step({2, 1536.0f, 512.0f}, press, middle);
  EXPECT_TRUE(v.dragging);
  MapInput move;
  move.left_held = true;
  move.motion = engine::Vec2{16.0f, -8.0f};
  v = step(v, move, std::nullopt);
  EXPECT_FLOAT_EQ(v.cx, 1536.0f - 10.0f);
  EXPECT_FLOAT_EQ(v.cz, 512.0f + 5.0f);
  v = step(v, MapInput{}, middle);
  EXPECT_FALSE(v.dragging);
  // A press that began outside the map never drags.
  EXPECT_FALSE(step({2, 1536.0f, 512.0f}, press, std::nullopt).dragging);

  // Arrows pan 420 px a second over the map; Left and Right together cancel.
  MapInput arrows;
  arrows.up = true;
  arrows.left = true;
  arrows.right = true;
  arrows.dt = 0.5f;
  v = step({2, 1536.0f, 512.0f}, arrows, middle);
  EXPECT_FLOAT_EQ(v.cx, 1536.0f);
  EXPECT_FLOAT_EQ(v.cz, 512.0f - 210.0f / 1.6f);
  arrows.chat_focus = true;  // typing: the arrows are the chat's
  EXPECT_FLOAT_EQ(step({2, 1536.0f, 512.0f}, arrows, middle).cz, 512.0f);
  // Home recentres wherever the pointer is, unless typing.
  MapInput home;
  home.home = true;
  EXPECT_FLOAT_EQ(step({2, 2000.0f, 600.0f}, home, std::nullopt).cx, 512.0f);
  home.chat_focus = true;
  EXPECT_FLOAT_EQ(step({2, 2000.0f, 600.0f}, home, std::nullopt).cx, 2000.0f);
}

TEST(WorldMapView, LabelsTooltipHoverFooterAndMist) {
  MapFrame view{600.0f, 400.0f, 1.0f, 512.0f, 512.0f, engine::Vec2{300.0f, 200.0f}, WIDE};
  // A square wider than the viewport keeps its label in the visible part.
  const LabelPlace wide = label_place(view, Square{-1000.0f, 0.0f, 3000.0f, 1024.0f});
  EXPECT_FLOAT_EQ(wide.max_width, 3992.0f);
  EXPECT_FLOAT_EQ(wide.x, 300.0f);
  // A narrow square: the label may be 40 px wide.
  view.s = 0.02f;
  EXPECT_FLOAT_EQ(label_place(view, Square{0.0f, 0.0f, 1024.0f, 1024.0f}).max_width, 40.0f);
  view.s = 1.0f;
  // The nearer place within 19.2 px wins.
  const std::vector<maps::MapPoi> pois{maps::MapPoi{"Far", P2{512.0f + 19.0f, 512.0f}},
                                       maps::MapPoi{"Near", P2{512.0f, 512.0f + 10.0f}},
                                       maps::MapPoi{"Out", P2{512.0f + 19.3f, 512.0f}}};
  EXPECT_EQ(hover_pick(view, pois), std::optional<std::size_t>(1));
  view.pointer.reset();
  EXPECT_FALSE(hover_pick(view, pois));
  EXPECT_EQ(tooltip_place(engine::Vec2{300.0f, 200.0f}, 600.0f, 400.0f), (engine::Vec2{314.0f, 212.0f}));
  EXPECT_EQ(tooltip_place(engine::Vec2{590.0f, 395.0f}, 600.0f, 400.0f), (engine::Vec2{360.0f, 376.0f}));

  GameState gs;
  gs.own_pos = P2{512.4f, 300.6f};
  gs.own_yaw = -0.785398f;  // facing north-east
  gs.players_online = 3;
  EXPECT_EQ(map_footer_text(gs), "You: 512, 301   facing north-east   players online: 3");
  EXPECT_EQ(facing_words(0.0f), "north");
  EXPECT_EQ(facing_words(3.14159f), "south");
  EXPECT_EQ(facing_words(1.5708f), "west");
  for (double t : {0.0, 1.0, 13.7, 1000.0}) {
    for (bool second : {false, true}) {
      const engine::Vec2 o = mist_offset(second, t, 128.0f);
      EXPECT_GE(o.x, -128.0f);
      EXPECT_LT(o.x, 0.0f);
      EXPECT_GE(o.y, -128.0f);
      EXPECT_LT(o.y, 0.0f);
    }
  }
}

TEST(MapImagesResource, DrawnWithoutFilesAndFromFilesWhereRegistered) {
  ui::ImageStore store;
  const MapImages drawn = make_map_images(nullptr, store);
  EXPECT_EQ(drawn.veil, drawn.veil2);
  EXPECT_FLOAT_EQ(drawn.veil_tile, 128.0f);
  EXPECT_FLOAT_EQ(drawn.arrow_size, 28.0f);
  EXPECT_FLOAT_EQ(drawn.fallen_pack_size, 24.0f);
  EXPECT_FLOAT_EQ(drawn.party_size, 16.0f);
  EXPECT_FALSE(drawn.compass_from_file);
  EXPECT_FALSE(drawn.frame);
  ASSERT_NE(store.get(drawn.raster), nullptr);
  EXPECT_EQ(store.get(drawn.raster)->width, 1u);
  EXPECT_EQ(store.get(drawn.arrow)->width, 32u);

  ui::UiImages registry;
  registry.images["map_me"] = ui::ImageRef{4242};
  registry.images["map_veil"] = ui::ImageRef{4243};
  const MapImages some = make_map_images(&registry, store);
  EXPECT_EQ(some.arrow, ui::ImageRef{4242});
  EXPECT_FLOAT_EQ(some.arrow_size, 32.0f);
  EXPECT_FLOAT_EQ(some.veil_tile, 128.0f);  // one veil file is not enough
  EXPECT_NE(some.veil, ui::ImageRef{4243});

  // The raster is drawn once per change of the region states.
  MapImages images = make_map_images(nullptr, store);
  const tw::world::World world = world_of({flat_region(0, 0), flat_region(1, 0)});
  std::vector<maps::RegionStateEntry> states;
  EXPECT_FALSE(upload_map_image(images, store, world, states));
  EXPECT_EQ(store.get(images.raster)->width, 512u);
  EXPECT_FALSE(upload_map_image(images, store, world, states));
  states.emplace_back(1, 0, protocol::RegionState::Quiet);
  EXPECT_TRUE(upload_map_image(images, store, world, states));
  // Regions far apart keep the plain picture instead of asking for gigabytes.
  MapImages far = make_map_images(nullptr, store);
  const tw::world::World scattered = world_of({flat_region(-3000, -3000), flat_region(3000, 3000)});
  EXPECT_FALSE(upload_map_image(far, store, scattered, {}));
  EXPECT_EQ(store.get(far.raster)->width, 1u);
}

class MapWindow : public ::testing::Test, public test::HudWorld {
 protected:
  void SetUp() override {
    world_ = std::make_shared<const tw::world::World>(
        world_of({flat_region(0, 0, "Hearthwick"), flat_region(1, 0, "Old Road"), flat_region(2, 0, "The Marsh")}));
    world().insert_resource(WorldHandle{world_});
    world().init_resource<engine::AccumulatedMouseMotion>();
    world().insert_resource(make_map_images(&world().resource<ui::UiImages>(),
                                            *world().get_resource_unmarked<ui::ImageStore>()));
    app.add_systems(engine::Update, engine::chain(sys<on_minimap_click>, sys<update_world_map>, sys<update_minimap>));
    gs().phase = GamePhase::World;
    gs().own_pos = P2{512.0f, 512.0f};
    gs().players_online = 2;
  }
  // Opens the map as the window framework would: header, footer text, viewport.
  void open_map() {
    gs().open_window = open_window::Map{};
    eui::Node n;
    n.position_type = eui::PositionType::Absolute;
    n.left = eui::px(100.0f);
    n.top = eui::px(100.0f);
    n.width = eui::px(700.0f);
    n.flex_direction = eui::FlexDirection::Column;
    root = world().spawn(n, ui::WindowRoot{});
    engine::CommandQueue queue;
    engine::Commands commands(&world(), &queue);
    commands.entity(root).with_children([&](engine::ChildSpawner& s) {
      ui::WindowBuilder b{s, skin, world().resource<ui::UiImages>(), spec};
      ui::build_world_map_header(b, gs());
      spawn_map_text(s);
    });
    queue.apply(world());
  }
  void close_map() {
    gs().open_window.reset();
    world().despawn_recursive(root);
  }
  std::vector<Entity> marks(MarkKind kind) {
    std::vector<Entity> out;
    for (Entity e : all<MapMark>()) {
      if (world().get<MapMark>(e)->kind == kind) out.push_back(e);
    }
    return out;
  }
  std::shared_ptr<const tw::world::World> world_;
  Entity root{};
  ui::WindowSpec spec;
};

TEST_F(MapWindow, OpensBuildsMarksPlacesThemAndTakesTheWheelOverTheMap) {
  open_map();
  EXPECT_EQ(spec.title, std::string("World map"));
  EXPECT_TRUE(spec.map_footer);
  ASSERT_EQ(spec.footer.size(), 2u);
  EXPECT_EQ(spec.footer[1].label, "Legend");
  frame();  // laid out
  frame();
  ASSERT_EQ(world().get<MapViewport>(only<MapViewport>())->built, 1);
  EXPECT_EQ(marks(MarkKind::RegionLabel).size(), 3u);
  EXPECT_EQ(marks(MarkKind::Veil).size(), 0u);  // every region is always open
  EXPECT_EQ(text_of(only<MapFooterText>()), "You: 512, 512   facing north   players online: 2");
  frame();
  frame();
  // The own region's outline sits over its square at the fit scale.
  const Entity own = marks(MarkKind::OwnRegion).front();
  EXPECT_EQ(visibility(own), ui::Visibility::Inherited);
  const float s = world().get<eui::Node>(own)->width.value / 1024.0f;
  EXPECT_NEAR(s * 3072.0f, world().get<eui::Node>(marks(MarkKind::Raster).front())->width.value, 0.01f);

  const Entity viewport = only<MapViewport>();
  const engine::Vec2 centre = logical_centre(viewport);
  frame(centre);
  frame(centre, false, 1.0f);
  EXPECT_TRUE(world().resource<OverMap>().value);
  EXPECT_EQ(gs().map_zoom, 1);
  frame(engine::Vec2{5.0f, 5.0f}, false, 1.0f);  // off the map: the wheel is not the map's
  EXPECT_FALSE(world().resource<OverMap>().value);
  EXPECT_EQ(gs().map_zoom, 1);

  // Reopening starts on the hero again, at the zoom where the map was left.
  gs().map_centre = P2{900.0f, 100.0f};
  close_map();
  frame();
  open_map();
  frame();
  EXPECT_FALSE(gs().map_centre.has_value());
  EXPECT_EQ(gs().map_zoom, 1);
  // The legend follows the flag every frame.
  gs().map_legend = true;
  frame();
  frame();
  EXPECT_EQ(visibility(marks(MarkKind::Legend).front()), ui::Visibility::Inherited);
}

TEST_F(MapWindow, MinimapHidesOffTheWorldFollowsTheHeroAndOpensTheMapOnAClick) {
  gs().phase = GamePhase::Characters;
  frame();  // built
  frame();
  const Entity mini = only<MinimapRoot>();
  EXPECT_EQ(visibility(mini), ui::Visibility::Hidden);
  gs().phase = GamePhase::World;
  frame();  // places of interest
  frame();
  EXPECT_EQ(visibility(mini), ui::Visibility::Inherited);
  // The raster is stretched to 0.64 px a metre under the hero.
  Entity raster{};
  Entity me{};
  for (Entity e : all<MiniNode>()) {
    if (world().get<MiniNode>(e)->kind == MiniKind::MapImage) raster = e;
    if (world().get<MiniNode>(e)->kind == MiniKind::Me) me = e;
  }
  EXPECT_EQ(world().get<eui::Node>(raster)->left, eui::px(80.0f - 512.0f * 0.64f));
  EXPECT_EQ(world().get<eui::Node>(raster)->width, eui::px(3072.0f * 0.64f));
  EXPECT_EQ(world().get<eui::Node>(me)->left, eui::px(70.0f));
  EXPECT_EQ(visibility(me), ui::Visibility::Inherited);
  // 125 m east sits on the right edge; 126 m does not show.
  EXPECT_FLOAT_EQ(minimap_point(P2{512.0f + 125.0f, 512.0f}, P2{512.0f, 512.0f}).x - 8.0f, 152.0f);

  // A click opens the world map, replacing the open window.
  gs().open_window = open_window::Inventory{};
  const engine::Vec2 at = logical_centre(mini);
  frame(at);
  frame(at, true);
  EXPECT_EQ(gs().open_window, std::optional<OpenWindow>(open_window::Map{}));
  EXPECT_TRUE(gs().dirty);
}

}  // namespace
}  // namespace tw::client::hud
