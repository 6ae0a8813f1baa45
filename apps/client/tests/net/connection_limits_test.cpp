// What a connection leaves behind: repeated connect/drop cycles against a
// server that never speaks and one that never reads end with no thread and
// no descriptor left over (counted in the /proc tree, so a Linux test).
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

}  // namespace
}  // namespace tw::client
