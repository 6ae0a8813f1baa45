#pragma once
// The game's side of the one TCP connection to the game server: the
// receiving end of the inbound channel (filled by the reader thread) and the
// sending end of the outbound channel (emptied by the writer thread). The
// game never blocks on the network: sending only enqueues, draining only polls.
#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "tw/client/net/net_event.hpp"
#include "tw/common/channel.hpp"
#include "tw/common/result.hpp"
#include "tw/net/socket.hpp"
#include "tw/protocol/c2s.hpp"

namespace tw::client {

inline constexpr std::string_view DEFAULT_SERVER_PORT = "4000";
inline constexpr std::chrono::seconds CONNECT_TIMEOUT{5};
// What the server may have sent that the game has not taken yet, counted
// in frame payload bytes. A server that runs this far ahead is cut off
// rather than let it grow the client without end.
inline constexpr std::size_t INBOUND_BYTE_LIMIT = std::size_t{64} << 20;

// The reader thread's last event when the game fell that far behind.
std::string inbound_overflow_reason(std::size_t limit);

// The reader and writer threads of one connection, with a handle on its
// socket: stopping shuts the socket down, which wakes whichever thread
// waits on it, and then waits for both to end. The channel ends must be let
// go of first, or a writer waiting for its next message never wakes.
class LinkThreads {
 public:
  explicit LinkThreads(net::TcpSocket control) : control_(std::move(control)) {}
  LinkThreads(const LinkThreads&) = delete;
  LinkThreads& operator=(const LinkThreads&) = delete;
  ~LinkThreads() { stop(); }

  void adopt(std::thread reader, std::thread writer);
  // Ends the stream both ways (queued outbound messages are lost).
  void shut_down() { control_.shutdown_both(); }
  // shut_down, then waits for both threads and closes the last handle.
  void stop();

 private:
  net::TcpSocket control_;
  std::thread reader_;
  std::thread writer_;
};

// The receiver behind its lock. A holder that fails while holding it
// poisons it: from then on nothing is drained until the next connect.
struct InboundSlot {
  std::mutex lock;
  bool poisoned = false;
  ChannelReceiver<NetEvent> receiver;
};

// The threads come first so that they are stopped after both channel ends
// are gone; an assignment drops the old connection before taking the new.
struct ServerConnection {
  ServerConnection() = default;
  ServerConnection(ServerConnection&&) noexcept = default;
  ServerConnection& operator=(ServerConnection&& other) noexcept;
  ~ServerConnection() = default;

  std::unique_ptr<LinkThreads> threads;
  std::unique_ptr<InboundSlot> inbound;
  std::optional<ChannelSender<protocol::C2S>> outbound;
  bool connected = false;
};

// A connected socket with its two threads running, not yet handed to the
// game. Opening one may block for up to the connect time-out, so it may be
// done off the main thread; dropping it ends the threads like a drop of the
// connection does.
struct ServerLink {
  ServerLink() = default;
  ServerLink(std::unique_ptr<LinkThreads> t, ChannelSender<protocol::C2S> out, ChannelReceiver<NetEvent> in)
      : threads(std::move(t)), outbound(std::move(out)), inbound(std::move(in)) {}
  ServerLink(ServerLink&&) noexcept = default;
  ServerLink& operator=(ServerLink&& other) noexcept;
  ~ServerLink() = default;

  std::unique_ptr<LinkThreads> threads;
  ChannelSender<protocol::C2S> outbound;
  ChannelReceiver<NetEvent> inbound;
};

// The address with ":4000" appended when it names no port.
std::string address_with_port(std::string_view address);

// Resolves, connects (first address only, 5 s time-out), switches no-delay
// on, duplicates the handle and starts the reader and writer threads. The
// error texts: the platform's message for a failed lookup or duplication,
// "cannot resolve {}", "cannot connect to {}: {}".
tw::Result<ServerLink, std::string> open_server_link(std::string_view address);

// Makes the link the connection's channels (dropping an older connection
// first) and marks the connection open.
void install_server_link(ServerConnection& connection, ServerLink link);

// open_server_link and install_server_link in one; on failure the
// connection is left as it was.
tw::Result<void, std::string> connect_server(ServerConnection& connection, std::string_view address);

// Shuts the socket down, drops both channel ends, waits for both threads to
// end and clears `connected`. Nothing of the connection outlives the call.
void drop_connection(ServerConnection& connection);

// The one way to send: never fails, never blocks. Without a connection (or
// after the writer ended) the message is dropped silently. With the input
// trace on, every message but Move and Ping prints a "trace:" send line.
void send_c2s(const ServerConnection& connection, protocol::C2S message);

// Every event waiting now, oldest first. The channel is reached through the
// connection's slot: the connection value itself is left as it is.
std::vector<NetEvent> receive_inbox(const ServerConnection& connection);

// Whether one of the events is the closing event.
bool closes_connection(const std::vector<NetEvent>& events);

// receive_inbox, clearing `connected` when one of the events is the closing event.
std::vector<NetEvent> drain_inbox(ServerConnection& connection);

// The thread bodies that open_server_link starts. Each inbound message is
// sent with its payload size as weight; once the game leaves more than
// `inbound_limit` bytes untaken, the reader sends the overflow reason as
// its closing event and shuts the socket down.
void net_reader_thread(net::TcpSocket socket, ChannelSender<NetEvent> inbound,
                       std::size_t inbound_limit = INBOUND_BYTE_LIMIT);
void net_writer_thread(net::TcpSocket socket, ChannelReceiver<protocol::C2S> outbound);

// The trace line of one sent message (nothing for Move and Ping, nothing
// while the trace is off).
void trace_sent_message(const protocol::C2S& message);

}  // namespace tw::client
