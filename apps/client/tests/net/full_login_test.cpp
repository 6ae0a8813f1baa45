// A whole session against the test server, driven through the client's own
// code: connect, log in, enter the world, take snapshots for 3 s, log out,
// and see the server close the connection.
#include <gtest/gtest.h>

#include "net_test_support.hpp"
#include "tw/catalog/fingerprint.hpp"
#include "tw/client/core/compat_value.hpp"
#include "tw/client/core/game_log.hpp"
#include "tw/client/net/net_pump.hpp"
#include "tw/protocol/version.hpp"
#include "tw/world/loader.hpp"

namespace tw::client {
namespace {

using namespace nettest;
namespace c2s = protocol::c2s;

// The parent test sets both variables for its child process: the first lets the child test run,
// the second names the folder the two share.
constexpr const char* CHILD_SWITCH = "TW_NET_TEST_CHILD";
constexpr const char* DATA_DIR = "TW_NET_TEST_DATA";
// Chosen to be easy to search for: the parent looks for it in the log and in the child's output,
// where it must not appear.
constexpr const char* PASSWORD = "pw-for-the-test-9";

// The client's frame loop, cut down to the network steps.
struct Frames {
  // Both are references, so the connection and the state must outlive this object.
  ServerConnection& connection;
  GameState& gs;
  double last_ping = 0.0;

  // Runs frames of about 16 ms until `done` holds or `limit` seconds passed;
  // the game clock advances by the real frame time, as in the client.
  template <class Done>
  bool run_until(Done done, double limit) {
    // The limit counts from the current game clock, so each call gets its full time whatever
    // earlier calls used.
    const double end = gs.clock + limit;
    auto last = std::chrono::steady_clock::now();
    while (gs.clock < end) {
      // Pumping comes before the check, so that the condition sees what has just arrived.
      net_pump(connection, gs);
      if (done()) return true;
      net_keepalive(gs, connection, last_ping);
      std::this_thread::sleep_for(16ms);
      const auto now = std::chrono::steady_clock::now();
      gs.clock += std::chrono::duration<double>(now - last).count();
      last = now;
    }
    // Asks once more after the last sleep; with a limit of zero no frame runs and this is the
    // whole answer.
    return done();
  }
};

// Opens the log file in the given folder and hands it to the published game log. The child calls
// this before it connects, so that the closing line ends up in the file the parent reads.
void publish_test_log(const std::filesystem::path& folder) {
  LogFile file;
  file.path = folder / std::string(LOG_FILE_NAME);
  auto handle = AppendFile::open(file.path, true);
  ASSERT_TRUE(handle.has_value());
  file.handle = std::move(*handle);
  ASSERT_TRUE(publish_game_log(std::make_unique<GameLog>(folder, "test", std::string(PASSWORD),
                                                         std::chrono::steady_clock::now(), std::move(file))));
}

TEST(FullLoginChild, AgainstTheTestServer) {
  const char* data = std::getenv(DATA_DIR);
  if (std::getenv(CHILD_SWITCH) == nullptr || data == nullptr) GTEST_SKIP() << "runs as a child of FullLogin";
  const std::filesystem::path folder(data);
  publish_test_log(folder);
  write_tiny_world(folder / "world");
  auto world = world::load_world_without_spawns(folder / "world");
  ASSERT_TRUE(world.has_value()) << world::world_error_text(world.error());
  // Built from the same world folder the server is started with, and sent along in the login.
  const std::uint64_t compat =
      compatibility_value(world->fingerprint, catalog::catalog_fingerprint(), protocol::PROTOCOL_VERSION);

  // The server stops by itself after 5.5 s. The walk below takes 3 s of that, which leaves about
  // 2.5 s for login, entering and logout; a longer walk needs a longer run time here.
  TestServerProcess server(
      {"--world", (folder / "world").string(), "--max-seconds", "5.5", "--tick-ms", "25", "--hero", "Alda"});
  ASSERT_NE(server.port(), 0);

  ServerConnection connection;
  GameState gs;
  Frames frames{connection, gs};
  ASSERT_TRUE(connect_server(connection, server.address()).has_value());
  send_c2s(connection, c2s::Login{protocol::PROTOCOL_VERSION, compat, "ann", {PASSWORD}});
  ASSERT_TRUE(frames.run_until([&] { return gs.phase == GamePhase::Characters; }, 3.0)) << gs.notice;
  ASSERT_EQ(gs.characters.size(), 1u);
  EXPECT_EQ(gs.characters[0].name, "Alda");

  send_c2s(connection, c2s::EnterWorld{"Alda"});
  ASSERT_TRUE(frames.run_until([&] { return gs.phase == GamePhase::World && !gs.region_states.empty(); }, 3.0));
  ASSERT_TRUE(gs.own_id.has_value());
  ASSERT_NE(own_entity(gs), nullptr);
  EXPECT_EQ(own_entity(gs)->info.name, "Alda");
  EXPECT_EQ(gs.own_pos, (P2{512.0f, 512.0f}));
  EXPECT_EQ(gs.inventory_items.size(), 1u);
  EXPECT_GT(gs.own_stats.hp, 0u);

  // Snapshots for 3 s, walking east meanwhile.
  const std::uint64_t first_tick = gs.server_tick;
  const double walk_start = gs.clock;
  std::uint32_t seq = 0;
  // The condition returns false on purpose, so the frames run for the full 3 s and the result is
  // not used.
  frames.run_until(
      [&] {
        // Sends at most one move per frame and about ten a second: at 0.1 s, 1 > 0 sends number 1,
        // and the next waits until 0.2 s. In 3 s that makes about 30 moves of 0.5, or 15 units
        // east.
        if (static_cast<int>((gs.clock - walk_start) * 10.0) > static_cast<int>(seq)) {
          gs.own_pos.x += 0.5f;
          send_c2s(connection, c2s::Move{++seq, gs.own_pos, 0.0f, true});
        }
        return false;
      },
      3.0);
  // A tick of 25 ms gives about 120 ticks in 3 s, so 40 leaves ample room for a slow machine.
  EXPECT_GT(gs.server_tick, first_tick + 40);
  const EntityEntry* own = own_entity(gs);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->samples.size(), SNAPSHOT_RING_LIMIT);
  // Reads the entity's state and not gs.own_pos, which the test itself moved.
  EXPECT_GT(own->state.pos.x, 512.0f);
  EXPECT_GT(gs.ping_ms, 0.0f);  // a ping went out after 2 s and came back
  EXPECT_TRUE(connection.connected);

  send_c2s(connection, c2s::Logout{});
  // Logging out leads back to the character list while the connection stays open.
  ASSERT_TRUE(frames.run_until([&] { return gs.phase == GamePhase::Characters; }, 2.0));
  EXPECT_FALSE(gs.own_id.has_value());

  // The server's run time ends; the client goes back to the login screen.
  ASSERT_TRUE(frames.run_until([&] { return !connection.connected; }, 4.0));
  EXPECT_EQ(gs.phase, GamePhase::Login);
  EXPECT_EQ(gs.notice.rfind("connection closed: ", 0), 0u) << gs.notice;
}

TEST(FullLogin, AgainstTheTestServerLeavesTheNetLine) {
  test::TempDir dir;
  if (TEST_SERVER_EXE == nullptr) GTEST_SKIP() << "this build has no tw_test_server";
  const auto r = run_self("FullLoginChild.AgainstTheTestServer", {{CHILD_SWITCH, "1"}, {DATA_DIR, dir.path().string()}},
                          dir.path());
  ASSERT_TRUE(r.exited) << r.out << r.err;
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  // An exit code of 0 is not enough: a child that skipped its test, or a filter that matched none,
  // would also end with 0.
  ASSERT_NE(r.out.find("[  PASSED  ] 1 test"), std::string::npos) << r.out;
  const std::string log = test::read_all(dir / "game.log");
  std::size_t net_lines = 0;
  for (const auto& line : test::split_lines(log)) {
    if (line.find(" NET connection closed: ") != std::string::npos) ++net_lines;
  }
  // The close must be logged exactly once.
  EXPECT_EQ(net_lines, 1u) << log;
  EXPECT_EQ(log.find(PASSWORD), std::string::npos);
  EXPECT_EQ(r.out.find(PASSWORD), std::string::npos);
  EXPECT_EQ(r.err.find(PASSWORD), std::string::npos);
}

}  // namespace
}  // namespace tw::client
