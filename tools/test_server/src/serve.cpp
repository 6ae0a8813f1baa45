/*
 * Runs one session for one TCP client in a single loop. After loading the world and opening the
 * listener, each pass checks the deadline first and a due tick second, and otherwise polls the
 * listener or the client until the nearer of the two. What the client sends goes through
 * serve_input, which cuts it into frames, passes each message to the session and writes the answer
 * before taking the next frame. Failures up to listening return 2; once the loop runs, each way
 * out returns 0.
 */
#include "tw/test_server/serve.hpp"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <system_error>
#include <variant>

#include <poll.h>
#include <sys/socket.h>

#include "tw/net/listener.hpp"
#include "tw/net/socket.hpp"
#include "tw/protocol/framing.hpp"
#include "tw/test_server/population.hpp"
#include "tw/test_server/session.hpp"
#include "tw/world/loader.hpp"

namespace tw::test_server {

namespace {

using Clock = std::chrono::steady_clock;

// Reads errno, so it has to run before another library call can overwrite it.
std::string os_error() { return std::system_category().message(errno); }

void note(const std::string& text) { std::fprintf(stderr, "tw_test_server: %s\n", text.c_str()); }

// Frames the whole batch into one buffer and writes it in one go, so a message that cannot be
// framed keeps the entire batch from being sent. An empty batch succeeds without a write.
bool send_messages(net::TcpSocket& client, const std::vector<protocol::S2C>& messages) {
  protocol::Bytes out;
  for (const auto& m : messages) {
    auto framed = protocol::frame(protocol::encode_s2c(m));
    if (!framed) return false;
    out.insert(out.end(), framed->begin(), framed->end());
  }
  return out.empty() || client.write_all(out).has_value();
}

// Held at 0 or above, because poll takes a negative timeout as waiting for ever. Less than 1 ms
// rounds down to 0, and the loop then polls without blocking until the moment comes.
int millis_until(Clock::time_point t) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(t - Clock::now()).count();
  return left <= 0 ? 0 : static_cast<int>(left);
}

// Reads what the client sent and answers every whole frame; false when the
// session is over.
bool serve_input(net::TcpSocket& client, protocol::Bytes& pending, Session& session) {
  std::uint8_t chunk[8192];
  const auto n = client.read_some(chunk);
  if (!n) {
    note("read failed: " + n.error());
    return false;
  }
  if (*n == 0) {
    note("client closed the connection");
    return false;
  }
  // A read may end in the middle of a frame, so the new bytes join what earlier reads left over.
  pending.insert(pending.end(), chunk, chunk + *n);
  for (;;) {
    auto payload = protocol::try_unframe(pending);
    if (!payload) {
      note("bad frame: " + payload.error().message);
      return false;
    }
    // No whole frame is waiting; control goes back to the loop so that ticks and the deadline get
    // their turn.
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
    if (!send_messages(client, session_receive(session, *message))) {
      note("write failed");
      return false;
    }
  }
}

}  // namespace

int run_server(const ServerOptions& options) {
  // The monsters come from the spawn files; a world without them still serves.
  auto loaded = world::load_world_with_spawns(options.world);
  // If this fails too, the message below tells the error of this second load, not of the first.
  if (!loaded) loaded = world::load_world_without_spawns(options.world);
  if (!loaded) {
    std::fprintf(stderr, "tw_test_server: cannot load the world from %s: %s\n", options.world.string().c_str(),
                 world::world_error_text(loaded.error()).c_str());
    return 2;
  }
  Session session = make_session(session_config(*loaded, options));

  // One client per run, so a backlog of one.
  auto listener = net::LoopbackListener::open(options.port, 1);
  if (!listener) {
    std::fprintf(stderr, "tw_test_server: cannot listen on 127.0.0.1:%u: %s\n", static_cast<unsigned>(options.port),
                 listener.error().c_str());
    return 2;
  }
  std::printf("listening on %s\n", listener->address().c_str());
  // Stdout is usually fully buffered when it is a pipe; without the flush a parent process waiting
  // for this line might not see it.
  std::fflush(stdout);

  const auto start = Clock::now();
  const auto deadline =
      start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.max_seconds));
  const auto tick = std::chrono::milliseconds(options.tick_ms);
  auto next_tick = start + tick;
  net::TcpSocket client;
  protocol::Bytes pending;

  for (;;) {
    const auto now = Clock::now();
    if (now >= deadline) {
      note("run time over; closing");
      return 0;
    }
    if (now >= next_tick) {
      // Counts from the planned time and not from now, so late ticks are made up one per pass:
      // with a 50 ms tick, a stall of 200 ms is followed by about four ticks in a row, and input
      // waits until they are done. Before a client connects, ticks pass without session_tick, so
      // the session's clock stands still.
      next_tick += tick;
      if (client.is_open() && !send_messages(client, session_tick(session))) {
        note("write failed");
        return 0;
      }
      continue;
    }
    pollfd p{};
    p.fd = client.is_open() ? client.native_handle() : listener->native_handle();
    p.events = POLLIN;
    const int wait_ms = std::min(millis_until(next_tick), millis_until(deadline));
    const int rc = ::poll(&p, 1, wait_ms);
    if (rc < 0 && errno != EINTR) {
      note("poll failed: " + os_error());
      return 0;
    }
    // Zero is a timeout and a negative value here is an interrupted call; both go back to the top,
    // where the clock is read again.
    if (rc <= 0) continue;
    if (!client.is_open()) {
      // Poll has already reported the listener, so there is nothing to wait for; a failed accept
      // just leads to another pass.
      auto accepted = listener->accept_one(std::chrono::milliseconds(0));
      if (!accepted) continue;
      client = std::move(*accepted);
      (void)client.set_no_delay();
      listener->close();  // one client per run
      note("client connected");
      continue;
    }
    if (!serve_input(client, pending, session)) return 0;
  }
}

}  // namespace tw::test_server
