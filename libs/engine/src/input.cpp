/*
 * Turns the frame's input events into resources that other systems can query. Each system runs in
 * PreUpdate, drains its event reader and rebuilds its part of the state: held buttons with their
 * press and release edges, or the summed mouse motion and scroll. Resources are marked changed or
 * rewritten only when there is something to report, so change detection stays quiet on idle
 * frames.
 */
#include "tw/engine/app/app.hpp"
#include "tw/engine/ecs/system_param.hpp"
#include "tw/engine/input/input_plugin.hpp"
#include "tw/engine/window/window_events.hpp"

namespace tw::engine {
namespace {

void keyboard_input(ResMut<ButtonInput<KeyCode>> keys, EventReader<KeyboardInput> events,
                    EventReader<WindowFocused> focus) {
  // Bypasses change detection because clear() runs every frame and would otherwise flag the
  // resource each time; set_changed() at the end does so deliberately.
  auto& k = keys.bypass_change_detection();
  // Must be read before clear(). Dropping last frame's edges is itself a visible change, even if
  // no event arrives now.
  bool had_edges = !k.get_just_pressed().empty() || !k.get_just_released().empty();
  k.clear();
  bool touched = had_edges;
  for (const KeyboardInput& e : events.read()) {
    touched = true;
    if (e.state == ButtonState::Pressed) {
      k.press(e.key_code);
    } else {
      k.release(e.key_code);
    }
  }
  // Keys released while another window has the focus never report their
  // release: treat them as released when the focus goes.
  for (const WindowFocused& f : focus.read()) {
    // Runs after the key events, so a key pressed in the same batch as the focus loss is released
    // too.
    if (!f.focused && !k.get_pressed().empty()) {
      k.release_all();
      touched = true;
    }
  }
  if (touched) keys.set_changed();
}

void mouse_button_input(ResMut<ButtonInput<MouseButton>> buttons, EventReader<MouseButtonInput> events) {
  auto& b = buttons.bypass_change_detection();
  bool touched = !b.get_just_pressed().empty() || !b.get_just_released().empty();
  b.clear();
  for (const MouseButtonInput& e : events.read()) {
    touched = true;
    if (e.state == ButtonState::Pressed) {
      b.press(e.button);
    } else {
      b.release(e.button);
    }
  }
  if (touched) buttons.set_changed();
}

void accumulate_mouse_motion(ResMut<AccumulatedMouseMotion> acc, EventReader<MouseMotion> events) {
  // Starts afresh on each run, so a frame without events resets the delta to zero. Deltas (3, 0)
  // and (-1, 2) store (2, 2).
  Vec2 sum;
  for (const MouseMotion& e : events.read()) sum += e.delta;
  if (acc.read().delta != sum) acc->delta = sum;
}

void accumulate_mouse_scroll(ResMut<AccumulatedMouseScroll> acc, EventReader<MouseWheel> events) {
  AccumulatedMouseScroll next;
  // Keeps the previous unit when no wheel event arrives, so an idle frame does not count as a unit
  // change.
  next.unit = acc.read().unit;
  for (const MouseWheel& e : events.read()) {
    next.unit = e.unit;
    next.delta += Vec2{e.x, e.y};
  }
  if (acc.read().delta != next.delta || acc.read().unit != next.unit) *acc = next;
}

}  // namespace

void InputPlugin::build(App& app) const {
  app.init_resource<ButtonInput<KeyCode>>();
  app.init_resource<ButtonInput<MouseButton>>();
  app.init_resource<AccumulatedMouseMotion>();
  app.init_resource<AccumulatedMouseScroll>();
  app.add_event<KeyboardInput>();
  app.add_event<MouseButtonInput>();
  app.add_event<MouseMotion>();
  app.add_event<MouseWheel>();
  app.add_event<WindowFocused>();
  app.add_systems(PreUpdate, group(sys<keyboard_input>, sys<mouse_button_input>, sys<accumulate_mouse_motion>,
                                   sys<accumulate_mouse_scroll>)
                                 .in_set(sets::Input));
}

}  // namespace tw::engine
