// The client against the test server over the wire, without a log.
#include <gtest/gtest.h>

#include "net_test_support.hpp"
#include "tw/catalog/fingerprint.hpp"
#include "tw/client/core/compat_value.hpp"
#include "tw/client/net/net_pump.hpp"
#include "tw/protocol/version.hpp"
#include "tw/world/loader.hpp"

namespace tw::client {
namespace {

using namespace nettest;
namespace c2s = protocol::c2s;

// Pumps first and asks `done` after each pump, so a condition that depends on an answer from the
// server is seen as soon as that answer is handled. Gives false after about three seconds, which
// the callers turn into a failed test.
template <class Done>
bool pump_until(ServerConnection& c, GameState& gs, Done done) {
  const auto deadline = std::chrono::steady_clock::now() + 3000ms;
  while (std::chrono::steady_clock::now() < deadline) {
    net_pump(c, gs);
    if (done()) return true;
    std::this_thread::sleep_for(5ms);
  }
  return false;
}

TEST(TestServerConnection, ChecksTheCompatibilityValueAndCreatesHeroes) {
  if (TEST_SERVER_EXE == nullptr) GTEST_SKIP() << "this build has no tw_test_server";
  test::TempDir dir;
  write_tiny_world(dir / "world");
  auto world = world::load_world_without_spawns(dir / "world");
  ASSERT_TRUE(world.has_value());
  // Computed from the same world folder that the server is started with, so both sides should
  // reach the same value.
  const std::uint64_t compat =
      compatibility_value(world->fingerprint, catalog::catalog_fingerprint(), protocol::PROTOCOL_VERSION);
  TestServerProcess server({"--world", (dir / "world").string(), "--max-seconds", "5"});
  // The port stays 0 when the server did not start or did not name its port in time.
  ASSERT_NE(server.port(), 0);

  ServerConnection c;
  GameState gs;
  ASSERT_TRUE(connect_server(c, server.address()).has_value());
  // Flipping the lowest bit gives a value that is sure to differ from the right one. The refusal
  // must leave the connection usable, as the next login goes over it too.
  send_c2s(c, c2s::Login{protocol::PROTOCOL_VERSION, compat ^ 1, "ann", {"pw"}});
  ASSERT_TRUE(pump_until(c, gs, [&] { return gs.refusals == 1; }));
  EXPECT_EQ(gs.notice, "The client's world or game data differs from the server's.");
  EXPECT_EQ(gs.phase, GamePhase::Login);

  send_c2s(c, c2s::Login{protocol::PROTOCOL_VERSION, compat, "ann", {"pw"}});
  ASSERT_TRUE(pump_until(c, gs, [&] { return gs.phase == GamePhase::Characters; }));
  EXPECT_TRUE(gs.characters.empty());
  EXPECT_TRUE(gs.notice.empty());

  send_c2s(c, c2s::CreateCharacter{"x", protocol::Race::Human, protocol::Class::Knight});
  // The count of refusals runs on from the refused login, so the short name makes it two.
  ASSERT_TRUE(pump_until(c, gs, [&] { return gs.refusals == 2; }));
  send_c2s(c, c2s::CreateCharacter{"Gorm", protocol::Race::Orc, protocol::Class::Warrior});
  ASSERT_TRUE(pump_until(c, gs, [&] { return gs.characters.size() == 1; }));
  EXPECT_EQ(gs.characters[0].name, "Gorm");
  EXPECT_EQ(gs.characters[0].class_, protocol::Class::Warrior);
  // One list came with the login, empty, and one with Gorm; the refused name adds none.
  EXPECT_EQ(gs.char_list_version, 2u);
}

}  // namespace
}  // namespace tw::client
