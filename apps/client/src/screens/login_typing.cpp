/*
 * Turns a frame's key events into edits of the login form before the world is entered.
 * login_form_typing copies the events and hands them to type_before_world, which follows the
 * modifier keys and passes a press to the login fields, the hero list or hero creation, by phase
 * and form state. The handlers only change state: Enter sets a request flag rather than acting
 * itself. A handled press marks the game state dirty.
 */
#include "tw/client/screens/login_typing.hpp"

#include <algorithm>
#include <array>

#include "tw/client/ui/windows/hero_rules.hpp"
#include "tw/common/utf8.hpp"

namespace tw::client::ui {

namespace {

using engine::ButtonState;
using engine::KeyboardInput;
using engine::KeyCode;

constexpr std::array<KeyCode, 4> MODIFIERS{KeyCode::ControlLeft, KeyCode::ControlRight, KeyCode::SuperLeft,
                                           KeyCode::SuperRight};

bool is_enter(KeyCode k) { return k == KeyCode::Enter || k == KeyCode::NumpadEnter; }

bool is_control_char(char32_t c) { return c < 32 || (c >= 127 && c <= 159); }

// Works by character rather than by byte, so multi-byte text stays whole. If decoding yields
// nothing, the copy ends with what came before.
std::string without_control_chars(std::string_view text) {
  std::string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::optional<char32_t> c = tw::utf8_next(text, pos);
    if (!c) break;
    if (!is_control_char(*c)) tw::utf8_append(out, *c);
  }
  return out;
}

// Removes one UTF-8 code point by stepping back over continuation bytes: for the two bytes C3 A9
// the cut moves from A9 to C3, and both go.
void pop_last_char(std::string& text) {
  if (text.empty()) return;
  std::size_t cut = text.size() - 1;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  text.erase(cut);
}

// Whether the key was already held when this frame's events began.
bool key_pressed(const std::vector<KeyboardInput>& events, const engine::ButtonInput<KeyCode>* keys, KeyCode key) {
  // The first event for the key reveals its earlier state: a release or a repeat means it was
  // already down, a fresh press means it was up. The current key state answers only when the frame
  // has no event for the key.
  for (const KeyboardInput& e : events) {
    if (e.key_code != key) continue;
    return e.state == ButtonState::Released || e.repeat;
  }
  return keys != nullptr && keys->pressed(key);
}

void login_key(LoginForm& form, const KeyboardInput& e) {
  if (e.key_code == KeyCode::Tab) {
    form.focused_field = (form.focused_field + 1) % 4;
  } else if (is_enter(e.key_code)) {
    form.enter_requested = true;
  } else if (e.key_code == KeyCode::Backspace) {
    pop_last_char(form.texts[form.focused_field % 4]);
  } else if (e.text) {
    std::string& field = form.texts[form.focused_field % 4];
    if (tw::utf8_length(field) < LOGIN_FIELD_MAX) field += without_control_chars(*e.text);
  }
}

// Checks characters one at a time, so a rejected one is skipped and the rest of the text can still
// go in.
void type_name_chars(GameState& gs, LoginForm& form, std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::optional<char32_t> c = tw::utf8_next(text, pos);
    if (!c) break;
    if (is_control_char(*c)) continue;
    std::string& name = form.texts[FIELD_HERO_NAME];
    // After a refusal the next character starts a new name, so it is checked against an empty one.
    // The refused name is cleared only once a character passes.
    const std::string_view current = form.refused ? std::string_view() : std::string_view(name);
    if (std::optional<std::string_view> answer = check_hero_name(current, *c)) {
      // A character over the limit is dropped without a hint; other answers stay up for 3 units of
      // the game clock.
      if (*answer != TOO_LONG) {
        form.name_hint = *answer;
        form.name_hint_until = gs.clock + 3.0;
      }
      continue;
    }
    if (form.refused) name.clear();
    tw::utf8_append(name, *c);
    form.name_too_short = false;
    form.refusal.reset();
    form.refused = false;
  }
}

void creation_key(GameState& gs, LoginForm& form, const KeyboardInput& e, std::uint8_t step, bool modifier) {
  const KeyCode k = e.key_code;
  if (is_enter(k)) {
    form.enter_requested = true;
  } else if (k == KeyCode::Tab) {
    (void)set_create_focus(form, static_cast<std::uint8_t>((form.creation_focus + step) % 5));
  } else if (k == KeyCode::ArrowUp || k == KeyCode::ArrowDown || k == KeyCode::ArrowLeft || k == KeyCode::ArrowRight) {
    step_hero_choice(form, k);
  } else if (k == KeyCode::Backspace) {
    if (form.creation_focus == FOCUS_NAME) {
      pop_last_char(form.texts[FIELD_HERO_NAME]);
      clear_create_status(form);
    }
  } else if (k == KeyCode::Escape) {
    form.creating = false;
    gs.notice.clear();
  } else if (!modifier && form.creation_focus == FOCUS_NAME && e.text) {
    type_name_chars(gs, form, *e.text);
  }
}

void hero_list_key(const GameState& gs, LoginForm& form, const KeyboardInput& e) {
  if (e.key_code == KeyCode::ArrowDown) {
    // An empty list counts as one entry, so the subtraction cannot wrap and the selection stays at
    // 0.
    const std::size_t last = std::max<std::size_t>(gs.characters.size(), 1) - 1;
    form.selected_hero = std::min(form.selected_hero + 1, last);
  } else if (e.key_code == KeyCode::ArrowUp) {
    if (form.selected_hero > 0) form.selected_hero -= 1;
  } else if (is_enter(e.key_code)) {
    form.enter_requested = true;
  }
}

}  // namespace

// Returns true if a press reached a handler, even when that handler changed nothing.
bool type_before_world(GameState& gs, LoginForm& form, const std::vector<KeyboardInput>& events,
                       const engine::ButtonInput<KeyCode>* keys) {
  if (gs.phase == GamePhase::World) return false;
  const bool shift = keys != nullptr && (keys->pressed(KeyCode::ShiftLeft) || keys->pressed(KeyCode::ShiftRight));
  // Creation has five focus stops, so adding 4 modulo 5 goes back one: from 3 to 2, from 0 to 4.
  const std::uint8_t step = shift ? 4 : 1;
  std::array<bool, MODIFIERS.size()> held{};
  // Starts from the state before the frame and lets the loop replay the changes, so a letter
  // pressed ahead of Control in the same frame still counts as plain typing.
  for (std::size_t i = 0; i < MODIFIERS.size(); ++i) held[i] = key_pressed(events, keys, MODIFIERS[i]);
  bool handled = false;
  for (const KeyboardInput& e : events) {
    for (std::size_t i = 0; i < MODIFIERS.size(); ++i) {
      // Must come before releases are skipped below, or a released modifier would stay held for
      // the rest of the frame.
      if (e.key_code == MODIFIERS[i]) held[i] = e.state == ButtonState::Pressed;
    }
    if (e.state != ButtonState::Pressed) continue;
    const bool modifier = held[0] || held[1] || held[2] || held[3];
    if (gs.phase == GamePhase::Login) {
      login_key(form, e);
      handled = true;
      continue;
    }
    if (form.entering) continue;
    if (!form.creating) {
      hero_list_key(gs, form, e);
      handled = true;
      continue;
    }
    if (form.pending_creation) continue;
    creation_key(gs, form, e, step, modifier);
    handled = true;
  }
  if (handled) gs.dirty = true;
  return handled;
}

void login_form_typing(engine::EventReader<KeyboardInput> events, engine::ResMut<GameState> gs,
                       engine::ResMut<LoginForm> form, engine::Option<engine::Res<engine::ButtonInput<KeyCode>>> keys) {
  if (events.is_empty()) return;
  // Gathered first because the modifier scan needs the whole frame before the first event is
  // handled.
  std::vector<KeyboardInput> frame;
  for (const KeyboardInput& e : events.read()) frame.push_back(e);
  if (gs->phase == GamePhase::World) return;
  // Written only in frames with keys on these screens.
  type_before_world(gs.write(), form.write(), frame, keys.get());
}

}  // namespace tw::client::ui
