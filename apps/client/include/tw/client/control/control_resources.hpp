#pragma once
// Resources the control systems read besides the game state: where the
// pointer and the keyboard focus are (input_focus.hpp), and the
// third-person camera rig.
#include "tw/client/game/input_focus.hpp"

namespace tw::client {

inline constexpr float CAMERA_PITCH_MIN = -0.2f;
inline constexpr float CAMERA_PITCH_MAX = 1.35f;
inline constexpr float CAMERA_DISTANCE_MIN = 3.0f;
inline constexpr float CAMERA_DISTANCE_MAX = 40.0f;

// Where the camera sits around the hero: yaw 0 puts it south of the hero
// (+z) looking north; pitch is its elevation; distance from the focus point.
struct CameraRig {
  float yaw = 0.0f;
  float pitch = 0.42f;
  float distance = 11.0f;
};

}  // namespace tw::client
