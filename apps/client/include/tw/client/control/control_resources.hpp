#pragma once
// Resources the control systems read besides the game state: where the
// pointer and the keyboard focus are, and the third-person camera rig.
namespace tw::client {

// The chat line has the keyboard: shortcuts and walking keys are off.
struct ChatFocus {
  bool value = false;
};
// The pointer is over an interface node: clicks do not reach the world.
struct OverUi {
  bool value = false;
};
// The pointer is over a window or the chat panel: the wheel does not zoom.
struct OverUiOrChat {
  bool value = false;
};
// The world map is under the pointer: the arrow keys pan the map, not the hero.
struct OverMap {
  bool value = false;
};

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
