// What a connection leaves behind and how far a server may run ahead:
// repeated connect/drop cycles against a server that never speaks and one
// that never reads end with no thread and no descriptor left over, and a
// server that floods a game that is not draining is cut off at the byte
// limit with a clear closing event.
#include <gtest/gtest.h>

#include <dirent.h>

#include <atomic>
#include <string>
#include <thread>

#include "net_test_support.hpp"

namespace tw::client {
namespace {

using namespace nettest;
namespace c2s = protocol::c2s;
namespace s2c = protocol::s2c;

std::size_t entries_in(const char* folder) {
  DIR* dir = ::opendir(folder);
  if (dir == nullptr) return 0;
  std::size_t n = 0;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") ++n;
  }
  ::closedir(dir);
  return n;  // the open folder itself counts among the descriptors
}

std::size_t thread_count() { return entries_in("/proc/self/task"); }
std::size_t descriptor_count() { return entries_in("/proc/self/fd"); }

// A joined thread may stay listed for a moment after its join returns (the
// system removes it just after waking the joiner): wait briefly for the
// count to fall to the expected one. A thread that never ends still shows.
std::size_t settled_thread_count(std::size_t expected) {
  const auto deadline = std::chrono::steady_clock::now() + 2s;
  std::size_t n = thread_count();
  while (n > expected && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(5ms);
    n = thread_count();
  }
  return n;
}

// `read_c2s` is not used on the peer: it never reads, and its receive
// buffer is small, so the client's writer soon blocks in its send.
void cycle_against(LoopbackListener& server, bool flood_the_peer) {
  ServerConnection c;
  ASSERT_TRUE(connect_server(c, server.address()).has_value());
  net::TcpSocket peer = server.accept_one();
  ASSERT_TRUE(peer.is_open());
  if (flood_the_peer) {
    for (int i = 0; i < 4; ++i) send_c2s(c, c2s::Dev{std::string(256 * 1024, 'x')});
  }
  drop_connection(c);
  EXPECT_FALSE(c.threads || c.inbound || c.outbound);
}

TEST(ServerConnection, ConnectDropCyclesLeaveNoThreadOrDescriptorBehind) {
  struct Case {
    const char* peer;
    bool flood;
  };
  for (const Case& k : {Case{"silent", false}, Case{"not reading", true}}) {
    LoopbackListener server;
    ASSERT_TRUE(server.inner().set_receive_buffer(4096));
    const std::size_t threads_before = thread_count();
    const std::size_t fds_before = descriptor_count();
    for (int i = 0; i < 200; ++i) {
      cycle_against(server, k.flood);
      if (::testing::Test::HasFatalFailure()) return;
    }
    EXPECT_LE(settled_thread_count(threads_before), threads_before) << k.peer;
    EXPECT_EQ(descriptor_count(), fds_before) << k.peer;
  }
}

TEST(ServerConnection, AssigningOverALiveConnectionEndsTheOldOne) {
  LoopbackListener server;
  const std::size_t threads_before = thread_count();
  {
    ServerConnection c;
    ASSERT_TRUE(connect_server(c, server.address()).has_value());
    net::TcpSocket old_peer = server.accept_one();
    ServerConnection other;
    ASSERT_TRUE(connect_server(other, server.address()).has_value());
    net::TcpSocket new_peer = server.accept_one();
    c = std::move(other);
    EXPECT_TRUE(c.connected);
    EXPECT_FALSE(other.connected || other.threads);
    EXPECT_TRUE(sees_end_of_stream(old_peer, 1000ms));
    send_c2s(c, c2s::Jump{});
    EXPECT_EQ(read_c2s(new_peer, 1), (std::vector<protocol::C2S>{c2s::Jump{}}));

    ServerLink link = *open_server_link(server.address());
    net::TcpSocket link_peer = server.accept_one();
    link = ServerLink{};
    EXPECT_TRUE(sees_end_of_stream(link_peer, 1000ms));
  }
  EXPECT_LE(settled_thread_count(threads_before), threads_before);
}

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
