/*
 * Drives a client connection over loopback sockets while the test plays the server on the accepted
 * peer. Messages and the closing notice come out of the connection as one ordered list of events,
 * collected by the drain helpers, and what the client sends is read back from the peer. The cases
 * cover address handling, failed and repeated connects, bad frames, message order, and how reader
 * and writer end. Since the network work runs beside the test, checks wait for a condition or for
 * a fixed time instead of looking once.
 */
#include <gtest/gtest.h>

#include "net_test_support.hpp"

namespace tw::client {
namespace {

using namespace nettest;
namespace c2s = protocol::c2s;
namespace s2c = protocol::s2c;

// Gives null when the event is a message and not a close, so tests check it before reading the
// reason.
const NetClosed* closed_of(const NetEvent& e) { return std::get_if<NetClosed>(&e); }

TEST(ServerAddress, APortIsAddedOnlyWhenMissing) {
  EXPECT_EQ(address_with_port("game.example"), "game.example:4000");
  EXPECT_EQ(address_with_port("127.0.0.1:4100"), "127.0.0.1:4100");
  // An empty host is not refused at this step; it just gets the port.
  EXPECT_EQ(address_with_port(""), ":4000");
}

TEST(ConnectServer, AHostWithoutAPortGoesToPort4000) {
  ServerConnection c;
  auto r = connect_server(c, "localhost");
  if (r) {
    GTEST_SKIP() << "something listens on localhost:4000";
  }
  // The error text names the address that was tried, which shows the added port without needing a
  // server there.
  EXPECT_EQ(r.error().rfind("cannot connect to localhost:4000: ", 0), 0u) << r.error();
  EXPECT_FALSE(c.connected);
  EXPECT_FALSE(c.inbound || c.outbound);
}

TEST(ConnectServer, FailuresLeaveTheConnectionAsItWas) {
  LoopbackListener server;
  ServerConnection c;
  ASSERT_TRUE(connect_server(c, server.address()).has_value());
  const InboundSlot* before = c.inbound.get();
  // 99999 is above the highest port, 65535, so this fails before any attempt to connect and the
  // error has other words. The old inbound slot must still be the same object afterwards: a failed
  // connect may not tear down a working connection.
  auto bad_port = connect_server(c, "127.0.0.1:99999");
  ASSERT_FALSE(bad_port.has_value());
  EXPECT_EQ(bad_port.error().find("cannot connect"), std::string::npos) << bad_port.error();
  EXPECT_EQ(c.inbound.get(), before);
  EXPECT_TRUE(c.connected);
}

TEST(NetReader, AcceptAndCloseGivesExactlyOneClosingEvent) {
  LoopbackListener server;
  ServerConnection c;
  ASSERT_TRUE(connect_server(c, server.address()).has_value());
  EXPECT_TRUE(c.connected);
  // The connect above returns before this accept, because the system completes the handshake for a
  // listening socket by itself.
  net::TcpSocket peer = server.accept_one();
  ASSERT_GE(peer.native_handle(), 0);
  peer.close();
  auto events = drain_until(c, [](const auto& all) { return count_closed(all) > 0; });
  // Listens for another 200 ms after the first closing event, so that a second one would be
  // counted too.
  for (auto& e : drain_for(c, 200ms)) events.push_back(std::move(e));
  ASSERT_EQ(events.size(), 1u);
  ASSERT_NE(closed_of(events[0]), nullptr);
  EXPECT_EQ(closed_of(events[0])->reason.rfind("connection closed: ", 0), 0u) << closed_of(events[0])->reason;
  EXPECT_FALSE(c.connected);
}

TEST(NetReader, OversizedAndEmptyFrames) {
  struct Case {
    protocol::Bytes bytes;
    std::string reason_start;
  };
  // 1048577 is one more than 1 MiB (1048576). Just the length is sent, so the reader has to refuse
  // the frame on that number, without waiting for a payload.
  const std::vector<Case> cases = {
      {le32(1048577), "connection closed: frame too large"},
      // An empty payload reaches the decoder, which finds no message in it.
      {le32(0), "bad message from server: "},
  };
  for (const Case& k : cases) {
    LoopbackListener server;
    ServerConnection c;
    ASSERT_TRUE(connect_server(c, server.address()).has_value());
    net::TcpSocket peer = server.accept_one();
    send_bytes(peer, k.bytes);
    const auto events = drain_until(c, [](const auto& all) { return count_closed(all) > 0; });
    ASSERT_EQ(events.size(), 1u);
    ASSERT_NE(closed_of(events[0]), nullptr);
    EXPECT_EQ(closed_of(events[0])->reason.rfind(k.reason_start, 0), 0u) << closed_of(events[0])->reason;
    // A start that ends in a space is followed by text that may vary, so the prefix check is
    // enough; the other reason must match as a whole.
    if (k.reason_start.back() != ' ') {
      EXPECT_EQ(closed_of(events[0])->reason, k.reason_start);
    }
  }
}

TEST(NetReader, MessagesArriveInOrderThroughSmallAndLargeFrames) {
  LoopbackListener server;
  ServerConnection c;
  ASSERT_TRUE(connect_server(c, server.address()).has_value());
  net::TcpSocket peer = server.accept_one();
  const std::string big(20000, 'x');  // larger than the read buffer
  send_s2c(peer, s2c::System{"one"});
  // The large frame sits between two small ones, so a mistake in handling the bytes around it
  // would also damage the Pong.
  send_s2c(peer, s2c::System{big});
  send_s2c(peer, s2c::Pong{1.5, 9});
  const auto events = drain_until(c, [](const auto& all) { return all.size() >= 3; });
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(std::get<s2c::System>(std::get<protocol::S2C>(events[0])).text, "one");
  EXPECT_EQ(std::get<s2c::System>(std::get<protocol::S2C>(events[1])).text, big);
  EXPECT_EQ(std::get<s2c::Pong>(std::get<protocol::S2C>(events[2])).tick, 9u);
  EXPECT_TRUE(c.connected);
}

TEST(NetWriter, ThreeSendsInOneFrameArriveInOrder) {
  LoopbackListener server;
  ServerConnection c;
  ASSERT_TRUE(connect_server(c, server.address()).has_value());
  net::TcpSocket peer = server.accept_one();
  send_c2s(c, c2s::Dev{"first"});
  send_c2s(c, c2s::Jump{});
  send_c2s(c, c2s::Dev{"third"});
  const auto got = read_c2s(peer, 3);
  EXPECT_EQ(got, (std::vector<protocol::C2S>{c2s::Dev{"first"}, c2s::Jump{}, c2s::Dev{"third"}}));
}

TEST(ServerConnection, ASecondConnectGetsNoEventsFromTheOldReader) {
  LoopbackListener old_server;
  LoopbackListener new_server;
  ServerConnection c;
  ASSERT_TRUE(connect_server(c, old_server.address()).has_value());
  net::TcpSocket old_peer = old_server.accept_one();
  // Connects over a live connection. The old peer then both sends and closes, and neither its
  // message nor its closing event may reach the new inbox.
  ASSERT_TRUE(connect_server(c, new_server.address()).has_value());
  net::TcpSocket new_peer = new_server.accept_one();
  send_s2c(old_peer, s2c::System{"old"});
  old_peer.close();
  send_s2c(new_peer, s2c::System{"new"});
  auto events = drain_until(c, [](const auto& all) { return !all.empty(); });
  // The extra 300 ms give a late event from the old reader time to show up.
  for (auto& e : drain_for(c, 300ms)) events.push_back(std::move(e));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(std::get<s2c::System>(std::get<protocol::S2C>(events[0])).text, "new");
  EXPECT_TRUE(c.connected);
  // The new writer is the one in use.
  send_c2s(c, c2s::Dev{"hello"});
  EXPECT_EQ(read_c2s(new_peer, 1), (std::vector<protocol::C2S>{c2s::Dev{"hello"}}));
}

TEST(ServerConnection, DroppingClosesTheStreamAtOnce) {
  LoopbackListener server;
  ServerConnection c;
  ASSERT_TRUE(connect_server(c, server.address()).has_value());
  net::TcpSocket peer = server.accept_one();
  drop_connection(c);
  EXPECT_FALSE(c.connected || c.inbound || c.outbound || c.threads);
  send_c2s(c, c2s::Jump{});  // dropped silently
  // Sending and draining stay allowed on a dropped connection: the one does nothing and the other
  // returns an empty list.
  EXPECT_TRUE(drain_inbox(c).empty());
  // The server sees the end without having to send anything first.
  EXPECT_TRUE(sees_end_of_stream(peer, 500ms));
}

TEST(NetWriter, AMessageTooLargeToFrameEndsOnlyTheWriter) {
  LoopbackListener server;
  ServerConnection c;
  ASSERT_TRUE(connect_server(c, server.address()).has_value());
  net::TcpSocket peer = server.accept_one();
  // The text alone is already one byte over 1 MiB. The send reports nothing, and the reader must
  // go on delivering what the server sends.
  send_c2s(c, c2s::Dev{std::string(1048577, 'x')});
  send_s2c(peer, s2c::System{"still reading"});
  const auto events = drain_until(c, [](const auto& all) { return !all.empty(); });
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(std::get<s2c::System>(std::get<protocol::S2C>(events[0])).text, "still reading");
  // The writer has gone: later sends are dropped without a report.
  send_c2s(c, c2s::Dev{"lost"});
  // Neither the oversized message nor the later one may arrive within the 300 ms.
  EXPECT_TRUE(read_c2s(peer, 1, 300ms).empty());
}

}  // namespace
}  // namespace tw::client

namespace tw::client {
namespace {

TEST(ServerConnection, ALinkOpenedOnAnotherThreadWorksOnceInstalled) {
  nettest::LoopbackListener server;
  // Empty until the worker fills it. The join comes before the first read, so the two threads
  // never touch it at the same time.
  std::optional<tw::Result<ServerLink, std::string>> opened;
  std::thread worker([&] { opened.emplace(open_server_link(server.address())); });
  worker.join();
  ASSERT_TRUE(opened && opened->has_value());
  ServerConnection c;
  // The first star opens the optional, the second the result; the link is then moved into the
  // connection on this thread.
  install_server_link(c, std::move(**opened));
  EXPECT_TRUE(c.connected);
  net::TcpSocket peer = server.accept_one();
  nettest::send_s2c(peer, protocol::s2c::System{"hi"});
  const auto events = nettest::drain_until(c, [](const auto& all) { return !all.empty(); });
  ASSERT_EQ(events.size(), 1u);
  send_c2s(c, protocol::c2s::Jump{});
  EXPECT_EQ(nettest::read_c2s(peer, 1), (std::vector<protocol::C2S>{protocol::c2s::Jump{}}));
}

}  // namespace
}  // namespace tw::client
