#pragma once
// A headless application with the interface layer, a 1600 × 900 primary
// window, input state, a hand-advanced clock and the kit's resources, for
// driving the kit's systems with synthetic pointer and key events.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tw/client/game/game_state.hpp"
#include "tw/client/ui/motion/motion.hpp"
#include "tw/client/ui/skin/skin.hpp"
#include "tw/client/ui/skin/typography.hpp"
#include "tw/client/ui/windows/window_places.hpp"
#include "tw/engine/app/app.hpp"
#include "tw/engine/input/button_input.hpp"
#include "tw/engine/input/input_events.hpp"
#include "tw/engine/input/key_code.hpp"
#include "tw/engine/time/time.hpp"
#include "tw/engine/ui/computed.hpp"
#include "tw/engine/ui/ui_plugin.hpp"
#include "tw/engine/window/window.hpp"

namespace tw::client::ui::test {

// A registry holding every key the registry knows, with distinct fake handles.
inline UiImages full_registry(bool with_divider = true) {
  UiImages reg;
  std::uint32_t next = 1000;
  auto put = [&](std::string_view key) { reg.images[std::string(key)] = ImageRef{next++}; };
  for (std::string_view k : icon_keys()) put(k);
  for (std::string_view k : CREATE_KEYS) {
    if (with_divider || k != "divider") put(k);
  }
  return reg;
}

class KitWorld {
 public:
  KitWorld() {
    app.add_plugins(engine::ui::UiPlugin{});
    load_ui_fonts(*world().get_resource_unmarked<engine::ui::FontSet>());
    app.init_resource<engine::ButtonInput<engine::MouseButton>>();
    app.init_resource<engine::ButtonInput<engine::KeyCode>>();
    app.init_resource<engine::AccumulatedMouseScroll>();
    app.insert_resource(engine::Time{});
    app.insert_resource(GameState{});
    app.init_resource<WindowPlaces>();
    app.init_resource<WindowFade>();
    app.init_resource<TypeStep>();
    engine::Window w;
    w.physical_width = 1600;
    w.physical_height = 900;
    w.scale_factor_override = 1.0f;
    window = world().spawn(std::move(w), engine::PrimaryWindow{});
  }
  engine::World& world() { return app.world(); }
  GameState& gs() { return *world().get_resource_unmarked<GameState>(); }

  // One frame of `dt` seconds with the pointer at a logical position, the
  // left button held or not, a wheel movement and keys pressed this frame.
  void frame(std::optional<engine::Vec2> cursor = std::nullopt, bool down = false, float wheel = 0.0f,
             std::vector<engine::KeyCode> keys = {}, float dt = 1.0f / 60.0f) {
    world().get_mut<engine::Window>(window).value().write().set_cursor_position(cursor);
    auto buttons = world().resource_mut<engine::ButtonInput<engine::MouseButton>>();
    buttons.write().clear();
    if (down) {
      buttons.write().press(engine::MouseButton::left());
    } else {
      buttons.write().release(engine::MouseButton::left());
    }
    auto k = world().resource_mut<engine::ButtonInput<engine::KeyCode>>();
    k.write().clear();
    for (engine::KeyCode key : keys) k.write().press(key);
    for (engine::KeyCode key : keys) k.write().release(key);
    world().resource_mut<engine::AccumulatedMouseScroll>().set(
        engine::AccumulatedMouseScroll{engine::MouseScrollUnit::Line, engine::Vec2{0.0f, wheel}});
    world().resource_mut<engine::Time>().write().advance_by(
        std::chrono::duration_cast<engine::Time::Duration>(std::chrono::duration<float>(dt)));
    gs().clock += static_cast<double>(dt);
    app.update();
  }
  // Runs queued commands of a test-made queue.
  template <class T>
  const T& get(engine::Entity e) {
    return *world().get<T>(e);
  }
  engine::Vec2 logical_centre(engine::Entity e) {
    return world().get<engine::ui::UiGlobalTransform>(e)->translation() *
           world().get<engine::ui::ComputedNode>(e)->inverse_scale_factor;
  }

  engine::App app;
  engine::Entity window;
};

}  // namespace tw::client::ui::test
