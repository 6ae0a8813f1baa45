/*
 * Drives a session through its stages by handing it client messages and reading the answers it
 * returns, with no network between. The path runs from login to the hero list, into the world, and
 * back to the list on logout. Ticks give nothing until the hero is in the world.
 */
#include <gtest/gtest.h>

#include "tw/protocol/version.hpp"
#include "tw/test_server/session.hpp"

namespace tw::test_server {
namespace {

namespace c2s = protocol::c2s;
namespace s2c = protocol::s2c;
using protocol::S2C;

constexpr std::uint64_t COMPAT = 0x1234;

// Builds a session that still waits for login, with no townspeople or monsters, so a snapshot
// later holds the hero alone.
Session fresh(std::vector<std::string> heroes = {}) {
  SessionConfig c;
  c.compat = COMPAT;
  c.regions = {{0, 0, protocol::RegionState::Open}, {1, 0, protocol::RegionState::Open}};
  c.home_region = "Hearthwick";
  c.spawn = protocol::P2{512.0f, 512.0f};
  c.heroes = std::move(heroes);
  return make_session(std::move(c));
}

c2s::Login good_login() { return c2s::Login{protocol::PROTOCOL_VERSION, COMPAT, "acct", {"pw"}}; }

// Demands a single message of type T and returns a copy of it. A wrong count is noted and the test
// goes on, but an empty list or another type throws and ends the test. Calls that drop the result
// still check the type.
template <class T>
T only(const std::vector<S2C>& out) {
  EXPECT_EQ(out.size(), 1u);
  return std::get<T>(out.at(0));
}

TEST(TestServerSession, LoginChecksVersionAndCompatibilityValue) {
  Session s = fresh({"Alda"});
  EXPECT_EQ(only<s2c::Refused>(session_receive(s, c2s::Login{10, COMPAT, "acct", {}})).reason,
            "This server speaks protocol 11; the client speaks 10.");
  only<s2c::Refused>(session_receive(s, c2s::Login{protocol::PROTOCOL_VERSION, COMPAT + 1, "acct", {}}));
  // Entering before login is refused and must leave the stage as it was, which the next line
  // confirms.
  only<s2c::Refused>(session_receive(s, c2s::EnterWorld{"Alda"}));
  EXPECT_EQ(s.stage, SessionStage::AwaitLogin);
  const auto& list = only<s2c::Characters>(session_receive(s, good_login()));
  ASSERT_EQ(list.heroes.size(), 1u);
  EXPECT_EQ(list.heroes[0].name, "Alda");
  EXPECT_EQ(list.heroes[0].region, "Hearthwick");
}

TEST(TestServerSession, HeroCreationFollowsTheNameRuleAndTheLimit) {
  // Six heroes leave room for one more, so the same session can show both a success and the limit.
  Session s = fresh({"Aaa", "Bbb", "Ccc", "Ddd", "Eee", "Fff"});
  session_receive(s, good_login());
  only<s2c::Refused>(session_receive(s, c2s::CreateCharacter{"9lives", protocol::Race::Orc, protocol::Class::Wizard}));
  // "AAA" clashes with "Aaa", so names are compared without regard to case.
  EXPECT_EQ(only<s2c::Refused>(session_receive(s, c2s::CreateCharacter{"AAA", {}, {}})).reason, "That name is taken.");
  const auto& list = only<s2c::Characters>(
      session_receive(s, c2s::CreateCharacter{"Gorm", protocol::Race::Orc, protocol::Class::Wizard}));
  // Seven, not more: the two refused attempts above added no hero.
  ASSERT_EQ(list.heroes.size(), 7u);
  EXPECT_EQ(list.heroes[6].race, protocol::Race::Orc);
  EXPECT_EQ(list.heroes[6].class_, protocol::Class::Wizard);
  EXPECT_EQ(only<s2c::Refused>(session_receive(s, c2s::CreateCharacter{"Hilda", {}, {}})).reason,
            "An account holds seven heroes at most.");
}

TEST(TestServerSession, EnteringTheWorldThenSnapshotsPingAndLogout) {
  Session s = fresh({"Alda"});
  session_receive(s, good_login());
  EXPECT_TRUE(session_tick(s).empty());  // no snapshots before the world
  only<s2c::Refused>(session_receive(s, c2s::EnterWorld{"Nobody"}));
  // The name as the player typed it: ASCII case does not matter.
  const auto out = session_receive(s, c2s::EnterWorld{"aLDA"});
  // The order is fixed: Welcome, Enter for the hero, Me, Inventory, World. The checks below read
  // by position.
  ASSERT_EQ(out.size(), 5u);
  const auto& welcome = std::get<s2c::Welcome>(out[0]);
  EXPECT_EQ(welcome.you, OWN_ENTITY);
  EXPECT_EQ(welcome.pos, (protocol::P2{512.0f, 512.0f}));
  EXPECT_EQ(std::get<s2c::Enter>(out[1]).info.id, OWN_ENTITY);
  EXPECT_EQ(std::get<s2c::Enter>(out[1]).info.name, "Alda");
  EXPECT_GT(std::get<s2c::Me>(out[2]).stats.hp, 0u);
  EXPECT_FALSE(std::get<s2c::Inventory>(out[3]).items.empty());
  EXPECT_EQ(std::get<s2c::World>(out[4]).regions.size(), 2u);

  session_receive(s, c2s::Move{1, protocol::P2{520.0f, 500.0f}, 1.5f, true});
  // A move is not answered at once with a snapshot; the new place and yaw show up in the next
  // tick.
  const auto& snap = only<s2c::Snapshot>(session_tick(s));
  ASSERT_EQ(snap.states.size(), 1u);
  EXPECT_EQ(snap.states[0].pos, (protocol::P2{520.0f, 500.0f}));
  EXPECT_EQ(snap.states[0].yaw, 1.5f);

  const auto& pong = only<s2c::Pong>(session_receive(s, c2s::Ping{12.5}));
  EXPECT_EQ(pong.client_time, 12.5);
  EXPECT_EQ(pong.tick, s.tick);

  only<s2c::Characters>(session_receive(s, c2s::Logout{}));
  EXPECT_EQ(s.stage, SessionStage::Characters);
  // After logout the session is back at the hero list, so ticks fall silent again.
  EXPECT_TRUE(session_tick(s).empty());
}

}  // namespace
}  // namespace tw::test_server
