#pragma once
// Who has the keyboard and what lies under the pointer this frame. One
// resource of each for the whole client: the chat line, the HUD and the
// world map write them; the controls, the scroll bars and the map read them.
namespace tw::client {

// The chat line has the keyboard: shortcuts, walking keys and the page keys
// of window bodies are off.
struct ChatFocus {
  bool value = false;
  friend bool operator==(const ChatFocus&, const ChatFocus&) = default;
};
// The pointer is over an interface node: clicks do not reach the world.
struct OverUi {
  bool value = false;
  friend bool operator==(const OverUi&, const OverUi&) = default;
};
// The pointer is over a window or the chat panel: the wheel does not zoom.
struct OverUiOrChat {
  bool value = false;
  friend bool operator==(const OverUiOrChat&, const OverUiOrChat&) = default;
};
// The world map is under the pointer: the arrow keys pan the map, not the hero.
struct OverMap {
  bool value = false;
  friend bool operator==(const OverMap&, const OverMap&) = default;
};

}  // namespace tw::client
