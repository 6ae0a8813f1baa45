/*
 * Drives net_pump, net_keepalive and drain_inbox without a socket or a thread. attach puts a link
 * made of two in-memory channels on a ServerConnection and gives their far ends to the test, which
 * then plays the network side. A test queues events on to_game, calls the pump by hand, and checks
 * GameState and the messages that sent() takes from from_game. Time comes from gs.clock, set by
 * the test, so the ping rhythm needs no waiting.
 */
#include <gtest/gtest.h>

#include "tw/client/net/net_pump.hpp"

namespace tw::client {
namespace {

namespace c2s = protocol::c2s;
namespace s2c = protocol::s2c;

// The network threads' ends of a connection, held by the test.
struct FakeThreads {
  ChannelSender<NetEvent> to_game;
  ChannelReceiver<protocol::C2S> from_game;

  // Takes out what is queued now and stops at the first result that is not a value, so it does not
  // wait. A second call gives just what was sent since the first.
  std::vector<protocol::C2S> sent() {
    std::vector<protocol::C2S> out;
    std::optional<protocol::C2S> m;
    while (from_game.try_receive(m) == TryReceive::Value) out.push_back(std::move(*m));
    return out;
  }
};

// The two channels are handed out crosswise: the connection keeps the sender of client messages
// and the receiver of events, the test gets the opposite ends.
FakeThreads attach(ServerConnection& c) {
  auto [out_tx, out_rx] = make_channel<protocol::C2S>();
  auto [in_tx, in_rx] = make_channel<NetEvent>();
  install_server_link(c, ServerLink{nullptr, std::move(out_tx), std::move(in_rx)});
  return FakeThreads{std::move(in_tx), std::move(out_rx)};
}

EntityInfo info_of(std::uint64_t id) {
  EntityInfo info;
  info.id = EntityId{id};
  info.name = "e" + std::to_string(id);
  return info;
}

TEST(NetPump, NothingToDoWithoutEvents) {
  ServerConnection c;
  GameState gs;
  EXPECT_FALSE(net_pump(c, gs));
  FakeThreads t = attach(c);
  // The result tells whether events were handled, not whether there is a connection: a fresh link
  // with an empty inbox still gives false.
  EXPECT_FALSE(net_pump(c, gs));
  EXPECT_TRUE(c.connected);
}

TEST(NetPump, WelcomeThenClosedInOneFrameEndsAtTheLoginScreen) {
  ServerConnection c;
  GameState gs;
  FakeThreads t = attach(c);
  t.to_game.send(protocol::S2C{s2c::Welcome{EntityId{1}, 3, {}, P2{1.0f, 2.0f}, false}});
  t.to_game.send(protocol::S2C{s2c::Enter{info_of(1)}});
  t.to_game.send(NetClosed{"connection closed: unexpected end of file"});
  // The three events wait together, so this one call must take them in order and let the closing
  // undo the own id and the entity that came just before.
  EXPECT_TRUE(net_pump(c, gs));
  EXPECT_EQ(gs.phase, GamePhase::Login);
  EXPECT_TRUE(gs.entities.empty());
  EXPECT_FALSE(gs.own_id.has_value());
  EXPECT_EQ(gs.notice, "connection closed: unexpected end of file");
  ASSERT_EQ(gs.chat.size(), 1u);
  EXPECT_EQ(gs.chat.back(), (ChatEntry{ChatChannel::System, "", "connection closed: unexpected end of file"}));
  EXPECT_TRUE(gs.dirty);
  EXPECT_FALSE(c.connected);
  // What the welcome set beyond that stays until the next login replaces it.
  EXPECT_EQ(gs.own_pos, (P2{1.0f, 2.0f}));
}

TEST(NetPump, AutomaticAnswersLeaveRightAfterTheirMessage) {
  ServerConnection c;
  GameState gs;
  // Stored as "bob" while the messages below say "Bob": the match ignores case. Ann is not on the
  // list, so her request is kept for the player and sends nothing.
  ASSERT_TRUE(ignore_add(gs.ignore, "bob"));
  FakeThreads t = attach(c);
  t.to_game.send(protocol::S2C{s2c::PartyInvite{"Bob"}});
  t.to_game.send(protocol::S2C{s2c::FriendRequest{"Ann"}});
  t.to_game.send(protocol::S2C{s2c::TradeRequest{"Bob", EntityId{4}}});
  EXPECT_TRUE(net_pump(c, gs));
  EXPECT_EQ(t.sent(), (std::vector<protocol::C2S>{c2s::PartyAnswer{false}, c2s::TradeAnswer{false}}));
  EXPECT_TRUE(gs.outbox.empty());
  EXPECT_EQ(gs.friend_requests, (std::vector<std::string>{"Ann"}));
}

TEST(NetPump, AnswersQueuedAfterTheConnectionWentAreDropped) {
  ServerConnection c;
  GameState gs;
  ASSERT_TRUE(ignore_add(gs.ignore, "bob"));
  FakeThreads t = attach(c);
  t.to_game.send(NetClosed{"connection closed: reset"});
  t.to_game.send(protocol::S2C{s2c::PartyInvite{"Bob"}});  // cannot happen, but must not crash
  t.from_game = ChannelReceiver<protocol::C2S>();          // the writer has ended
  // An invite from an ignored name is one that gets an automatic refusal. With the connection gone
  // it has nowhere to go, and it must not stay behind in the outbox.
  EXPECT_TRUE(net_pump(c, gs));
  EXPECT_TRUE(gs.outbox.empty());
}

TEST(NetKeepalive, PingsEveryTwoSecondsWhileConnected) {
  ServerConnection c;
  GameState gs;
  FakeThreads t = attach(c);
  double last_ping = 0.0;
  // A ping needs strictly more than two seconds since the last one: 2.0 is not enough, 2.01 is.
  // The next count starts at 2.01, so 4.01 is still too early and 4.02 pings.
  const std::vector<std::pair<double, bool>> frames = {
      {1.9, false}, {2.0, false}, {2.01, true}, {3.5, false}, {4.01, false}, {4.02, true},
  };
  for (const auto& [clock, pings] : frames) {
    gs.clock = clock;
    net_keepalive(gs, c, last_ping);
    const auto sent = t.sent();
    if (pings) {
      ASSERT_EQ(sent.size(), 1u) << clock;
      EXPECT_EQ(sent[0], protocol::C2S{c2s::Ping{clock}});
    } else {
      EXPECT_TRUE(sent.empty()) << clock;
    }
  }
  EXPECT_EQ(last_ping, 4.02);
}

TEST(NetKeepalive, NoPingsWhileDisconnectedAndThePongMeasures) {
  ServerConnection c;
  GameState gs;
  FakeThreads t = attach(c);
  t.to_game.send(NetClosed{"connection closed: reset"});
  net_pump(c, gs);
  double last_ping = 0.0;
  for (double clock : {3.0, 10.0, 30.0}) {
    gs.clock = clock;
    net_keepalive(gs, c, last_ping);
  }
  EXPECT_TRUE(t.sent().empty());
  EXPECT_EQ(last_ping, 0.0);

  // After a reconnect the rhythm goes on from the same memory.
  FakeThreads again = attach(c);
  // last_ping stayed 0.0 while disconnected, so at clock 30.0 the ping is long overdue and leaves
  // on the first call.
  net_keepalive(gs, c, last_ping);
  EXPECT_EQ(again.sent(), (std::vector<protocol::C2S>{c2s::Ping{30.0}}));
  gs.clock = 30.2;
  // The pong carries back the clock of its ping: 30.2 - 30.0 is 0.2 s, shown as 200 ms.
  again.to_game.send(protocol::S2C{s2c::Pong{30.0, 5}});
  net_pump(c, gs);
  EXPECT_NEAR(gs.ping_ms, 200.0f, 0.01f);
}

TEST(DrainInbox, NothingWithoutAConnection) {
  ServerConnection c;
  EXPECT_TRUE(drain_inbox(c).empty());
  send_c2s(c, c2s::Jump{});  // dropped without a report
  EXPECT_FALSE(c.connected);
}

}  // namespace
}  // namespace tw::client
