// The schedule of the real client application, run headless: every system
// the client registers has its place, the schedules sort without a cycle,
// and what the message handlers record in a frame is carried out later in
// the same frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app_test_support.hpp"
#include "schedule_order.hpp"
#include "tw/client/control/control_resources.hpp"
#include "tw/client/app/startup_scene.hpp"
#include "tw/client/palette/palette_load.hpp"
#include "tw/client/terrain/sky.hpp"
#include "tw/engine/render/camera.hpp"
#include "tw/engine/ui/ui_plugin.hpp"
#include <cmath>
#include <cstdlib>
#include "tw/client/actors/effects.hpp"
#include "tw/client/actors/sound.hpp"
#include "tw/client/core/ignore_list.hpp"

namespace tw::client {
namespace {

using namespace apptest;
namespace s2c = protocol::s2c;
namespace c2s = protocol::c2s;

// Writes one line such as "Update (66): net_pump login_form_typing ..." to standard output.
// Nothing is judged here; the line shows the full sorted order when one of the expectations below
// fails.
void print_order(const char* label, const std::vector<std::string>& order) {
  std::cout << label << " (" << order.size() << "):";
  for (const auto& n : order) std::cout << ' ' << n;
  std::cout << '\n';
}

using schedtest::bare;
using schedtest::expect_before;

// Collects the entities that carry a T. The world has no storage for a type it has not met, which
// is answered with an empty list, so callers can check the size instead of a null pointer. The
// entities are copied out, so the result does not hang on the storage.
template <class T>
std::vector<engine::Entity> entities_with(const engine::World& w) {
  const auto* store = w.storage<T>();
  if (store == nullptr) return {};
  return std::vector<engine::Entity>(store->entities().begin(), store->entities().end());
}

// Gives each test its own folder and a tiny world loaded from it. world_ is declared after dir_
// and is therefore released first, before the folder object goes.
class ClientSchedule : public ::testing::Test {
 protected:
  void SetUp() override {
    world_ = load_tiny_world(dir_ / "world");
    // A fatal failure in SetUp keeps the test body from running, so the tests can pass world_ on
    // without checking it again.
    ASSERT_NE(world_, nullptr);
  }
  test::TempDir dir_;
  std::shared_ptr<const tw::world::World> world_;
};

// The update chain, strictly in this order.
const std::vector<std::string> UPDATE_CHAIN{"net_pump",
                                            "login_form_typing",
                                            "submit_chat_line",
                                            "dispatch_ui_actions",
                                            "track_pointer_over_ui",
                                            "keyboard_shortcuts",
                                            "move_and_camera",
                                            "act_on_arrival",
                                            "sync_actor_visuals",
                                            "build_animation_graphs",
                                            "attach_gear",
                                            "apply_model_tints",
                                            "play_actor_animations",
                                            "update_plates",
                                            "update_hud",
                                            "flag_signature_change",
                                            "windows_system",
                                            "update_veil_walls",
                                            "generate_mipmaps",
                                            "run_login_tour_scenario",
                                            "net_keepalive"};

// Every further update system with the members it must follow and precede.
struct Place {
  // The system's name as it stands in the sorted order; names_of also builds the expected set from
  // it.
  std::string name;
  // Systems that must run earlier in the frame, though not directly before this one. An empty list
  // sets no bound on this side.
  std::vector<std::string> after;
  // Systems that must run later in the frame, again with others allowed in between.
  std::vector<std::string> before;
};
// A new update system needs a row here (or a link in UPDATE_CHAIN), and the totals 45, 66 and 71
// in the tests below have to move with it. A row with two empty lists, such as animate_water_uv,
// only demands that the system is there. Several rows name each other and so form a chain of their
// own: from update_widget_variants through animate_pending_dots to animate_window_fade.
const std::vector<Place> FURTHER{
    {"print_trace_frame", {"move_and_camera"}, {}},
    {"update_hotbar_slots", {"update_hud"}, {}},
    {"drag_hotbar_slot", {"dispatch_ui_actions"}, {}},
    {"follow_camera_sky", {"move_and_camera"}, {}},
    {"animate_water_uv", {}, {}},
    {"update_stamina_bar", {"update_hud"}, {}},
    {"update_swing_bar", {"update_hud"}, {}},
    {"update_target_rings", {"sync_actor_visuals"}, {}},
    {"flash_hit_actors", {"apply_model_tints"}, {}},
    {"update_effects", {"net_pump"}, {"fade_effects"}},
    {"fade_effects", {"net_pump"}, {}},
    {"region_banner", {}, {"update_hud"}},
    {"animate_slide_in", {"update_hud"}, {}},
    {"update_sit_chip", {"update_hud"}, {}},
    {"update_target_frame", {"update_hud"}, {}},
    {"update_large_screen", {"update_hud", "windows_system"}, {"apply_typography"}},
    {"apply_typography", {"update_hud", "windows_system"}, {}},
    {"handle_close_request", {"track_pointer_over_ui"}, {"update_scrollbars", "windows_system"}},
    {"update_scrollbars", {"track_pointer_over_ui"}, {"update_chat_jump", "windows_system"}},
    {"update_chat_jump", {"track_pointer_over_ui"}, {"windows_system"}},
    {"await_logout_answer", {"windows_system"}, {}},
    {"drag_windows", {"windows_system"}, {"animate_window_fade"}},
    {"update_widget_variants", {"windows_system"}, {"animate_widget_press"}},
    {"animate_widget_press", {"windows_system"}, {"update_widget_glow"}},
    {"update_widget_glow", {"windows_system"}, {"update_cursor_icon"}},
    {"update_cursor_icon", {"windows_system"}, {"show_disabled_tips"}},
    {"show_disabled_tips", {"windows_system"}, {"update_row_hover"}},
    {"update_row_hover", {"windows_system"}, {"blink_carets"}},
    {"blink_carets", {"windows_system"}, {"animate_pending_dots"}},
    {"animate_pending_dots", {"windows_system"}, {"animate_window_fade"}},
    {"animate_window_fade", {"windows_system"}, {}},
    {"update_world_map", {"windows_system"}, {"animate_window_fade"}},
    {"on_minimap_click", {}, {"dispatch_ui_actions"}},
    {"update_minimap", {"update_world_map"}, {}},
    {"play_music", {"net_pump"}, {}},
    {"play_sfx", {"net_pump", "dispatch_ui_actions"}, {}},
    {"inventory_system", {"track_pointer_over_ui"}, {"windows_system"}},
    {"run_ui_tour", {"run_login_tour_scenario"}, {}},
    {"run_inv_tour", {"run_login_tour_scenario"}, {}},
    {"run_move_tour", {"run_login_tour_scenario"}, {}},
    {"run_hero_tour", {"run_login_tour_scenario"}, {}},
    {"inject_hero_flags", {"net_pump"}, {"play_actor_animations"}},
    {"run_map_tour", {"run_login_tour_scenario"}, {}},
    {"run_beauty_scenario", {"run_login_tour_scenario"}, {"follow_camera_sky"}},
    {"hotbar_tour", {"run_login_tour_scenario"}, {}},
};

// These are registered only when StartupValues::input_probe is set, so they stay out of FURTHER,
// whose names must all appear in a plain run. probe_slot_presses has the tightest place: between
// dispatch_ui_actions and track_pointer_over_ui, which are neighbours in UPDATE_CHAIN.
const std::vector<Place> PROBES{
    {"probe_window_events", {}, {"dispatch_ui_actions"}},
    {"probe_primary_window", {}, {"dispatch_ui_actions"}},
    {"probe_ui_interactions", {}, {"dispatch_ui_actions"}},
    {"probe_slot_presses", {"dispatch_ui_actions"}, {"track_pointer_over_ui"}},
    {"probe_game_state", {"act_on_arrival"}, {}},
};

// Checks every bound as a separate pair, so a failure points at two systems and not at a whole
// list. For handle_close_request that makes three pairs: one it follows and two it precedes.
void expect_places(const std::vector<std::string>& order, const std::vector<Place>& places) {
  for (const Place& p : places) {
    for (const auto& a : p.after) expect_before(order, {{a, p.name}});
    for (const auto& b : p.before) expect_before(order, {{p.name, b}});
  }
}

// A set drops duplicates, so a name listed twice does not show here; the tests compare counts as
// well for that reason.
std::set<std::string> names_of(const std::vector<Place>& places) {
  std::set<std::string> out;
  for (const Place& p : places) out.insert(p.name);
  return out;
}

// Checks the orders after sorting, without running a frame first. Startup is compared as an exact
// list, Update by its set of names, its size and its pairs, and PostUpdate and Last only for
// certain systems, so others may be added there without changing this test.
TEST_F(ClientSchedule, StartupChainUpdateChainAndFurtherSystemsTakeTheirPlaces) {
  engine::App app;
  assemble_client_app(app, test_values(world_), test_resources(), AppSetup{true});
  const auto startup = bare(app.system_order(engine::Startup));
  const auto update = bare(app.system_order(engine::Update));
  const auto post = bare(app.system_order(engine::PostUpdate));
  const auto last = bare(app.system_order(engine::Last));
  print_order("Startup", startup);
  print_order("Update", update);

  // The inventory's tooltip node belongs to the HUD set-up; it is spawned right after it, from the assembly,
  // because the HUD's folder may not reach the inventory's.
  EXPECT_EQ(startup, (std::vector<std::string>{"load_model_catalog", "spawn_startup_scene", "build_world_scenery",
                                               "setup_actor_assets", "setup_hud", "spawn_item_tooltip",
                                               "draw_map_icons", "load_music", "load_sfx"}));
  // Exactly the chain and the further systems: 20 + 45, and the typing of
  // the login and hero screens just before the chat line; nothing else.
  ASSERT_EQ(FURTHER.size(), 45u);
  // Joins both tables into the names Update may hold: 21 from the chain and 45 further ones give
  // 66.
  std::set<std::string> expected = names_of(FURTHER);
  expected.insert(UPDATE_CHAIN.begin(), UPDATE_CHAIN.end());
  // The set comparison finds a missing or an unexpected system but not one registered twice; the
  // size on the next line finds that.
  EXPECT_EQ(std::set<std::string>(update.begin(), update.end()), expected);
  EXPECT_EQ(update.size(), 66u);
  // front() on an empty vector is undefined, so the test has to stop here if nothing was
  // registered.
  ASSERT_FALSE(update.empty());
  EXPECT_EQ(update.front(), "net_pump");
  // Comparing neighbours is enough, as order carries over: 20 pairs fix all 21 members. Further
  // systems may still run between two links.
  for (std::size_t i = 1; i < UPDATE_CHAIN.size(); ++i) expect_before(update, {{UPDATE_CHAIN[i - 1], UPDATE_CHAIN[i]}});
  expect_places(update, FURTHER);

  // Each must be registered exactly once: 0 means it was left out, 2 that it was added twice.
  for (const char* name : {"actor_update_rate", "hide_ui_for_beauty", "hotbar_tour_probe"}) {
    EXPECT_EQ(std::count(post.begin(), post.end(), name), 1) << name;
  }
  EXPECT_EQ(std::count(last.begin(), last.end(), "log_stage"), 1);
  // One real frame, with the startup systems before it, shows that the sorted schedules also run;
  // an empty result is expected from it.
  EXPECT_FALSE(app.update().has_value());
}

// Assembles the application twice, with the switch and without it, so that both the added systems
// and their absence by default are covered.
TEST_F(ClientSchedule, TheProbeSwitchAddsFiveSystemsAtTheirPlaces) {
  StartupValues probing = test_values(world_);
  probing.input_probe = true;
  engine::App app;
  assemble_client_app(app, std::move(probing), test_resources(), AppSetup{true});
  const auto update = bare(app.system_order(engine::Update));
  // The 66 systems of the plain client and the 5 probes.
  EXPECT_EQ(update.size(), 71u);
  const auto probes = names_of(PROBES);
  for (const auto& name : probes) EXPECT_EQ(std::count(update.begin(), update.end(), name), 1) << name;
  expect_places(update, PROBES);
  EXPECT_FALSE(app.update().has_value());

  // A second application with untouched values: the count falls back to 66, so no probe is
  // registered unless it is asked for.
  engine::App plain;
  assemble_client_app(plain, test_values(world_), test_resources(), AppSetup{true});
  EXPECT_EQ(plain.system_order(engine::Update).size(), 66u);
}

// Runs spawn_startup_scene alone, without the rest of the client, so the camera is seen as that
// system places it, before any camera system moves it. The three asset stores are inserted by hand
// because no plugin adds them here.
TEST(StartupScene, TheCameraLooksNorthAndDownByAboutTwentyDegrees) {
  engine::App app;
  app.insert_resource(engine::Assets<engine::Mesh>{});
  app.insert_resource(engine::Assets<engine::StandardMaterial>{});
  app.insert_resource(engine::Assets<engine::Image>{});
  app.add_systems(engine::Startup, engine::sys<spawn_startup_scene>);
  app.update();
  const auto cameras = entities_with<engine::Camera>(app.world());
  ASSERT_EQ(cameras.size(), 1u);
  const engine::Transform& t = *app.world().get<engine::Transform>(cameras[0]);
  EXPECT_EQ(t.translation, (engine::Vec3{512.0f, 80.0f, 700.0f}));
  const engine::Vec3 ahead = t.forward();
  EXPECT_NEAR(ahead.x, 0.0f, 1e-4f);
  EXPECT_LT(ahead.z, 0.0f);
  // The forward vector has length 1, so its downward part is the sine of the angle below the
  // horizon: about 0.349 gives 20.4 degrees. The minus sign makes looking down positive.
  EXPECT_NEAR(std::asin(-ahead.y) * 180.0f / 3.14159265f, 20.4f, 0.5f);
  // Without a palette the built-in sky colours the fog.
  const auto sky = palette_color(nullptr);
  // The expected colour comes from the same fallback call, so a different built-in sky does not
  // break this test.
  EXPECT_EQ(app.world().get<engine::DistanceFog>(cameras[0])->color, engine::Color::srgb(sky[0], sky[1], sky[2]));
}

// Two runs in separate scopes: the plain one draws to the window, the "beauty" scenario to an
// image. Each has its own application, so nothing carries over between them.
TEST_F(ClientSchedule, ResourcesAtStartAndTheStartupScene) {
  {
    engine::App app;
    assemble_client_app(app, test_values(world_), test_resources(), AppSetup{true});
    // Read before the first update, so these are the values the assembly puts in, not what a
    // system made of them.
    const CameraRig* rig = app.world().get_resource<CameraRig>();
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(rig->yaw, 0.0f);
    EXPECT_EQ(rig->pitch, 0.42f);
    EXPECT_EQ(rig->distance, 11.0f);
    EXPECT_EQ(app.world().get_resource<CaptureTarget>(), nullptr);
    EXPECT_FALSE(app.world().get_resource<SfxBank>()->silent);
    app.update();
    const engine::World& w = app.world();
    const auto cameras = entities_with<engine::Camera>(w);
    ASSERT_EQ(cameras.size(), 1u);
    const engine::Camera& camera = *w.get<engine::Camera>(cameras[0]);
    const engine::Transform& transform = *w.get<engine::Transform>(cameras[0]);
    // Stops the test before the next line dereferences the same pointer.
    ASSERT_NE(w.get<engine::DistanceFog>(cameras[0]), nullptr);
    const engine::DistanceFog& fog = *w.get<engine::DistanceFog>(cameras[0]);
    EXPECT_NE(w.get<engine::ui::IsDefaultUiCamera>(cameras[0]), nullptr);
    EXPECT_NE(w.get<engine::AmbientLight>(cameras[0]), nullptr);
    EXPECT_TRUE(std::holds_alternative<engine::WindowTarget>(camera.target));
    EXPECT_EQ(fog.start, 60.0f);
    EXPECT_EQ(fog.end, 600.0f);
    // The palette's sky (#336699) colours the fog.
    EXPECT_EQ(fog.color, engine::Color::srgb(0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f));
    // Outside the world the camera already circles over the middle of the map.
    EXPECT_NEAR(transform.translation.y, 100.0f, 1e-3f);
    const engine::Vec3 ahead = transform.forward();
    // From the camera to the point (512, 40, 512). With the camera at height 100 the vertical part
    // is 40 - 100 = -60, so the view has to point down.
    const engine::Vec3 to_centre{512.0f - transform.translation.x, 40.0f - transform.translation.y,
                                 512.0f - transform.translation.z};
    // The difference is divided by its length because forward() is a unit vector; only then can
    // the components be compared.
    const float len = std::sqrt(to_centre.x * to_centre.x + to_centre.y * to_centre.y + to_centre.z * to_centre.z);
    EXPECT_NEAR(ahead.x, to_centre.x / len, 1e-3f);
    EXPECT_NEAR(ahead.y, to_centre.y / len, 1e-3f);
    EXPECT_EQ(entities_with<SkyDome>(w).size(), 1u);
  }
  {
    // The sizes differ from each other, so an image with width and height swapped would be
    // noticed.
    StartupValues values = test_values(world_);
    values.scenario = "beauty";
    values.window_width = 800;
    values.window_height = 600;
    engine::App app;
    assemble_client_app(app, std::move(values), test_resources(), AppSetup{true});
    EXPECT_TRUE(app.world().get_resource<SfxBank>()->silent);
    app.update();
    const CaptureTarget* capture = app.world().get_resource<CaptureTarget>();
    ASSERT_NE(capture, nullptr);
    ASSERT_TRUE(capture->image.has_value());
    const engine::Image* image = app.world().get_resource<engine::Assets<engine::Image>>()->get(*capture->image);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 800u);
    EXPECT_EQ(image->height, 600u);
    const auto cameras = entities_with<engine::Camera>(app.world());
    ASSERT_EQ(cameras.size(), 1u);
    // get_if gives null when the variant holds another kind of target, so a camera still drawing
    // to the window fails at the check below and not by an exception.
    const auto* target = std::get_if<engine::ImageTarget>(&app.world().get<engine::Camera>(cameras[0])->target);
    ASSERT_NE(target, nullptr);
    // The camera must draw into the very image that CaptureTarget names; another image of the same
    // size would leave the capture without the scene.
    EXPECT_EQ(target->image, *capture->image);
    EXPECT_EQ(target->scale_factor, 1.0f);
  }
}

// What the handlers sent and left in the game state just after the pump.
struct AfterPump {
  // The three counts add up over all frames, while file_work keeps just the state of the latest
  // frame.
  std::size_t sfx = 0;
  std::size_t effects = 0;
  std::size_t queued = 0;
  bool file_work = false;
};
// Reads the game state and both event streams and only notes what it finds. The three queues are
// summed into one number, since the test wants all of them empty.
void look_after_pump(engine::Res<GameState> gs, engine::EventReader<SfxCue> cues,
                     engine::EventReader<EffectRequest> effects, engine::ResMut<AfterPump> seen) {
  seen.write().sfx += cues.read().size();
  seen.write().effects += effects.read().size();
  seen.write().queued += gs->sfx_queue.size() + gs->effect_queue.size() + gs->float_texts.size();
  seen.write().file_work = gs->ignore_file_to_retire.has_value();
}

// Plays a server through a fake link: a file on disk and two messages go in; events, a renamed
// file and one message back come out.
TEST_F(ClientSchedule, WhatTheHandlersRecordIsCarriedOutInTheSameFrame) {
  // The file has to exist before load_ignore_list reads the folder two lines down.
  test::write_all(dir_ / "config" / "ignore.txt", "bob\n");
  ClientResources resources = test_resources();
  resources.ignore = load_ignore_list(dir_ / "config");

  engine::App app;
  assemble_headless(app, test_values(world_), std::move(resources), 16ms);
  app.insert_resource(AfterPump{});
  // The observer is tied in between the pump and the systems that play cues and update effects.
  // Without these bounds the sort could place it before the pump, where it would see the frame's
  // messages not yet handled.
  app.add_systems(
      engine::Update,
      engine::sys<look_after_pump>.after(engine::sys<app::net_pump>).before(engine::sys<play_sfx>).before(engine::sys<update_effects>));
  FakeLink link = install_fake_link(*app.world().get_resource_unmarked<ServerConnection>());
  // A first frame without messages gets the startup systems out of the way, so the next update is
  // about the two messages.
  app.update();

  constexpr EntityId OWN{1};
  // Both messages are sent before a single update. Welcome comes first and carries the id OWN,
  // which LevelUp then uses again.
  link.to_game.send(protocol::S2C{s2c::Welcome{OWN, 1, {}, P2{1.0f, 2.0f}, false}});
  link.to_game.send(protocol::S2C{s2c::LevelUp{OWN, 2}});
  app.update();

  const AfterPump& seen = *app.world().get_resource<AfterPump>();
  // The total over both frames, so a cue sent twice or one from the empty frame would fail as
  // well.
  EXPECT_EQ(seen.sfx, 1u);
  EXPECT_EQ(seen.effects, 1u);
  // The pump leaves no reaction behind in the game state.
  EXPECT_EQ(seen.queued, 0u);
  // The pump moved the old file aside itself, in the frame of the message.
  EXPECT_FALSE(seen.file_work);
  const GameState& gs = *app.world().get_resource<GameState>();
  EXPECT_FALSE(gs.ignore_file_to_retire.has_value());
  EXPECT_FALSE(std::filesystem::exists(dir_ / "config" / "ignore.txt"));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "config" / "ignore.txt.imported"));
  std::optional<protocol::C2S> sent;
  // The text checked below carries "bob", the one name written to ignore.txt at the start. The
  // ASSERT guards the dereference of sent.
  ASSERT_EQ(link.from_game.try_receive(sent), TryReceive::Value);
  EXPECT_EQ(*sent, protocol::C2S{c2s::Dev{"ignoreimport bob"}});
}

}  // namespace
}  // namespace tw::client
