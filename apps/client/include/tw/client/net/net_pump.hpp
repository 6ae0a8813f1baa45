#pragma once
// The two per-frame steps between the network threads and the game state:
// the message pump (first in the frame) and the keep-alive (last).
#include <vector>

#include "tw/client/game/game_state.hpp"
#include "tw/client/net/server_connection.hpp"

namespace tw::client {

inline constexpr double PING_INTERVAL_S = 2.0;

// Drains the inbound channel and applies every message in order, sending the
// automatic answers each one produced right after it. A closing event
// becomes a NET log line, the notice, a system chat line and a return to the
// login phase with an empty entity table. True when any event was handled
// (the frames in which the game state counts as changed).
bool net_pump(ServerConnection& connection, GameState& gs);

// The applying half of net_pump, for events already drained.
void apply_net_events(const ServerConnection& connection, GameState& gs, std::vector<NetEvent> events);

// Sends a ping when connected and more than 2 s of game time have passed
// since the last one. `last_ping` is the step's own memory, 0 at start and
// never reset.
void net_keepalive(const GameState& gs, const ServerConnection& connection, double& last_ping);

}  // namespace tw::client
