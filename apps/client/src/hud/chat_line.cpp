// The chat line's keys, one frame at a time.
#include "tw/client/hud/chat_line.hpp"

#include <string>
#include <utility>
#include <variant>

#include "tw/client/hud/slash_commands.hpp"

namespace tw::client::hud {
namespace {

using engine::KeyCode;

bool is_enter(KeyCode code) { return code == KeyCode::Enter || code == KeyCode::NumpadEnter; }

// Enter with the chat line closed.
void enter_closed(GameState& gs, std::vector<C2S>& out) {
  // Confirmations come before the check for death, so a dead hero's first Enter closes the
  // question and the next one respawns. Other windows do not stop Enter from opening the chat
  // line.
  if (gs.open_window) {
    // Enter answers the confirmations with their safe choice.
    if (std::holds_alternative<open_window::Leave>(*gs.open_window)) {
      gs.open_window.reset();
      gs.dirty = true;
      return;
    }
    if (std::holds_alternative<open_window::Destroy>(*gs.open_window)) {
      gs.open_window = open_window::Inventory{};
      gs.dirty = true;
      return;
    }
    if (std::holds_alternative<open_window::FriendRemove>(*gs.open_window)) {
      gs.open_window = open_window::Friends{};
      gs.dirty = true;
      return;
    }
  }
  if (gs.own_stats.dead) {
    out.emplace_back(protocol::c2s::Respawn{});
    return;
  }
  // An empty string means open with nothing typed; closed is no value at all.
  gs.chat_input = std::string();
}

// Needs chat_input to hold a value. text refers into it, so nothing may read text after a reset.
void key_open(GameState& gs, const engine::KeyboardInput& key, std::vector<C2S>& out) {
  std::string& text = *gs.chat_input;
  if (key.key_code == KeyCode::Backspace) {
    pop_last_char(text);
  } else if (key.key_code == KeyCode::Escape) {
    gs.chat_input.reset();
  } else if (is_enter(key.key_code)) {
    // The line is taken out before the reset destroys it, and submit_line then runs with the chat
    // line already closed.
    std::string line = std::move(text);
    gs.chat_input.reset();
    for (C2S& m : submit_line(gs, line)) out.push_back(std::move(m));
  } else if (key.text) {
    const std::string typed = strip_control_chars(*key.text);
    // The length is counted in characters, not bytes; once at the limit, further typing is
    // dropped.
    if (char_count(text) < CHAT_TEXT_LIMIT) text += typed;
  }
}

}  // namespace

// Tells whether the key was already down before these events. The first event for the key decides:
// a release or a repeat means it was held, a fresh press means it was up. Without such an event
// the current state in keys answers, and a null keys counts as not held.
bool key_pressed(std::span<const engine::KeyboardInput> events, const engine::ButtonInput<engine::KeyCode>* keys,
                 engine::KeyCode code) {
  for (const engine::KeyboardInput& e : events) {
    if (e.key_code != code) continue;
    return e.state == engine::ButtonState::Released || e.repeat;
  }
  return keys != nullptr && keys->pressed(code);
}

// Runs the events in order, so one batch can hold a whole line: Enter opens it, h and i are typed,
// Enter submits. Focus is also reported for the batch that closes the line, so that the closing
// key still counts as typing.
ChatKeysResult chat_line_keys(GameState& gs, std::span<const engine::KeyboardInput> events) {
  ChatKeysResult result;
  if (gs.phase != GamePhase::World) {
    // The login and hero screens type into their form.
    result.focus = true;
    return result;
  }
  bool was_active = gs.chat_input.has_value();
  for (const engine::KeyboardInput& key : events) {
    // Catches a line that an earlier event of this batch opened, even if a later one closes it
    // again.
    if (gs.chat_input) was_active = true;
    if (key.state != engine::ButtonState::Pressed) continue;
    if (gs.chat_input) {
      key_open(gs, key, result.messages);
    } else if (is_enter(key.key_code)) {
      enter_closed(gs, result.messages);
    }
  }
  result.focus = was_active || gs.chat_input.has_value();
  return result;
}

// Takes write access to the state only when there are events in the world phase, so idle frames do
// not mark it as changed. Messages are sent after the keys have been worked through, in the order
// they arose.
void submit_chat_line(engine::EventReader<engine::KeyboardInput> keys, engine::ResMut<GameState> gs,
                      engine::ResMut<ChatFocus> focus, engine::Res<ServerConnection> connection) {
  std::vector<engine::KeyboardInput> events;
  for (const engine::KeyboardInput& e : keys.read()) events.push_back(e);
  ChatKeysResult result;
  if (gs->phase != GamePhase::World) {
    // The login and hero screens type into their form; the state is not touched.
    result.focus = true;
  } else if (events.empty()) {
    // Nothing typed: the line's state alone decides, and the state stays unmarked.
    result.focus = gs->chat_input.has_value();
  } else {
    result = chat_line_keys(gs.write(), events);
  }
  for (C2S& m : result.messages) send_c2s(*connection, std::move(m));
  // The focus resource is touched only when its value differs, for the same reason.
  focus.set_if_changed(ChatFocus{result.focus});
}

}  // namespace tw::client::hud
