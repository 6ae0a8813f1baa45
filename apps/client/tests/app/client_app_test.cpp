// The assembled client application, run headless: its resources, the
// window settings, the change marking of the message pump, the keep-alive
// rhythm, and the end of a run on a window close request. Its schedule has
// a test of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_test_support.hpp"
#include "tw/client/core/app_resources.hpp"
#include "tw/client/scenario/scenario_state.hpp"
#include "tw/client/ui/windows/login_form.hpp"
#include "tw/client/ui/windows/shop_plan.hpp"
#include "tw/engine/color/color.hpp"
#include "tw/engine/window/window.hpp"
#include "tw/engine/window/window_events.hpp"

namespace tw::client {
namespace {

using namespace apptest;
namespace c2s = protocol::c2s;
namespace s2c = protocol::s2c;

class ClientApp : public ::testing::Test {
 protected:
  void SetUp() override {
    world_ = load_tiny_world(dir_ / "world");
    ASSERT_NE(world_, nullptr);
  }
  test::TempDir dir_;
  std::shared_ptr<const tw::world::World> world_;
};

TEST_F(ClientApp, HeadlessRunHoldsTheClientResources) {
  engine::App app;
  assemble_headless(app, test_values(world_), test_resources(), 125ms);
  for (int i = 0; i < 3; ++i) ASSERT_FALSE(app.update().has_value()) << "frame " << i;

  engine::World& w = app.world();
  ASSERT_NE(w.get_resource<AssetDir>(), nullptr);
  EXPECT_EQ(w.get_resource<AssetDir>()->path, std::filesystem::path("test-assets"));
  ASSERT_NE(w.get_resource<Palette>(), nullptr);
  EXPECT_EQ(w.get_resource<Palette>()->day.sky, "#336699");
  ASSERT_NE(w.get_resource<engine::ClearColor>(), nullptr);
  EXPECT_EQ(w.get_resource<engine::ClearColor>()->color, engine::Color::srgb(0.56f, 0.68f, 0.82f));
  ASSERT_NE(w.get_resource<WorldHandle>(), nullptr);
  EXPECT_EQ(w.get_resource<WorldHandle>()->world.get(), world_.get());

  const GameState* gs = w.get_resource<GameState>();
  ASSERT_NE(gs, nullptr);
  EXPECT_EQ(gs->phase, GamePhase::Login);
  EXPECT_EQ(gs->ignore.names, (std::set<std::string>{"grumpy"}));
  EXPECT_EQ(gs->hotbar.bars.count("alda"), 1u);
  EXPECT_EQ(gs->audio.sfx_volume, 0.5f);
  EXPECT_TRUE(gs->audio.sfx_muted);
  EXPECT_EQ(gs->clock, 0.375);

  const ServerConnection* connection = w.get_resource<ServerConnection>();
  ASSERT_NE(connection, nullptr);
  EXPECT_FALSE(connection->connected);
  EXPECT_EQ(connection->inbound, nullptr);
  EXPECT_FALSE(connection->outbound.has_value());

  const ui::LoginForm* login = w.get_resource<ui::LoginForm>();
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(login->server(), "127.0.0.1:4999");
  EXPECT_EQ(login->account(), "ann");
  EXPECT_EQ(login->hero_name(), "Alda");
  EXPECT_EQ(login->focused_field, 1u);
  const ScenarioState* scenario = w.get_resource<ScenarioState>();
  ASSERT_NE(scenario, nullptr);
  EXPECT_EQ(scenario->character, std::optional<std::string>("Alda"));
  EXPECT_FALSE(scenario->auto_login);  // no password
  EXPECT_EQ(w.get_resource<StartupValues>(), nullptr);
  ASSERT_NE(w.get_resource<ui::ShopPlan>(), nullptr);
  EXPECT_TRUE(w.get_resource<ui::ShopPlan>()->lines.empty());

  // Headless: the window's events exist, the window does not; the scenery
  // (terrain, water, landmarks, the sun) is built all the same.
  EXPECT_EQ(w.storage<engine::Window>() == nullptr ? 0u : w.storage<engine::Window>()->size(), 0u);
  EXPECT_GT(w.entity_count(), 0u);
  EXPECT_EQ(w.get_resource<engine::FrameCount>()->value, 3u);
}

TEST_F(ClientApp, WindowSettingsFollowTheStartUpValues) {
  struct Case {
    std::uint32_t width, height;
    bool scenario;
    bool headless;
    engine::PresentMode mode;
  };
  const Case cases[] = {
      {1600, 900, false, false, engine::PresentMode::AutoVsync},
      {1280, 720, false, true, engine::PresentMode::AutoVsync},
      {800, 600, true, false, engine::PresentMode::AutoNoVsync},
  };
  for (const Case& c : cases) {
    StartupValues v = test_values(world_);
    v.window_width = c.width;
    v.window_height = c.height;
    if (c.scenario) v.scenario = "ui";
    const engine::DefaultPlugins p = client_plugins(v, AppSetup{c.headless});
    EXPECT_EQ(p.window.title, "Tarnwick");
    EXPECT_EQ(p.window.width, c.width);
    EXPECT_EQ(p.window.height, c.height);
    EXPECT_EQ(p.window.headless, c.headless);
    EXPECT_EQ(p.window.present_mode, c.mode) << c.width;
    EXPECT_FALSE(p.window.scale_factor_override.has_value());
    EXPECT_TRUE(static_cast<bool>(p.log.custom_layer));
    EXPECT_EQ(p.log.level, tw::log::Level::Info);
  }
}

// Records, each frame, whether the game state counted as changed.
struct ChangeLog {
  std::vector<bool> changed;
};
void record_game_state_change(engine::Res<GameState> gs, engine::ResMut<ChangeLog> log) {
  log.write().changed.push_back(gs.is_changed());
}

TEST_F(ClientApp, PumpAppliesMessagesAndMarksTheStateOnlyInFramesWithEvents) {
  engine::App app;
  assemble_headless(app, test_values(world_), test_resources(), 250ms);
  app.insert_resource(ChangeLog{});
  app.add_systems(engine::Update, engine::sys<record_game_state_change>.after(engine::sys<app::net_keepalive>));
  FakeLink link = install_fake_link(*app.world().get_resource_unmarked<ServerConnection>());

  app.update();  // the first frame sees the state as newly added
  app.update();
  link.to_game.send(protocol::S2C{s2c::Pong{0.25, 7}});
  app.update();
  app.update();
  const auto& changed = app.world().get_resource<ChangeLog>()->changed;
  ASSERT_EQ(changed.size(), 4u);
  EXPECT_FALSE(changed[1]);
  EXPECT_TRUE(changed[2]);
  EXPECT_FALSE(changed[3]);
  // The pong was applied in frame 3 by the pump, which runs before that
  // frame's movement step advances the clock: the clock read 0.5 s.
  EXPECT_FLOAT_EQ(app.world().get_resource<GameState>()->ping_ms, 250.0f);

  link.to_game.send(NetEvent{NetClosed{"connection closed: by the test"}});
  app.update();
  const GameState* gs = app.world().get_resource<GameState>();
  EXPECT_EQ(gs->notice, "connection closed: by the test");
  EXPECT_FALSE(app.world().get_resource<ServerConnection>()->connected);
}

TEST_F(ClientApp, KeepAlivePingsEveryTwoSecondsOfGameTimeWhileConnected) {
  engine::App app;
  // 0.125 s is exact in binary, so the clock values below are exact too.
  assemble_headless(app, test_values(world_), test_resources(), 125ms);
  app.update();  // not connected yet: nothing to send, nowhere to send it
  FakeLink link = install_fake_link(*app.world().get_resource_unmarked<ServerConnection>());
  for (int i = 1; i < 55; ++i) app.update();  // clock 6.875 s

  std::vector<double> times;
  std::optional<protocol::C2S> m;
  while (link.from_game.try_receive(m) == TryReceive::Value) {
    const auto* ping = std::get_if<c2s::Ping>(&*m);
    ASSERT_NE(ping, nullptr) << "only pings are sent";
    times.push_back(ping->client_time);
  }
  EXPECT_EQ(times, (std::vector<double>{2.125, 4.25, 6.375}));

  // After the connection closed, no ping goes out however far the clock runs.
  link.to_game.send(NetEvent{NetClosed{"connection closed: gone"}});
  for (int i = 0; i < 40; ++i) app.update();
  EXPECT_EQ(link.from_game.try_receive(m), TryReceive::Empty);
}

// Sends a close request of the window in the third frame, as the platform
// would when the player closes the window.
void close_in_third_frame(engine::Res<engine::FrameCount> frames,
                          engine::EventWriter<engine::WindowCloseRequested> close) {
  if (frames->value == 2) close.send(engine::WindowCloseRequested{engine::Entity{}});
}

TEST_F(ClientApp, WindowCloseRequestEndsTheRunWithSuccess) {
  engine::App app;
  assemble_headless(app, test_values(world_), test_resources(), 16ms);
  for (int i = 0; i < 5; ++i) ASSERT_FALSE(app.update().has_value()) << "no close request, no end";

  engine::App closing;
  assemble_headless(closing, test_values(world_), test_resources(), 16ms);
  closing.add_systems(engine::PreUpdate, engine::sys<close_in_third_frame>);
  const engine::AppExit exit = closing.run();
  EXPECT_TRUE(exit.is_success());
  EXPECT_EQ(closing.world().get_resource<engine::FrameCount>()->value, 3u);
  const AppEnd end = app_end_of(exit);
  EXPECT_TRUE(end.success);
  EXPECT_EQ(end.code, 0);
  EXPECT_EQ(app_end_debug_text(end), "Success");
}

TEST(ClientAppEnd, KeepsTheEnginesExitValue) {
  struct Case {
    engine::AppExit exit;
    bool success;
    std::int32_t code;
    const char* text;
  };
  const Case cases[] = {
      {engine::AppExit::success(), true, 0, "Success"},
      {engine::AppExit::error(3), false, 3, "Error(3)"},
      {engine::AppExit::error(255), false, 255, "Error(255)"},
  };
  for (const Case& c : cases) {
    const AppEnd end = app_end_of(c.exit);
    EXPECT_EQ(end.success, c.success) << c.text;
    EXPECT_EQ(end.code, c.code) << c.text;
    EXPECT_EQ(app_end_debug_text(end), c.text);
    EXPECT_EQ(app_end_debug_text(end), engine::to_string(c.exit));
  }
}

}  // namespace
}  // namespace tw::client
