// The assembled application against the scripted test server, connected
// through the client's own code: the message pump keeps the game state
// current frame by frame and the keep-alive's pings come back as pongs.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app_test_support.hpp"
#include "tw/catalog/fingerprint.hpp"
#include "tw/client/core/compat_value.hpp"
#include "tw/engine/input/input_events.hpp"
#include "tw/engine/window/window_events.hpp"
#include "tw/protocol/version.hpp"

namespace tw::client {
namespace {

using namespace apptest;
namespace c2s = protocol::c2s;

// Runs frames until `done` holds, giving the network threads a moment
// between frames; false when the real-time limit passes first.
template <class Done>
bool run_frames_until(engine::App& app, Done done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    app.update();
    if (done()) return true;
    std::this_thread::sleep_for(2ms);
  }
  return false;
}

// The application connected to a test server with one hero, "Alda", and
// logged in: each test starts at the hero list.
class AppServer : public ::testing::Test {
 protected:
  void log_in(std::chrono::milliseconds frame) {
    if (nettest::TEST_SERVER_EXE == nullptr) GTEST_SKIP() << "this build has no tw_test_server";
    world_ = load_tiny_world(dir_ / "world");
    ASSERT_NE(world_, nullptr);
    server_.emplace(std::vector<std::string>{"--world", (dir_ / "world").string(), "--max-seconds", "9", "--tick-ms",
                                             "25", "--hero", "Alda"});
    ASSERT_NE(server_->port(), 0);
    assemble_headless(app_, test_values(world_), test_resources(), frame);
    ServerConnection& connection = this->connection();
    ASSERT_TRUE(connect_server(connection, server_->address()).has_value());
    send_c2s(connection, c2s::Login{protocol::PROTOCOL_VERSION,
                                    compatibility_value(world_->fingerprint, catalog::catalog_fingerprint(),
                                                        protocol::PROTOCOL_VERSION),
                                    "ann",
                                    {"secret-of-the-test"}});
    const GameState& gs = state();
    ASSERT_TRUE(run_frames_until(
        app_, [&] { return gs.phase == GamePhase::Characters; }, 3s))
        << gs.notice;
  }
  ServerConnection& connection() { return *app_.world().get_resource_unmarked<ServerConnection>(); }
  const GameState& state() { return *app_.world().get_resource<GameState>(); }

  test::TempDir dir_;
  std::shared_ptr<const tw::world::World> world_;
  std::optional<nettest::TestServerProcess> server_;
  engine::App app_;
};

TEST_F(AppServer, PumpsTheServersMessagesIntoTheGameStateAndPings) {
  log_in(50ms);
  if (IsSkipped() || HasFatalFailure()) return;
  engine::App& app = app_;
  ServerConnection& connection = this->connection();
  const GameState& gs = state();
  ASSERT_EQ(gs.characters.size(), 1u);
  EXPECT_EQ(gs.characters[0].name, "Alda");

  send_c2s(connection, c2s::EnterWorld{"Alda"});
  ASSERT_TRUE(run_frames_until(
      app, [&] { return gs.phase == GamePhase::World && own_entity(gs) != nullptr && !gs.region_states.empty(); }, 3s));
  const std::uint64_t tick = gs.server_tick;
  // Game time runs at 50 ms a frame: the first ping leaves after 2 s of it.
  // The pump runs before the clock moves on in a frame, so a pong answered
  // within one frame measures 0 ms; a mark no pong can leave shows its arrival.
  app.world().get_resource_unmarked<GameState>()->ping_ms = -1.0f;
  ASSERT_TRUE(run_frames_until(
      app, [&] { return gs.ping_ms >= 0.0f; }, 3s));
  EXPECT_GT(gs.clock, 2.0);
  EXPECT_GT(gs.server_tick, tick);
  EXPECT_TRUE(connection.connected);
}

// Enters the world through the client's state (the automatic login is not
// there yet), walks with a synthetic key press; a close request asks first,
// a second one logs out and ends the run at the server's answer.
TEST_F(AppServer, EntersTheWorldWalksOnAKeyAndEndsOnASecondCloseRequest) {
  log_in(20ms);
  if (IsSkipped() || HasFatalFailure()) return;
  engine::App& app = app_;
  ServerConnection& connection = this->connection();
  const GameState& gs = state();
  send_c2s(connection, c2s::EnterWorld{"Alda"});
  ASSERT_TRUE(run_frames_until(
      app, [&] { return gs.phase == GamePhase::World && own_entity(gs) != nullptr; }, 3s));

  const P2 start = gs.own_pos;
  const std::uint32_t seq = gs.move_seq;
  engine::KeyboardInput w;
  w.key_code = engine::KeyCode::KeyW;
  app.world().send_event(w);
  ASSERT_TRUE(run_frames_until(
      app, [&] { return gs.move_seq >= seq + 3 && gs.moving; }, 3s));
  EXPECT_LT(gs.own_pos.z, start.z) << "W walks north with the camera behind the hero";
  EXPECT_TRUE(connection.connected);

  app.world().send_event(engine::WindowCloseRequested{});
  std::optional<engine::AppExit> exit = app.update();
  EXPECT_FALSE(exit.has_value());
  ASSERT_TRUE(gs.open_window.has_value());
  EXPECT_EQ(*gs.open_window, OpenWindow{open_window::Leave{LeaveKind::Quit}});
  app.world().send_event(engine::WindowCloseRequested{});
  // The server's answer, or one second of game time at most (50 frames of 20 ms).
  for (int i = 0; i < 60 && !exit; ++i) exit = app.update();
  ASSERT_TRUE(exit.has_value());
  EXPECT_TRUE(gs.logout_deadline.has_value());
  EXPECT_TRUE(exit->is_success());
}

}  // namespace
}  // namespace tw::client
