// How far a server may run ahead: a server that floods a game that is not
// draining is cut off at the byte limit with a clear closing event, and a
// game that keeps draining is never cut off.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "net_test_support.hpp"

namespace tw::client {
namespace {

using namespace nettest;
namespace s2c = protocol::s2c;

TEST(ServerConnection, AFloodingServerIsCutOffAtTheInboundLimit) {
  LoopbackListener server;
  ServerConnection c;
  ASSERT_TRUE(connect_server(c, server.address()).has_value());
  net::TcpSocket peer = server.accept_one();
  ASSERT_TRUE(peer.is_open());

  const s2c::System big{std::string(1000000, 'f')};
  const std::size_t payload = protocol::encode_s2c(big).size();
  const protocol::Bytes frame = *protocol::frame(protocol::encode_s2c(big));
  // The game takes nothing while the server keeps sending; the client's
  // cut-off shows on the server's side as the end of the stream.
  std::atomic<int> written{0};
  std::thread flood([&] {
    for (int i = 0; i < 200; ++i) {
      if (!peer.write_all(frame)) return;
      written += 1;
    }
  });
  EXPECT_TRUE(sees_end_of_stream(peer, 20000ms));

  const auto events = drain_inbox(c);
  ASSERT_FALSE(events.empty());
  const auto* closed = std::get_if<NetClosed>(&events.back());
  ASSERT_NE(closed, nullptr);
  EXPECT_EQ(closed->reason, "connection closed: the server sent more than 64 MiB that the game has not taken in yet");
  EXPECT_EQ(events.size() - 1, INBOUND_BYTE_LIMIT / payload);
  EXPECT_EQ(count_closed(events), 1u);
  EXPECT_FALSE(c.connected);
  // Closing the client's handles refuses what the server still pushes.
  drop_connection(c);
  flood.join();
  EXPECT_LT(written.load(), 200);
}

TEST(ServerConnection, AGameThatKeepsDrainingIsNeverCutOff) {
  // The limit counts what waits, not what passed: a reader with a small
  // limit carries far more than that to a game that keeps up.
  LoopbackListener server;
  auto found = net::resolve_address(server.address());
  ASSERT_TRUE(found && !found->empty());
  auto client = net::connect_with_timeout(found->front(), 2000ms);
  ASSERT_TRUE(client.has_value());
  net::TcpSocket peer = server.accept_one();
  auto [tx, rx] = make_channel<NetEvent>();
  std::thread reader(
      [s = std::move(*client), t = std::move(tx)]() mutable { net_reader_thread(std::move(s), std::move(t), 4096); });
  const s2c::System line{std::string(1000, 'a')};
  std::size_t got = 0;
  for (int i = 0; i < 100; ++i) {
    send_s2c(peer, line);
    std::optional<NetEvent> e = rx.receive();
    ASSERT_TRUE(e.has_value());
    ASSERT_TRUE(std::holds_alternative<protocol::S2C>(*e)) << std::get<NetClosed>(*e).reason;
    ++got;
  }
  EXPECT_EQ(got, 100u);
  // Five lines waiting weigh more than 4096 bytes: the fifth is refused,
  // and the reader ends the stream.
  protocol::Bytes five;
  for (int i = 0; i < 5; ++i) {
    const auto framed = *protocol::frame(protocol::encode_s2c(line));
    five.insert(five.end(), framed.begin(), framed.end());
  }
  send_bytes(peer, five);
  EXPECT_TRUE(sees_end_of_stream(peer));
  std::vector<NetEvent> rest;
  while (auto e = rx.receive()) rest.push_back(std::move(*e));
  reader.join();
  ASSERT_EQ(rest.size(), 5u);
  EXPECT_EQ(std::get<NetClosed>(rest.back()).reason, inbound_overflow_reason(4096));
}

}  // namespace
}  // namespace tw::client
