// The map and hotbar tours' own parts: the map's middle, the open window's
// label, the interface lookups, the self skill and the icon strip, and the
// hotbar probe's measurement lines over a laid-out HUD.
#include <gtest/gtest.h>

#include <regex>

#include "../hud/hud_fixture.hpp"
#include "tw/client/hud/hotbar_slots.hpp"
#include "tw/client/hud/hud_update.hpp"
#include "tw/client/scenario/hotbar_tour.hpp"
#include "tw/client/scenario/interface_lookups.hpp"
#include "tw/client/scenario/layout_probe.hpp"
#include "tw/client/scenario/map_tour.hpp"
#include "tw/client/ui/skin/ui_images.hpp"
#include "tw/engine/ecs/world.hpp"
#include "tw/engine/render/camera.hpp"
#include "tw/engine/ui/node.hpp"
#include "tw/engine/ui/ui_plugin.hpp"
#include "tw/testing/temp_dir.hpp"

namespace tw::client {
namespace {

namespace eui = engine::ui;
using engine::Entity;

// Sizes are physical pixels. The override sets the logical size: 1920x1080 at 1.2 is 1600x900.
engine::Window window_of(std::uint32_t w, std::uint32_t h, float scale) {
  engine::Window win;
  win.physical_width = w;
  win.physical_height = h;
  win.scale_factor_override = scale;
  return win;
}

// A laid-out node of the size centred on the point (physical pixels).
void lay_out(engine::World& world, Entity e, engine::Vec2 size, engine::Vec2 centre, float inverse_scale = 1.0f) {
  // Writes by hand the components a layout pass would leave, so a test can place a node without
  // running one. With the default factor of 1, physical and logical pixels are the same.
  eui::ComputedNode node;
  node.size = size;
  node.inverse_scale_factor = inverse_scale;
  world.insert(e, node);
  // The translation is the node's centre, not its corner, so a rectangle is read as centre plus
  // and minus half the size.
  world.insert(e, eui::UiGlobalTransform{engine::Affine2::from_translation(centre)});
}

TEST(MapTour, TheMiddleIsTheViewportsCentreOnceLaidOutElseTheWindows) {
  const engine::Window win = window_of(1920, 1080, 1.2f);
  eui::ComputedNode viewport;
  viewport.size = {900.0f, 516.0f};
  viewport.inverse_scale_factor = 1.0f / 1.2f;
  const eui::UiGlobalTransform at{engine::Affine2::from_translation({960.0f, 600.0f})};
  // The physical centre (960, 600) divided by 1.2 gives (800, 500). The window's own middle would
  // be (800, 450), so y shows which source was used.
  const engine::Vec2 m = map_middle(&viewport, &at, win);
  EXPECT_FLOAT_EQ(m.x, 800.0f);
  EXPECT_FLOAT_EQ(m.y, 500.0f);
  // Before layout, or collapsed to a pixel: the window's middle.
  EXPECT_EQ(map_middle(nullptr, nullptr, window_of(1600, 900, 1.0f)), (engine::Vec2{800.0f, 450.0f}));
  // The height stays at 516, so one collapsed axis is enough to fall back to the window.
  viewport.size.x = 1.0f;
  const engine::Vec2 w = map_middle(&viewport, &at, win);
  EXPECT_FLOAT_EQ(w.x, 800.0f);
  EXPECT_FLOAT_EQ(w.y, 450.0f);
}

TEST(MapTour, TheOpenWindowPrintsAsAQuotedLabelOfTwelveCharacters) {
  EXPECT_EQ(open_window_label(std::nullopt), "None");
  EXPECT_EQ(open_window_label(OpenWindow{open_window::Map{}}), "Some(\"Map\")");
  const std::string leave = open_window_label(OpenWindow{open_window::Leave{LeaveKind::Logout}});
  ASSERT_GE(leave.size(), 8u);
  // The wrapper Some("") takes 8 characters, so the whole label is 20 long. Longer window texts
  // are cut to twelve characters, while a short one such as Map is not padded.
  EXPECT_EQ(leave.size(), std::string("Some(\"\")").size() + 12) << leave;
}

TEST(InterfaceLookups, TextNodesAreFoundByWhatTheyReadWithTheirLogicalCentre) {
  engine::World world;
  // Two equal texts test which one wins, and the third, with a trailing blank, must not match: the
  // whole text is compared.
  const Entity early = world.spawn(eui::Text::plain("Legend", 13.0f, engine::Color::WHITE()));
  const Entity late = world.spawn(eui::Text::plain("Legend", 13.0f, engine::Color::WHITE()));
  world.spawn(eui::Text::plain("Legend ", 13.0f, engine::Color::WHITE()));
  lay_out(world, late, {60.0f, 20.0f}, {240.0f, 120.0f}, 0.5f);
  {
    // This lookup lives in its own block so that it is gone before the world changes below. A
    // fresh one is built after the despawn.
    const TextNodes texts(world, 0, world.change_tick());
    const auto legend = legend_text_node(texts);
    ASSERT_TRUE(legend.has_value());
    EXPECT_EQ(legend->entity, early);          // the first met
    EXPECT_FALSE(legend->centre.has_value());  // not laid out yet
    // A node reading just "Legend" does not count as the "Hide legend" button.
    EXPECT_FALSE(hide_legend_shown(texts));
  }
  world.despawn(early);
  world.spawn(eui::Text::plain("Hide legend", 13.0f, engine::Color::WHITE()));
  const TextNodes texts(world, 0, world.change_tick());
  const auto legend = legend_text_node(texts);
  ASSERT_TRUE(legend && legend->centre);
  // The physical centre (240, 120) times the inverse scale 0.5 gives (120, 60) in logical pixels.
  EXPECT_EQ(*legend->centre, (engine::Vec2{120.0f, 60.0f}));
  EXPECT_TRUE(hide_legend_shown(texts));
  // Letter case matters too, so a change of wording or capitals in the interface breaks these
  // lookups.
  EXPECT_FALSE(text_node_reading(texts, "legend").has_value());
}

TEST(HotbarTour, TheSelfSkillWithTheLongestCooldownIsCastFromItsSlot) {
  // Frenzy (50 s) beats Whirlwind (12 s); the enemy skills do not count.
  const auto pick = longest_self_skill({"heavy_strike", "rend", "hamstring", "frenzy", "whirlwind"});
  ASSERT_TRUE(pick.has_value());
  EXPECT_EQ(pick->id, "frenzy");
  // The position is the zero-based index in the list passed in, enemy skills included: frenzy is
  // the fourth entry, so 3.
  EXPECT_EQ(pick->position, 3u);
  // An id that names no skill is passed over like an enemy skill. With nothing left to choose
  // from, the result is empty.
  EXPECT_FALSE(longest_self_skill({"heavy_strike", "rend", "no_such_skill"}).has_value());
  EXPECT_FALSE(longest_self_skill({}).has_value());
  EXPECT_EQ(skill_list_debug({"heavy_strike", "rend"}), "[\"heavy_strike\", \"rend\"]");
  EXPECT_EQ(skill_list_debug({}), "[]");
}

TEST(HotbarTour, StrippedSkillsLoseTheirIconsOnlyWhenTheQueueIsApplied) {
  engine::World world;
  ui::UiImages reg;
  // The registry is filled under the key that skill_key gives, while strip_skill_icons takes plain
  // skill ids and has to find that key itself.
  const std::string heavy(*ui::skill_key("heavy_strike"));
  const std::string rend(*ui::skill_key("rend"));
  reg.images[heavy] = ui::ImageRef{1};
  reg.images[rend] = ui::ImageRef{2};
  reg.images["attack"] = ui::ImageRef{3};
  world.insert_resource(std::move(reg));
  engine::CommandQueue queue;
  engine::Commands commands(&world, &queue);
  ui::strip_skill_icons(commands, {"heavy_strike", "attack", "no_such_skill"});
  // The call only queues the removal. Until the queue is applied all three pictures are still
  // there, so code in between still sees the icons.
  EXPECT_EQ(world.get_resource<ui::UiImages>()->images.size(), 3u);
  queue.apply(world);
  const auto& images = world.get_resource<ui::UiImages>()->images;
  EXPECT_FALSE(images.contains(heavy));
  EXPECT_TRUE(images.contains(rend));
  EXPECT_TRUE(images.contains("attack"));  // not a skill of the table
  // Without a registry there is nothing to strip.
  engine::World bare;
  engine::CommandQueue bare_queue;
  engine::Commands bare_commands(&bare, &bare_queue);
  ui::strip_skill_icons(bare_commands, {"heavy_strike"});
  bare_queue.apply(bare);
  // Applying the strip must not create an empty registry as a side effect.
  EXPECT_EQ(bare.get_resource<ui::UiImages>(), nullptr);
}

TEST(LayoutProbe, NodeTextsReportWhatIsMissingAsDashesNoneAndZero) {
  engine::World world;
  const Entity box = world.spawn(eui::Node{});
  lay_out(world, box, {40.0f, 40.0f}, {100.0f, 50.0f});
  // The order is left, top, right, bottom: the centre (100, 50) with half a size of 20 gives 80,
  // 30, 120 and 70.
  EXPECT_EQ(node_rect_text(world, box), "80.0 30.0 120.0 70.0");
  EXPECT_TRUE(node_displayed(world, box));

  eui::Node hidden;
  hidden.display = eui::Display::None;
  const Entity cover = world.spawn(hidden);
  lay_out(world, cover, {10.0f, 4.0f}, {5.0f, 2.0f});
  EXPECT_FALSE(node_displayed(world, cover));
  EXPECT_EQ(node_rect_text(world, cover), "0.0 0.0 10.0 4.0");  // hidden, still measured

  const Entity bare = world.spawn();
  EXPECT_EQ(node_rect_text(world, bare), "-");
  EXPECT_FALSE(node_displayed(world, bare));
  EXPECT_EQ(text_node_text(world, bare), "\"\" font None lines 0 shown false rect -");
  EXPECT_FALSE(parent_entity(world, bare).has_value());
  world.set_parent(bare, box);
  EXPECT_EQ(parent_entity(world, bare), box);

  // A text with two laid-out lines and a quote to escape.
  const Entity text = world.spawn(eui::Node{}, eui::Text::plain("Iron \"Guard\"", 11.0f, engine::Color::WHITE()));
  // Shown and rect come from different components: the node's display setting makes it shown,
  // while the dash says that no layout has been stored yet.
  EXPECT_EQ(text_node_text(world, text), "\"Iron \\\"Guard\\\"\" font Some(Px(11.0)) lines 0 shown true rect -");
  eui::TextLayoutInfo layout;
  // Four glyphs at two heights, 10 and 23, make two lines: glyphs sharing a height belong to the
  // same line.
  for (float y : {10.0f, 10.0f, 23.0f, 23.0f}) layout.glyphs.push_back(eui::PositionedGlyph{{}, {0.0f, y}});
  world.insert(text, std::move(layout));
  EXPECT_NE(text_node_text(world, text).find(" lines 2 "), std::string::npos);
}

// Gives each test a whole HUD in the world phase that has already run some frames, so the probe
// has real rectangles to measure.
class HotbarProbe : public ::testing::Test, public hud::test::HudWorld {
 protected:
  void SetUp() override {
    spawn_whole_hud();
    // Chained so that the slots are updated after the HUD in every frame, never before or beside
    // it.
    app.add_systems(engine::Update, engine::chain(engine::sys<hud::update_hud>, engine::sys<hud::update_hotbar_slots>));
    gs().phase = GamePhase::World;
    gs().own_id = EntityId{1};
    // The entry's id must equal own_id, since that is how the player's own entity is found in the
    // table.
    gs().entities[EntityId{1}] = new_entity_entry(EntityInfo{EntityId{1}, protocol::entity_kind::Player{}, "Alda", 1});
    // The interface is drawn through the capture camera.
    engine::Camera camera;
    camera.physical_width = 1600;
    camera.physical_height = 900;
    world().spawn(camera, eui::IsDefaultUiCamera{});
    // The probe only reads what earlier frames have laid out. Without these frames there would be
    // no rectangles for the tests to check.
    for (int i = 0; i < 3; ++i) frame();
  }
  // Keeps the order of the lines, which the slot test relies on. The pattern may match anywhere in
  // a line, so callers put blanks around a word to avoid hitting part of another one.
  std::vector<std::string> matching(const std::vector<std::string>& lines, const std::string& pattern) {
    std::vector<std::string> out;
    for (const std::string& l : lines) {
      if (std::regex_search(l, std::regex(pattern))) out.push_back(l);
    }
    return out;
  }
};

TEST_F(HotbarProbe, EveryLineCarriesThePicturesNameAndSlotsComeInOrder) {
  const std::vector<std::string> lines = probe_lines(world(), "03_cooldown");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "hotbar: 03_cooldown: type step Floor, UI target Some(Vec2(1600.0, 900.0))");
  // rfind with position 0 can only match at the start, so a result of 0 means the line begins with
  // the prefix.
  for (const std::string& l : lines) EXPECT_EQ(l.rfind("hotbar: 03_cooldown: ", 0), 0u) << l;

  // Group 1 is the slot number, and groups 2 to 5 are left, top, right and bottom. The width is
  // therefore group 4 minus group 2, and the height group 5 minus group 3.
  const std::regex slot(R"(^hotbar: 03_cooldown: slot (\d+) rect ([\d.]+) ([\d.]+) ([\d.]+) ([\d.]+)$)");
  float last_left = -1.0f;
  int expected = 1;
  for (const std::string& l : matching(lines, " slot ")) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(l, m, slot)) << l;
    EXPECT_EQ(std::stoi(m[1]), expected++);
    const float left = std::stof(m[2]);
    EXPECT_GT(left, last_left) << l;  // left to right in slot order
    EXPECT_NEAR(std::stof(m[4]) - left, 62.0f, 0.01f);
    EXPECT_NEAR(std::stof(m[5]) - std::stof(m[3]), 54.0f, 0.01f);
    // The camera is 900 pixels high, so no slot may hang over the lower edge.
    EXPECT_LE(std::stof(m[5]), 900.0f);
    last_left = left;
  }
  // The count starts at 1 and rises once per line, so 13 proves that twelve slots were seen.
  // Without this check, a probe that printed no slots would pass the loop.
  EXPECT_EQ(expected, 13);

  const auto keycaps = matching(lines, " keycap ");
  ASSERT_EQ(keycaps.size(), hud::HOTBAR_SLOTS);
  EXPECT_EQ(
      matching(keycaps, R"(keycap 2 rect [\d. ]+ label "2" font Some\(Px\(11\.0\)\) lines 1 shown true rect )").size(),
      1u);
  // The last keycap shows the key itself and not the slot number: slot 12 reads "=".
  EXPECT_EQ(matching(keycaps, R"(keycap 12 rect .* label "=" )").size(), 1u);
  // There is one line of each sort per slot, and the "empty" line is printed whether its text is
  // shown or not, so pictures can be compared slot by slot.
  EXPECT_EQ(matching(lines, " cooldown ").size(), hud::HOTBAR_SLOTS);
  EXPECT_EQ(matching(lines, R"( name \d+ .* clip [\d.]+ [\d.]+ [\d.]+ [\d.]+$)").size(), hud::HOTBAR_SLOTS);
  EXPECT_EQ(matching(lines, R"( empty \d+ shown (true|false) rect )").size(), hud::HOTBAR_SLOTS);
  EXPECT_EQ(matching(lines, " region caption ").size(), 1u);
  EXPECT_TRUE(matching(lines, " dialog title ").empty());
}

TEST_F(HotbarProbe, TheQuitDialogsTitleIsMeasuredWithItsBar) {
  engine::CommandQueue queue;
  engine::Commands commands(&world(), &queue);
  // The ids can be used for parenting at once, but the entities get their components only when the
  // queue is applied, and their layout in the frame after that.
  Entity bar = commands.spawn(eui::Node{}).id();
  Entity row = commands.spawn(eui::Node{}).set_parent(bar).id();
  commands.spawn(eui::Node{}, eui::Text::plain("Quit the game?", 15.0f, engine::Color::WHITE())).set_parent(row);
  queue.apply(world());
  frame();
  const auto titles = matching(probe_lines(world(), "05_quit_dialog"), " dialog title ");
  ASSERT_EQ(titles.size(), 1u);
  EXPECT_NE(titles[0].find("dialog title \"Quit the game?\" font Some(Px(15.0)) lines 1 shown true"), std::string::npos)
      << titles[0];
  // The title's parent is the row and the row's parent is the bar. The probe must climb two
  // levels, and the line must end with the bar's rectangle, not the row's.
  EXPECT_TRUE(titles[0].ends_with(" bar " + node_rect_text(world(), bar))) << titles[0];
}

TEST_F(HotbarProbe, TheProbeMeasuresOncePerPictureAndOnlyThen) {
  ::testing::internal::CaptureStdout();
  // No LayoutProbe resource has been inserted yet, so the system has to stay silent.
  hotbar_tour_probe(world());
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  world().insert_resource(LayoutProbe{"01_new_character"});
  ::testing::internal::CaptureStdout();
  hotbar_tour_probe(world());
  // The first call prints and removes the request, so this second one adds nothing. If the request
  // stayed, the output would hold every line twice.
  hotbar_tour_probe(world());
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(world().get_resource<LayoutProbe>(), nullptr);
  std::string expected;
  // No frame runs between the probe and this second reading, so the layout is unchanged and the
  // lines must be identical.
  for (const std::string& l : probe_lines(world(), "01_new_character")) expected += l + "\n";
  EXPECT_EQ(out, expected);
}

TEST(HotbarTour, AProbeShotAsksForTheMeasurementAndThePictureOfOneFrame) {
  engine::World world;
  engine::CommandQueue queue;
  engine::Commands commands(&world, &queue);
  tw::testing::TempDir dir;
  ScenarioState state;
  state.shots = (dir / "shots").string();
  ::testing::internal::CaptureStdout();
  probe_shot(commands, state, nullptr, "02_level_cap");
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("02_level_cap.png"), std::string::npos);
  // The picture's name is printed during the call, but the request for the measurement waits in
  // the queue. Both take effect when the same queue is applied, which ties them to one frame.
  EXPECT_EQ(world.get_resource<LayoutProbe>(), nullptr);
  queue.apply(world);
  ASSERT_NE(world.get_resource<LayoutProbe>(), nullptr);
  EXPECT_EQ(world.get_resource<LayoutProbe>()->name, "02_level_cap");
}

}  // namespace
}  // namespace tw::client
