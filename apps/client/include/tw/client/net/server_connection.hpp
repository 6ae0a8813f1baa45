#pragma once
// The game's side of the one TCP connection to the game server: the
// receiving end of the inbound channel (filled by the reader thread) and the
// sending end of the outbound channel (emptied by the writer thread). The
// game never blocks on the network: sending only enqueues, draining only polls.
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tw/client/net/channel.hpp"
#include "tw/client/net/net_event.hpp"
#include "tw/client/net/tcp_socket.hpp"
#include "tw/common/result.hpp"
#include "tw/protocol/c2s.hpp"

namespace tw::client {

inline constexpr std::string_view DEFAULT_SERVER_PORT = "4000";
inline constexpr std::chrono::seconds CONNECT_TIMEOUT{5};

// The receiver behind its lock. A holder that fails while holding it
// poisons it: from then on nothing is drained until the next connect.
struct InboundSlot {
  std::mutex lock;
  bool poisoned = false;
  ChannelReceiver<NetEvent> receiver;
};

struct ServerConnection {
  std::unique_ptr<InboundSlot> inbound;
  std::optional<ChannelSender<protocol::C2S>> outbound;
  bool connected = false;
};

// A connected socket with its two threads running, not yet handed to the
// game. Opening one may block for up to the connect time-out, so it may be
// done off the main thread; dropping it ends the threads like a drop of the
// connection does.
struct ServerLink {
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

// Makes the link the connection's channels (ending an older connection's
// threads) and marks the connection open.
void install_server_link(ServerConnection& connection, ServerLink link);

// open_server_link and install_server_link in one; on failure the
// connection is left as it was.
tw::Result<void, std::string> connect_server(ServerConnection& connection, std::string_view address);

// Drops both channel ends and clears `connected`.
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

// The thread bodies that open_server_link starts; nothing else runs them.
void net_reader_thread(TcpSocket socket, ChannelSender<NetEvent> inbound);
void net_writer_thread(TcpSocket socket, ChannelReceiver<protocol::C2S> outbound);

// The trace line of one sent message (nothing for Move and Ping, nothing
// while the trace is off).
void trace_sent_message(const protocol::C2S& message);

}  // namespace tw::client
