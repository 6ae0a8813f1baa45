#pragma once
// Keys and the left click in the 3D view turned into game actions while the
// hero is in the world. Walking keys and the camera are in move_and_camera.
#include <optional>

#include "tw/client/control/control_resources.hpp"
#include "tw/client/control/targeting.hpp"
#include "tw/client/core/app_resources.hpp"
#include "tw/client/game/game_state.hpp"
#include "tw/client/net/server_connection.hpp"
#include "tw/engine/ecs/query.hpp"
#include "tw/engine/ecs/system_param.hpp"
#include "tw/engine/input/button_input.hpp"
#include "tw/engine/input/input_events.hpp"
#include "tw/engine/math/transform.hpp"
#include "tw/engine/render/camera.hpp"
#include "tw/engine/window/window.hpp"

namespace tw::client {

inline constexpr double SPRINT_RETRY_S = 1.0;
inline constexpr double JUMP_INTERVAL_S = 1.2;

// The left click of this frame as the shortcut step sees it.
struct WorldClick {
  bool clicked = false;        // pressed this frame, not over the interface
  bool view_found = true;      // the primary window and the 3D camera exist
  std::optional<PickRay> ray;  // the camera ray through the cursor
};

void keyboard_shortcuts_step(const engine::ButtonInput<engine::KeyCode>& keys, const WorldClick& click, bool chat_focus,
                             const tw::world::World& world, const ServerConnection& connection, GameState& gs);

void keyboard_shortcuts(engine::Res<engine::ButtonInput<engine::KeyCode>> keys,
                        engine::Res<engine::ButtonInput<engine::MouseButton>> buttons,
                        engine::Res<ChatFocus> chat_focus, engine::Res<OverUi> over_ui,
                        engine::Query<const engine::Window, engine::With<engine::PrimaryWindow>> windows,
                        engine::Query<const engine::Camera, const engine::PerspectiveProjection,
                                      const engine::GlobalTransform, engine::With<engine::Camera3d>>
                            cameras,
                        engine::Res<WorldHandle> world, engine::Res<ServerConnection> connection,
                        engine::ResMut<GameState> gs);

}  // namespace tw::client
