#include "tw/engine/app/app.hpp"
#include "tw/engine/ecs/system_param.hpp"
#include "tw/engine/input/input_plugin.hpp"

namespace tw::engine {
namespace {

// Brings one button state up to date with the frame's events: forgets the
// edges of the frame before, applies presses and releases in order, and
// releases everything held when `release_all` (the window lost the focus,
// so releases would never arrive). A frame in which nothing moves writes
// nothing, so readers see the state changed only when a button moved.
template <class T, class E, class ButtonOf>
void update_buttons(ResMut<ButtonInput<T>>& buttons, const typename Events<E>::Range& events, ButtonOf button_of,
                    bool release_all) {
  const ButtonInput<T>& now = buttons.read();
  const bool had_edges = !now.get_just_pressed().empty() || !now.get_just_released().empty();
  if (!had_edges && events.empty() && !(release_all && !now.get_pressed().empty())) return;
  ButtonInput<T>& b = buttons.write();
  b.clear();
  for (const E& e : events) {
    if (e.state == ButtonState::Pressed) {
      b.press(button_of(e));
    } else {
      b.release(button_of(e));
    }
  }
  if (release_all) b.release_all();
}

void keyboard_input(ResMut<ButtonInput<KeyCode>> keys, EventReader<KeyboardInput> events,
                    EventReader<KeyboardFocusLost> focus) {
  const bool focus_lost = !focus.read().empty();
  update_buttons<KeyCode, KeyboardInput>(
      keys, events.read(), [](const KeyboardInput& e) { return e.key_code; }, focus_lost);
}

void mouse_button_input(ResMut<ButtonInput<MouseButton>> buttons, EventReader<MouseButtonInput> events) {
  update_buttons<MouseButton, MouseButtonInput>(
      buttons, events.read(), [](const MouseButtonInput& e) { return e.button; }, false);
}

void accumulate_mouse_motion(ResMut<AccumulatedMouseMotion> acc, EventReader<MouseMotion> events) {
  Vec2 sum;
  for (const MouseMotion& e : events.read()) sum += e.delta;
  if (acc.read().delta != sum) acc.write().delta = sum;
}

void accumulate_mouse_scroll(ResMut<AccumulatedMouseScroll> acc, EventReader<MouseWheel> events) {
  AccumulatedMouseScroll next;
  next.unit = acc.read().unit;
  for (const MouseWheel& e : events.read()) {
    next.unit = e.unit;
    next.delta += Vec2{e.x, e.y};
  }
  if (acc.read().delta != next.delta || acc.read().unit != next.unit) acc.set(next);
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
  app.add_event<KeyboardFocusLost>();
  app.add_systems(PreUpdate, group(sys<keyboard_input>, sys<mouse_button_input>, sys<accumulate_mouse_motion>,
                                   sys<accumulate_mouse_scroll>)
                                 .in_set(sets::Input));
}

}  // namespace tw::engine
