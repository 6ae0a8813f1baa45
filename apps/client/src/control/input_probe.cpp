/*
 * Prints a trace of window events, pointer state, widget interactions and the game state, so that
 * a click can be followed from the window to its effect. Lines go through one helper that puts the
 * time and frame number in front, which lets output of several systems be matched up. The event
 * system prints what arrives, while the window and game state systems remember their last text and
 * print only a different one. The text builders are kept apart from the systems and work on the
 * values passed to them.
 */
#include "tw/client/control/input_probe.hpp"

#include <fmt/format.h>

#include <vector>

#include "tw/client/core/console.hpp"
#include "tw/client/core/game_log.hpp"
#include "tw/client/core/process_info.hpp"
#include "tw/protocol/text_form.hpp"

namespace tw::client {
namespace {

void probe_line(std::uint32_t frame, std::string_view text) { print_err_line(probe_head(frame) + std::string(text)); }

std::string interaction_text(engine::ui::Interaction i) {
  switch (i) {
    case engine::ui::Interaction::Pressed: return "Pressed";
    case engine::ui::Interaction::Hovered: return "Hovered";
    case engine::ui::Interaction::None: return "None";
  }
  // Reached only by a value outside the named cases, which is then shown as being at rest.
  return "None";
}

}  // namespace

// The time is taken when the line is built, not when the event happened, so two lines of one frame
// may differ in t but share the frame number.
std::string probe_head(std::uint32_t frame) { return fmt::format("probe: t={} frame {} ", unix_millis(), frame); }

std::string held_buttons_text(const engine::ButtonInput<engine::MouseButton>& buttons) {
  std::string out = "[";
  bool first = true;
  // The names follow the order of get_pressed. They are part of the text that probe_primary_window
  // compares, so a new order alone would count as a change.
  for (const engine::MouseButton b : buttons.get_pressed()) {
    if (!first) out += ", ";
    out += engine::mouse_button_name(b);
    first = false;
  }
  return out + "]";
}

std::string probe_window_text(const engine::Window& window, const engine::ButtonInput<engine::MouseButton>& buttons) {
  const float scale = window.scale_factor();
  std::string cursor = "None";
  if (const auto& p = window.physical_cursor_position) {
    // A position outside the window is reported as no cursor. The upper bounds are exclusive: with
    // a physical width of 800, x = 799.5 is inside and x = 800 is not.
    if (p->x >= 0.0f && p->y >= 0.0f && p->x < static_cast<float>(window.physical_width) &&
        p->y < static_cast<float>(window.physical_height)) {
      // The bounds were tested in physical pixels, but the output is in logical ones: at scale 2,
      // a physical position of 300,200 prints as 150.0,100.0.
      cursor = fmt::format("{:.1f},{:.1f}", p->x / scale, p->y / scale);
    }
  }
  return fmt::format("cursor_position {} size {}x{} focused={} buttons_held {}", cursor, window.width(),
                     window.height(), window.focused ? "true" : "false", held_buttons_text(buttons));
}

std::string probe_game_text(const GameState& gs, bool over_ui) {
  const std::string pending = gs.pending ? "Some(" + pending_action_text(*gs.pending) + ")" : "None";
  return fmt::format("pending {} target {} attacking {} over_ui {}", pending, protocol::text_form(gs.target),
                     protocol::text_form(gs.own_stats.attacking), over_ui ? "true" : "false");
}

// The loops go through one kind of event after another, so the lines of a frame are grouped by
// kind. Whether a move came before or after a press in the same frame cannot be read from their
// order.
void probe_window_events(engine::Res<engine::FrameCount> frame, engine::EventReader<engine::CursorMoved> moved,
                         engine::EventReader<engine::MouseButtonInput> buttons,
                         engine::EventReader<engine::WindowFocused> focus,
                         engine::EventReader<engine::CursorEntered> entered,
                         engine::EventReader<engine::CursorLeft> left) {
  const std::uint32_t n = frame->value;
  for (const auto& e : moved.read()) {
    probe_line(
        n, fmt::format("CursorMoved {} pos {:.1f},{:.1f}", engine::to_string(e.window), e.position.x, e.position.y));
  }
  for (const auto& e : buttons.read()) {
    probe_line(n, fmt::format("MouseInput {} {} {}", engine::to_string(e.window), engine::mouse_button_name(e.button),
                              engine::button_state_name(e.state)));
  }
  for (const auto& e : focus.read()) {
    probe_line(n,
               fmt::format("WindowFocused {} focused={}", engine::to_string(e.window), e.focused ? "true" : "false"));
  }
  for (const auto& e : entered.read()) probe_line(n, fmt::format("CursorEntered {}", engine::to_string(e.window)));
  for (const auto& e : left.read()) probe_line(n, fmt::format("CursorLeft {}", engine::to_string(e.window)));
}

void probe_primary_window(engine::Res<engine::FrameCount> frame,
                          engine::Query<const engine::Window, engine::With<engine::PrimaryWindow>> windows,
                          engine::Res<engine::ButtonInput<engine::MouseButton>> buttons,
                          engine::Local<std::string> last) {
  auto window = windows.single();
  if (!window) return;
  std::string text = probe_window_text(*window, *buttons);
  // The comparison leaves out the head, whose time and frame number move on and would make an
  // unchanged window look new.
  if (text == *last) return;
  probe_line(frame->value, "window " + text);
  *last = std::move(text);
}

std::string probe_action_label(const ui::UiAction* action) {
  return action != nullptr ? ui::action_text(*action) : "no UiAction";
}

// The words "after ui_actions" are fixed text and are not checked here. They hold only if the
// calling system is scheduled behind the one that handles the actions.
std::string probe_slot_press_text(engine::Entity e, std::uint64_t slot, const GameState& gs) {
  const std::string pending = gs.pending ? "Some(" + pending_action_text(*gs.pending) + ")" : "None";
  return fmt::format("slot press {} Slot({}) -> after ui_actions: pending {} target {}", engine::to_string(e), slot,
                     pending, protocol::text_form(gs.target));
}

// Prints transitions, which need the earlier value as well as the new one. The change filter gives
// only the new one, so the last known state of a node is kept in the seen map.
void probe_ui_interactions(engine::Res<engine::FrameCount> frame,
                           engine::Query<engine::Entity, const engine::ui::Interaction,
                                         engine::Option<const ui::UiAction>, engine::Changed<engine::ui::Interaction>>
                               changed,
                           engine::RemovedComponents<engine::ui::Interaction> removed,
                           engine::Local<std::unordered_map<engine::Entity, engine::ui::Interaction>> seen) {
  // Removals come first, so a node that lost its Interaction is forgotten before the changes are
  // read. If it has gained a new one, it starts again as "(new)", and the map does not fill up
  // with nodes that are gone.
  for (const engine::Entity e : removed.read()) seen->erase(e);
  for (auto [e, now, action] : changed) {
    auto it = seen->find(e);
    // Must be read before the map entry is overwritten below. A node first seen as Hovered prints
    // "(new) -> Hovered", one going from Hovered to Pressed prints both names, and one written
    // again with the same value prints nothing.
    const std::optional<engine::ui::Interaction> before =
        it == seen->end() ? std::nullopt : std::optional<engine::ui::Interaction>(it->second);
    (*seen)[e] = now;
    // A node first seen at rest is only remembered.
    if (before ? *before == now : now == engine::ui::Interaction::None) continue;
    probe_line(frame->value,
               fmt::format("Interaction {} {}: {} -> {}", engine::to_string(e), probe_action_label(action),
                           before ? interaction_text(*before) : "(new)", interaction_text(now)));
  }
}

void probe_slot_presses(engine::Res<engine::FrameCount> frame,
                        engine::Query<engine::Entity, const engine::ui::Interaction, const ui::UiAction,
                                      engine::Changed<engine::ui::Interaction>>
                            changed,
                        engine::Res<GameState> gs) {
  for (auto [e, now, action] : changed) {
    // The filter also lets through hovers and releases; only the press itself is of interest here.
    if (now != engine::ui::Interaction::Pressed) continue;
    if (const auto* slot = std::get_if<ui::action::Slot>(&action)) {
      probe_line(frame->value, probe_slot_press_text(e, slot->index, *gs));
    }
  }
}

void probe_game_state(engine::Res<engine::FrameCount> frame, engine::Res<GameState> gs, engine::Res<OverUi> over_ui,
                      engine::Local<std::string> last) {
  // The pointer's place is part of the text, so moving onto or off the UI prints a line even when
  // pending action, target and attack stay the same.
  std::string text = probe_game_text(*gs, over_ui->value);
  if (text == *last) return;
  probe_line(frame->value, "game " + text);
  *last = std::move(text);
}

}  // namespace tw::client
