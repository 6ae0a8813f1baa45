#pragma once
// The game clock, the own hero's predicted walk, the position reports to the
// server, walking up to the queued action's target, and the third-person
// camera.
#include <optional>

#include "tw/client/control/control_resources.hpp"
#include "tw/client/core/app_resources.hpp"
#include "tw/client/game/game_state.hpp"
#include "tw/client/net/server_connection.hpp"
#include "tw/engine/ecs/query.hpp"
#include "tw/engine/ecs/system_param.hpp"
#include "tw/engine/input/button_input.hpp"
#include "tw/engine/input/input_events.hpp"
#include "tw/engine/math/transform.hpp"
#include "tw/engine/render/camera.hpp"
#include "tw/engine/time/time.hpp"
#include "tw/world/model.hpp"

namespace tw::client {

inline constexpr double MOVE_REPORT_INTERVAL_S = 0.1;

// What the movement step reads of this frame's input.
struct MoveInput {
  float dt = 0.0f;
  bool forward = false;  // W
  bool back = false;     // S
  bool left = false;     // A
  bool right = false;    // D
  bool arrow_up = false, arrow_down = false, arrow_left = false, arrow_right = false;
  bool sprint_key = false;  // Left Shift
  bool turning = false;     // right mouse button held
  float motion_x = 0.0f, motion_y = 0.0f;
  float wheel_y = 0.0f;
  bool over_ui_or_chat = false;
  bool chat_focus = false;
  bool over_map = false;
};

// What the step changed beyond the clock (readers of the game state react to these).
struct MoveOutcome {
  bool state_changed = false;
  bool rig_changed = false;
  std::optional<engine::Transform> camera;  // where the camera goes, when it moves
};

float hero_speed(const GameState& gs, bool sprint_key);
bool hero_blocked(const GameState& gs);

// One frame of movement and camera over plain values. `camera_exists`: the
// placement is computed only when there is a camera to place.
MoveOutcome move_and_camera_step(const MoveInput& input, const tw::world::World& world,
                                 const ServerConnection& connection, CameraRig& rig, GameState& gs);

MoveInput read_move_input(float dt, const engine::ButtonInput<engine::KeyCode>& keys,
                          const engine::ButtonInput<engine::MouseButton>& buttons, engine::Vec2 motion,
                          engine::Vec2 wheel, bool over_ui_or_chat, bool chat_focus, bool over_map);

void move_and_camera(engine::Res<engine::Time> time, engine::Res<engine::ButtonInput<engine::KeyCode>> keys,
                     engine::Res<engine::ButtonInput<engine::MouseButton>> buttons,
                     engine::Res<engine::AccumulatedMouseMotion> motion,
                     engine::Res<engine::AccumulatedMouseScroll> wheel, engine::Res<OverUiOrChat> over_ui_or_chat,
                     engine::Res<ChatFocus> chat_focus, engine::Res<WorldHandle> world,
                     engine::Res<ServerConnection> connection, engine::ResMut<CameraRig> rig,
                     engine::ResMut<GameState> gs,
                     engine::Query<engine::Transform, engine::With<engine::Camera3d>> cameras,
                     engine::Option<engine::Res<OverMap>> over_map);

}  // namespace tw::client
