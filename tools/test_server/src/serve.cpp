#include "tw/test_server/serve.hpp"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <system_error>
#include <variant>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tw/catalog/fingerprint.hpp"
#include "tw/protocol/framing.hpp"
#include "tw/protocol/version.hpp"
#include "tw/protocol/compatibility.hpp"
#include "tw/test_server/session.hpp"
#include "tw/world/loader.hpp"

#ifndef MSG_NOSIGNAL
#define MSG_NOSIGNAL 0
#endif

namespace tw::test_server {

namespace {

using Clock = std::chrono::steady_clock;

std::string os_error() { return std::system_category().message(errno); }

void note(const std::string& text) { std::fprintf(stderr, "tw_test_server: %s\n", text.c_str()); }

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

bool send_all(int fd, const protocol::Bytes& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool send_messages(int fd, const std::vector<protocol::S2C>& messages) {
  protocol::Bytes out;
  for (const auto& m : messages) {
    auto framed = protocol::frame(protocol::encode_s2c(m));
    if (!framed) return false;
    out.insert(out.end(), framed->begin(), framed->end());
  }
  return out.empty() || send_all(fd, out);
}

SessionConfig session_config(const world::World& w, const ServerOptions& options) {
  SessionConfig c;
  c.compat = protocol::compatibility_value(w.fingerprint, catalog::catalog_fingerprint(), protocol::PROTOCOL_VERSION);
  for (const world::Region& r : w.regions) c.regions.emplace_back(r.id.x, r.id.z, protocol::RegionState::Open);
  // Heroes enter in the middle of the first town, else of the first region.
  const world::Region* home = nullptr;
  for (const world::Region& r : w.regions) {
    if (r.role == world::RegionRole::Town) {
      home = &r;
      break;
    }
  }
  if (home == nullptr && !w.regions.empty()) home = &w.regions.front();
  if (home != nullptr) {
    c.home_region = home->name;
    const P2 corner = world::region_origin(home->id);
    c.spawn = protocol::P2{corner.x + world::REGION_SIZE_M * 0.5f, corner.z + world::REGION_SIZE_M * 0.5f};
  }
  c.heroes = options.heroes;
  return c;
}

// Listening socket on 127.0.0.1; the chosen port, or an error text.
tw::Result<std::uint16_t, std::string> listen_loopback(Fd& listener, std::uint16_t port) {
  listener.reset(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (listener.get() < 0) return tw::unexpected(os_error());
  int on = 1;
  ::setsockopt(listener.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(port);
  if (::bind(listener.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return tw::unexpected(os_error());
  if (::listen(listener.get(), 1) != 0) return tw::unexpected(os_error());
  socklen_t len = sizeof addr;
  if (::getsockname(listener.get(), reinterpret_cast<sockaddr*>(&addr), &len) != 0) return tw::unexpected(os_error());
  return ntohs(addr.sin_port);
}

int millis_until(Clock::time_point t) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(t - Clock::now()).count();
  return left <= 0 ? 0 : static_cast<int>(left);
}

// Reads what the client sent and answers every whole frame; false when the
// session is over.
bool serve_input(int fd, protocol::Bytes& pending, Session& session) {
  std::uint8_t chunk[8192];
  const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
  if (n == 0) {
    note("client closed the connection");
    return false;
  }
  if (n < 0) {
    if (errno == EINTR) return true;
    note("read failed: " + os_error());
    return false;
  }
  pending.insert(pending.end(), chunk, chunk + n);
  for (;;) {
    auto payload = protocol::try_unframe(pending);
    if (!payload) {
      note("bad frame: " + payload.error().message);
      return false;
    }
    if (!payload->has_value()) return true;
    auto message = protocol::decode_c2s(**payload);
    if (!message) {
      note("bad message: " + std::string(message.error().text()));
      return false;
    }
    if (!std::holds_alternative<protocol::c2s::Move>(*message) &&
        !std::holds_alternative<protocol::c2s::Ping>(*message)) {
      note("received " + protocol::c2s_text(*message));  // the text form masks the password
    }
    if (!send_messages(fd, session_receive(session, *message))) {
      note("write failed");
      return false;
    }
  }
}

}  // namespace

int run_server(const ServerOptions& options) {
  auto loaded = world::load_world_without_spawns(options.world);
  if (!loaded) {
    std::fprintf(stderr, "tw_test_server: cannot load the world from %s: %s\n", options.world.string().c_str(),
                 world::world_error_text(loaded.error()).c_str());
    return 2;
  }
  Session session = make_session(session_config(*loaded, options));

  Fd listener;
  const auto port = listen_loopback(listener, options.port);
  if (!port) {
    std::fprintf(stderr, "tw_test_server: cannot listen on 127.0.0.1:%u: %s\n", static_cast<unsigned>(options.port),
                 port.error().c_str());
    return 2;
  }
  std::printf("listening on 127.0.0.1:%u\n", static_cast<unsigned>(*port));
  std::fflush(stdout);

  const auto start = Clock::now();
  const auto deadline = start + std::chrono::duration_cast<Clock::duration>(
                                    std::chrono::duration<double>(options.max_seconds));
  const auto tick = std::chrono::milliseconds(options.tick_ms);
  auto next_tick = start + tick;
  Fd client;
  protocol::Bytes pending;

  for (;;) {
    const auto now = Clock::now();
    if (now >= deadline) {
      note("run time over; closing");
      return 0;
    }
    if (now >= next_tick) {
      next_tick += tick;
      if (client.get() >= 0 && !send_messages(client.get(), session_tick(session))) {
        note("write failed");
        return 0;
      }
      continue;
    }
    pollfd p{};
    p.fd = client.get() >= 0 ? client.get() : listener.get();
    p.events = POLLIN;
    const int wait_ms = std::min(millis_until(next_tick), millis_until(deadline));
    const int rc = ::poll(&p, 1, wait_ms);
    if (rc < 0 && errno != EINTR) {
      note("poll failed: " + os_error());
      return 0;
    }
    if (rc <= 0) continue;
    if (client.get() < 0) {
      client.reset(::accept(listener.get(), nullptr, nullptr));
      if (client.get() < 0) continue;
      int on = 1;
      ::setsockopt(client.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      listener.reset();  // one client per run
      note("client connected");
      continue;
    }
    if (!serve_input(client.get(), pending, session)) return 0;
  }
}

}  // namespace tw::test_server
