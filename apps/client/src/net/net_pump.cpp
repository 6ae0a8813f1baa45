/*
 * Moves decoded network events into the game state and sends out the replies they cause. net_pump
 * drains the inbox and hands the batch to apply_net_events, which turns a close into a return to
 * the login phase and applies anything else as a server message. net_keepalive works apart from
 * this and sends a ping with the game clock.
 */
#include "tw/client/net/net_pump.hpp"

#include <utility>

#include "tw/client/core/game_log.hpp"
#include "tw/client/game/apply_server_message.hpp"

namespace tw::client {

namespace {

void return_to_login(GameState& gs, const std::string& reason) {
  write_log_line("NET", reason, false);
  gs.notice = reason;
  push_chat_line(gs, ChatChannel::System, std::string(), reason);
  gs.phase = GamePhase::Login;
  gs.entities.clear();
  gs.own_id.reset();
  gs.dirty = true;
}

}  // namespace

bool net_pump(ServerConnection& connection, GameState& gs) {
  std::vector<NetEvent> events = drain_inbox(connection);
  // Taken before the move below, which gives the vector's contents away.
  const bool any = !events.empty();
  apply_net_events(connection, gs, std::move(events));
  return any;
}

void apply_net_events(const ServerConnection& connection, GameState& gs, std::vector<NetEvent> events) {
  for (NetEvent& event : events) {
    if (auto* closed = std::get_if<NetClosed>(&event)) {
      return_to_login(gs, closed->reason);
      continue;
    }
    apply_server_message(gs, std::move(std::get<protocol::S2C>(event)));
    // Answers leave before anything a later message of this frame causes.
    std::vector<C2S> answers = std::exchange(gs.outbox, {});
    for (C2S& answer : answers) send_c2s(connection, std::move(answer));
  }
}

void net_keepalive(const GameState& gs, const ServerConnection& connection, double& last_ping) {
  if (!connection.connected) return;
  const double now = gs.clock;
  // last_ping belongs to the caller and changes only when a ping is sent.
  if (now - last_ping > PING_INTERVAL_S) {
    last_ping = now;
    send_c2s(connection, protocol::c2s::Ping{now});
  }
}

}  // namespace tw::client
