#pragma once
// Picking: which node the pointer is over, and the press state of the
// nodes that ask for it.

#include <cstdint>
#include <optional>

#include "tw/engine/ecs/entity.hpp"
#include "tw/engine/math/vec2.hpp"

namespace tw::engine::ui {

// Kept up to date on every node that carries it (and only those): the
// topmost visible such node under the pointer, within its clip, is Hovered;
// a press that starts over it makes it Pressed until the button is released.
enum class Interaction : std::uint8_t { None, Hovered, Pressed };

// The pointer against the interface, updated every frame with the
// interaction states (a resource of the UI plugin).
struct UiPointer {
  std::optional<Vec2> position;   // logical px, when over the window
  std::optional<Entity> hovered;  // the topmost interactive node under the pointer
  std::optional<Entity> topmost;  // the topmost visible drawn node under the pointer
  // The pointer is over any visible drawn node (fill, border, image, text or
  // interactive): the game leaves clicks to the interface while it holds.
  bool over_ui() const { return topmost.has_value() || hovered.has_value(); }
};

}  // namespace tw::engine::ui
