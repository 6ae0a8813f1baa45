#pragma once
// The diagnostic log's layer for the engine's logging facility: every event
// the facility offers becomes one LOG line of "game.log".
#include <vector>

#include "tw/client/core/game_log.hpp"
#include "tw/engine/log/log.hpp"

namespace tw::client {

// The event's fields in their recorded order, the message first under the
// name "message"; values in text form (a text unchanged, anything else in
// its debug form).
std::vector<LogEventField> log_event_fields(const tw::log::Event& event);

// Writes the event's LOG line; keeps no state and accepts every event.
void game_log_layer(const tw::log::Event& event);

// The game log's layer alone.
tw::log::Layer make_game_log_layer();

// The engine's standard-error line of the event, scrubbed like every other
// console line.
void console_log_layer(const tw::log::Event& event);

// The layer handed to the engine's log plugin: the scrubbed console line,
// then the LOG line of "game.log".
tw::log::Layer make_client_log_layer();

}  // namespace tw::client
