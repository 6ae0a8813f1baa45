#include "tw/client/net/server_connection.hpp"

#include <system_error>
#include <thread>
#include <utility>

#include "tw/client/core/panic.hpp"

namespace tw::client {

namespace {

template <class Body>
void start_detached(std::string_view name, Body body) {
  try {
    std::thread([name = std::string(name), body = std::move(body)]() mutable {
      run_thread_body(name, [&] { body(); });
    }).detach();
  } catch (const std::system_error& e) {
    panic("failed to spawn thread: " + std::string(e.what()));
  }
}

}  // namespace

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
  auto found = resolve_address(text);
  if (!found) return tw::unexpected(std::move(found.error()));
  if (found->empty()) return tw::unexpected("cannot resolve " + text);
  auto connected = connect_with_timeout(found->front(), CONNECT_TIMEOUT);
  if (!connected) return tw::unexpected("cannot connect to " + text + ": " + connected.error());
  TcpSocket socket = std::move(*connected);
  (void)socket.set_no_delay();  // latency only; the connection works either way
  auto reader_socket = socket.duplicate();
  if (!reader_socket) return tw::unexpected(std::move(reader_socket.error()));

  auto [out_tx, out_rx] = make_channel<protocol::C2S>();
  auto [in_tx, in_rx] = make_channel<NetEvent>();
  start_detached("net-reader", [s = std::move(*reader_socket), tx = std::move(in_tx)]() mutable {
    net_reader_thread(std::move(s), std::move(tx));
  });
  start_detached("net-writer", [s = std::move(socket), rx = std::move(out_rx)]() mutable {
    net_writer_thread(std::move(s), std::move(rx));
  });
  return ServerLink{std::move(out_tx), std::move(in_rx)};
}

void install_server_link(ServerConnection& connection, ServerLink link) {
  connection.outbound = std::move(link.outbound);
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
  connection.outbound.reset();
  connection.inbound.reset();
  connection.connected = false;
}

void send_c2s(const ServerConnection& connection, protocol::C2S message) {
  trace_sent_message(message);
  if (!connection.outbound) return;
  (void)connection.outbound->send(std::move(message));  // a finished writer drops it
}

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
  if (closes_connection(events)) connection.connected = false;
  return events;
}

}  // namespace tw::client
