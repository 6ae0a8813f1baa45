/*
 * Passes log events to the console as formatted text and to the game log as named fields.
 * make_client_log_layer joins both, console first.
 */
#include "tw/client/app/game_log_layer.hpp"

#include "tw/client/core/console.hpp"

namespace tw::client {

std::vector<LogEventField> log_event_fields(const tw::log::Event& event) {
  std::vector<LogEventField> fields;
  fields.reserve(event.fields.size() + 1);
  // The message goes in front as a field of its own, so an event with two fields gives three.
  fields.push_back({"message", event.message});
  for (const tw::log::Field& f : event.fields) fields.push_back({f.name, tw::log::value_text(f.value)});
  return fields;
}

void game_log_layer(const tw::log::Event& event) {
  game_log_layer_event(tw::log::level_name(event.level), event.target, log_event_fields(event));
}

tw::log::Layer make_game_log_layer() { return game_log_layer; }

void console_log_layer(const tw::log::Event& event) { print_err_line(tw::log::format_event(event)); }

tw::log::Layer make_client_log_layer() {
  return [](const tw::log::Event& event) {
    console_log_layer(event);
    game_log_layer(event);
  };
}

}  // namespace tw::client
