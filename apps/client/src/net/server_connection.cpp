/*
 * Opens, owns and tears down the connection to the game server. open_server_link connects and
 * gives the reader and the writer thread a duplicate of the socket each, while LinkThreads keeps
 * the original to stop them. Two channels join the threads to the game: send_c2s fills the
 * outbound one, receive_inbox and drain_inbox empty the inbound one. Teardown depends on its
 * order: shut the socket down, drop the game's channel ends, then join, because an idle writer
 * wakes only when its channel closes.
 */
#include "tw/client/net/server_connection.hpp"

#include <fmt/format.h>

#include <system_error>
#include <thread>
#include <utility>

#include "tw/client/core/panic.hpp"

namespace tw::client {

namespace {

// The name is copied into a string because the view may not live as long as the thread. The lambda
// is mutable so that a body which moves its captures out can be called.
template <class Body>
std::thread start_thread(std::string_view name, Body body) {
  return std::thread(
      [name = std::string(name), body = std::move(body)]() mutable { run_thread_body(name, [&] { body(); }); });
}

}  // namespace

// A whole number of MiB is shown as such, anything else in bytes: 2097152 gives "2 MiB", 1500
// gives "1500 bytes".
std::string inbound_overflow_reason(std::size_t limit) {
  constexpr std::size_t MIB = std::size_t{1} << 20;
  const std::string amount = limit % MIB == 0 ? fmt::format("{} MiB", limit / MIB) : fmt::format("{} bytes", limit);
  return "connection closed: the server sent more than " + amount + " that the game has not taken in yet";
}

void LinkThreads::adopt(std::thread reader, std::thread writer) {
  reader_ = std::move(reader);
  writer_ = std::move(writer);
}

// Joins only what is joinable, so it also works when a thread was never started, as on the failure
// path of open_server_link. control_ is closed last, after both threads have ended.
void LinkThreads::stop() {
  shut_down();
  if (reader_.joinable()) reader_.join();
  if (writer_.joinable()) writer_.join();
  control_.close();
}

// The connection held here is dropped and its threads joined before the other's parts move in;
// without the self check, assigning an object to itself would drop it.
ServerConnection& ServerConnection::operator=(ServerConnection&& other) noexcept {
  if (this != &other) {
    drop_connection(*this);
    threads = std::move(other.threads);
    inbound = std::move(other.inbound);
    outbound = std::move(other.outbound);
    connected = std::exchange(other.connected, false);
  }
  return *this;
}

ServerLink& ServerLink::operator=(ServerLink&& other) noexcept {
  if (this != &other) {
    // The old channel ends go before the old threads are stopped, or the
    // old writer would wait for a message for ever.
    outbound = std::move(other.outbound);
    inbound = std::move(other.inbound);
    threads = std::move(other.threads);
  }
  return *this;
}

// A colon anywhere counts as a port already given: "host" gets the default port, "host:7000" stays
// as it is.
std::string address_with_port(std::string_view address) {
  std::string text(address);
  if (text.find(':') == std::string::npos) {
    text += ':';
    text += DEFAULT_SERVER_PORT;
  }
  return text;
}

tw::Result<ServerLink, std::string> open_server_link(std::string_view address) {
  const std::string text = address_with_port(address);
  auto found = net::resolve_address(text);
  if (!found) return tw::unexpected(std::move(found.error()));
  if (found->empty()) return tw::unexpected("cannot resolve " + text);
  // Only the first resolved address is tried.
  auto connected = net::connect_with_timeout(found->front(), CONNECT_TIMEOUT);
  if (!connected) return tw::unexpected("cannot connect to " + text + ": " + connected.error());
  net::TcpSocket socket = std::move(*connected);
  (void)socket.set_no_delay();  // latency only; the connection works either way
  auto reader_socket = socket.duplicate();
  if (!reader_socket) return tw::unexpected(std::move(reader_socket.error()));
  auto writer_socket = socket.duplicate();
  if (!writer_socket) return tw::unexpected(std::move(writer_socket.error()));

  ServerLink link;
  link.threads = std::make_unique<LinkThreads>(std::move(socket));
  auto [out_tx, out_rx] = make_channel<protocol::C2S>();
  auto [in_tx, in_rx] = make_channel<NetEvent>();
  // Declared outside the try so that the handler can still reach a reader that started before the
  // writer failed. Destroying a joinable std::thread would terminate the program.
  std::thread reader;
  std::thread writer;
  try {
    reader = start_thread("net-reader", [s = std::move(*reader_socket), tx = std::move(in_tx)]() mutable {
      net_reader_thread(std::move(s), std::move(tx));
    });
    writer = start_thread("net-writer", [s = std::move(*writer_socket), rx = std::move(out_rx)]() mutable {
      net_writer_thread(std::move(s), std::move(rx));
    });
  } catch (const std::system_error& e) {
    // The reader may be running: end it before reporting.
    link.threads->adopt(std::move(reader), std::thread());
    link.threads->stop();
    panic("failed to spawn thread: " + std::string(e.what()));
  }
  link.threads->adopt(std::move(reader), std::move(writer));
  link.outbound = std::move(out_tx);
  link.inbound = std::move(in_rx);
  return link;
}

void install_server_link(ServerConnection& connection, ServerLink link) {
  drop_connection(connection);
  connection.threads = std::move(link.threads);
  connection.outbound = std::move(link.outbound);
  // The slot puts the receiver next to the lock and the poisoned flag that receive_inbox relies
  // on.
  auto slot = std::make_unique<InboundSlot>();
  slot->receiver = std::move(link.inbound);
  connection.inbound = std::move(slot);
  connection.connected = true;
}

tw::Result<void, std::string> connect_server(ServerConnection& connection, std::string_view address) {
  auto link = open_server_link(address);
  if (!link) return tw::unexpected(std::move(link.error()));
  install_server_link(connection, std::move(*link));
  return {};
}

void drop_connection(ServerConnection& connection) {
  // Shut down first: a writer blocked in a send on a peer that stopped
  // reading returns at once, and what it still had queued is dropped.
  if (connection.threads) connection.threads->shut_down();
  connection.outbound.reset();
  // With the receiver gone, the reader's next send is refused and its thread returns.
  connection.inbound.reset();
  if (connection.threads) connection.threads->stop();
  connection.threads.reset();
  connection.connected = false;
}

void send_c2s(const ServerConnection& connection, protocol::C2S message) {
  trace_sent_message(message);
  if (!connection.outbound) return;
  (void)connection.outbound->send(std::move(message));  // a finished writer drops it
}

// Takes what is queued now without waiting for more. Once an exception has set poisoned, later
// calls return an empty list.
std::vector<NetEvent> receive_inbox(const ServerConnection& connection) {
  std::vector<NetEvent> events;
  if (!connection.inbound) return events;
  InboundSlot& slot = *connection.inbound;
  std::lock_guard<std::mutex> guard(slot.lock);
  if (slot.poisoned) return events;
  try {
    std::optional<NetEvent> next;
    while (slot.receiver.try_receive(next) == TryReceive::Value) events.push_back(std::move(*next));
  } catch (...) {
    slot.poisoned = true;
    throw;
  }
  return events;
}

bool closes_connection(const std::vector<NetEvent>& events) {
  for (const auto& e : events) {
    if (std::holds_alternative<NetClosed>(e)) return true;
  }
  return false;
}

std::vector<NetEvent> drain_inbox(ServerConnection& connection) {
  std::vector<NetEvent> events = receive_inbox(connection);
  // The flag falls before the batch is applied, which stops net_keepalive. The threads and
  // channels stay until drop_connection runs.
  if (closes_connection(events)) connection.connected = false;
  return events;
}

}  // namespace tw::client
