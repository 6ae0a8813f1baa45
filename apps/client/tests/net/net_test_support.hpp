#pragma once
// Helpers of the connection tests: a loopback listener that plays the
// server by hand, frame reading and writing on raw sockets, waiting for
// network events with a time limit, a tiny world folder, and the test
// server as a child process.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../core/test_support.hpp"
#include "tw/client/net/server_connection.hpp"
#include "tw/net/listener.hpp"
#include "tw/net/socket.hpp"
#include "tw/protocol/framing.hpp"
#include "tw/testing/child_process.hpp"

namespace tw::client::nettest {

using namespace std::chrono_literals;

// A loopback listener that plays the server; a failure to open it fails
// the test.
class LoopbackListener {
 public:
  LoopbackListener() {
    auto opened = net::LoopbackListener::open();
    if (!opened) {
      ADD_FAILURE() << "cannot listen: " << opened.error();
      return;
    }
    listener_ = std::move(*opened);
  }
  std::uint16_t port() const { return listener_.port(); }
  std::string address() const { return listener_.address(); }
  net::LoopbackListener& inner() { return listener_; }
  // The next client, or a closed socket after the time limit.
  net::TcpSocket accept_one(std::chrono::milliseconds limit = 3000ms) {
    auto client = listener_.accept_one(limit);
    return client ? std::move(*client) : net::TcpSocket();
  }

 private:
  net::LoopbackListener listener_;
};

inline void send_bytes(net::TcpSocket& peer, const protocol::Bytes& bytes) { (void)peer.write_all(bytes); }

inline void send_s2c(net::TcpSocket& peer, const protocol::S2C& m) {
  send_bytes(peer, *protocol::frame(protocol::encode_s2c(m)));
}

inline protocol::Bytes le32(std::uint32_t n) {
  return {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n >> 16),
          static_cast<std::uint8_t>(n >> 24)};
}

// Reads client messages until `count` arrived or the time is up.
inline std::vector<protocol::C2S> read_c2s(net::TcpSocket& peer, std::size_t count,
                                           std::chrono::milliseconds limit = 3000ms) {
  std::vector<protocol::C2S> out;
  protocol::Bytes pending;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (out.size() < count) {
    for (;;) {
      auto framed = protocol::try_unframe(pending);
      if (!framed || !framed->has_value()) break;
      auto m = protocol::decode_c2s(**framed);
      if (m) out.push_back(std::move(*m));
    }
    if (out.size() >= count) break;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    if (!peer.wait_readable(left)) break;
    std::uint8_t chunk[4096];
    const auto n = peer.read_some(chunk);
    if (!n || *n == 0) break;
    pending.insert(pending.end(), chunk, chunk + *n);
  }
  return out;
}

// True when the peer has ended the stream within the time limit.
inline bool sees_end_of_stream(net::TcpSocket& peer, std::chrono::milliseconds limit = 3000ms) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    if (!peer.wait_readable(left)) return false;
    std::uint8_t chunk[256];
    const auto n = peer.read_some(chunk);
    if (!n || *n == 0) return true;
  }
}

// Drains the connection until `enough` says so or the time is up; gives
// everything drained.
template <class Enough>
std::vector<NetEvent> drain_until(ServerConnection& c, Enough enough, std::chrono::milliseconds limit = 3000ms) {
  std::vector<NetEvent> all;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!enough(all) && std::chrono::steady_clock::now() < deadline) {
    for (auto& e : drain_inbox(c)) all.push_back(std::move(e));
    std::this_thread::sleep_for(5ms);
  }
  return all;
}

inline std::vector<NetEvent> drain_for(ServerConnection& c, std::chrono::milliseconds span) {
  return drain_until(
      c, [](const std::vector<NetEvent>&) { return false; }, span);
}

inline std::size_t count_closed(const std::vector<NetEvent>& events) {
  std::size_t n = 0;
  for (const auto& e : events) n += std::holds_alternative<NetClosed>(e) ? 1u : 0u;
  return n;
}

// A one-region world that loads in a moment.
inline void write_tiny_world(const std::filesystem::path& dir) {
  test::write_all(dir / "world.ron", "(generator: 2, water_level: -5.0, regions: [\"0_0.ron\"])\n");
  test::write_all(dir / "regions" / "0_0.ron",
                  "(id: (0, 0), name: \"Plain\", role: Road, open: Always,\n"
                  " terrain: (seed: 1, base: 0.0, hills: 0.0, hill_scale: 100.0))\n");
}

// Where the test server program is; its CMake file tells this test program.
#ifdef TW_TEST_SERVER_EXE
inline constexpr const char* TEST_SERVER_EXE = TW_TEST_SERVER_EXE;
#else
inline constexpr const char* TEST_SERVER_EXE = nullptr;
#endif

// The test server as a child process; killed when the object goes. Its
// output goes to a file of its own, where the first line names the port.
class TestServerProcess {
 public:
  explicit TestServerProcess(const std::vector<std::string>& args) {
    if (TEST_SERVER_EXE == nullptr || folder_.path().empty()) return;
    child_ = std::make_unique<tw::testing::ChildProcess>(TEST_SERVER_EXE, args,
                                                         tw::testing::child_environment({}, {"PATH", "HOME"}),
                                                         folder_.path(), folder_ / "out.txt", folder_ / "err.txt");
    const std::string line = first_line(10000ms);
    const auto colon = line.rfind(':');
    if (line.rfind("listening on ", 0) == 0 && colon != std::string::npos) {
      port_ = static_cast<std::uint16_t>(std::stoul(line.substr(colon + 1)));
    }
  }
  std::uint16_t port() const { return port_; }
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  // The first whole line of the server's output, once it is there.
  std::string first_line(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      const std::string out = test::read_all(folder_ / "out.txt");
      if (const auto end = out.find('\n'); end != std::string::npos) return out.substr(0, end);
      if (child_->wait_for(0ms)) break;
      std::this_thread::sleep_for(20ms);
    }
    return {};
  }

  test::TempDir folder_{"tw-test-server-"};
  std::unique_ptr<tw::testing::ChildProcess> child_;
  std::uint16_t port_ = 0;
};

// Runs one test of this program in a child process with extra environment.
inline test::ProcessResult run_self(const std::string& test_name, std::map<std::string, std::string> env,
                                    const std::filesystem::path& cwd) {
  const std::string self = tw::testing::self_program().string();
  return test::run_process(self, {"--gtest_filter=" + test_name}, env, cwd);
}

}  // namespace tw::client::nettest
