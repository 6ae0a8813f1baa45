#pragma once
// Carrying a skill or a potion to the hotbar: a left release over a slot
// puts the carried entry there, Escape, a right click or a release away from
// every slot cancels, a click in place explains the click-then-click way
// once, a right click on a slot with nothing carried empties it, and a label
// follows the pointer while something is carried.
#include <optional>

#include "tw/client/game/game_state.hpp"
#include "tw/client/ui/windows/ui_action.hpp"
#include "tw/engine/ecs/commands.hpp"
#include "tw/engine/ecs/query.hpp"
#include "tw/engine/ecs/system_param.hpp"
#include "tw/engine/input/button_input.hpp"
#include "tw/engine/input/input_events.hpp"
#include "tw/engine/input/key_code.hpp"
#include "tw/engine/math/vec2.hpp"
#include "tw/engine/ui/computed.hpp"
#include "tw/engine/ui/node.hpp"
#include "tw/engine/ui/text.hpp"
#include "tw/engine/window/window.hpp"

namespace tw::client::hud {

// The label that follows the pointer while an entry is carried.
struct DragGhost {};

inline constexpr float DRAG_CANCEL_PX = 6.0f;

// What happened to the carry this frame (for the ghost and the tests).
struct DragInput {
  std::optional<engine::Vec2> pointer;
  std::optional<std::size_t> slot;  // the slot button under the pointer
  bool escape = false;
  bool right_pressed = false;
  bool left_released = false;
};
// One frame of the carry against the game state; the ghost's label and place, when it shows.
struct GhostLabel {
  std::string text;
  engine::Vec2 at;
};
std::optional<GhostLabel> step_hotbar_drag(GameState& gs, const DragInput& in);

void drag_hotbar_slot(
    engine::Query<const engine::Window, engine::With<engine::PrimaryWindow>> windows,
    engine::Res<engine::ButtonInput<engine::MouseButton>> mouse, engine::Res<engine::ButtonInput<engine::KeyCode>> keys,
    engine::Query<const ui::UiAction, const engine::ui::ComputedNode, const engine::ui::UiGlobalTransform> buttons,
    engine::ResMut<GameState> gs, engine::Query<engine::ui::Node, engine::ui::Text, engine::With<DragGhost>> ghosts,
    engine::Commands commands);

}  // namespace tw::client::hud
