/*
 * Lets the player carry a hotbar entry on the pointer until it is dropped on a slot or cancelled.
 * Each run of the system gathers pointer, slot, mouse and key state into a DragInput; the step
 * function applies it to the carried entry in GameState and returns a label while one should be
 * drawn. The system then shows, moves or hides the ghost text to match. The ghost is spawned when
 * first needed and later hidden, not despawned.
 */
#include "tw/client/hud/hotbar_drag.hpp"

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "tw/client/control/hotbar_activation.hpp"
#include "tw/client/hud/hud_texts.hpp"
#include "tw/client/ui/scroll/scroll.hpp"
#include "tw/client/ui/skin/typography.hpp"
#include "tw/client/ui/windows/window_places.hpp"
#include "tw/engine/ui/look.hpp"

namespace tw::client::hud {
namespace {

namespace eui = engine::ui;

// One below the largest signed 32-bit value, to keep the ghost above nodes with a smaller global
// z.
constexpr std::int32_t GHOST_Z = 2147483646;

}  // namespace

std::optional<GhostLabel> step_hotbar_drag(GameState& gs, const DragInput& in) {
  if (!gs.carried) {
    // Slot 1 is always the attack: a right click there changes nothing.
    if (in.right_pressed && in.slot && *in.slot != 0) remove_hotbar_slot(gs, *in.slot);
    return std::nullopt;
  }
  CarriedEntry& carry = *gs.carried;
  if (!carry.drag_start) {
    const engine::Vec2 origin = in.pointer.value_or(engine::Vec2{0.0f, 0.0f});
    carry.drag_start = std::pair{origin.x, origin.y};
  }
  // Cancelling is tested before the release, so Escape in the same frame as a drop over a slot
  // leaves the hotbar unchanged.
  if (in.escape || in.right_pressed) {
    gs.carried.reset();
    return std::nullopt;
  }
  if (in.left_released) {
    if (in.slot) {
      // The entry is copied first because carry refers into gs.carried, which the reset empties.
      const HotbarEntry entry = carry.entry;
      gs.carried.reset();
      assign_hotbar_slot(gs, *in.slot, entry);
      return std::nullopt;
    }
    const auto [ox, oy] = *carry.drag_start;
    // A release off the slots ends the carry only when the pointer has moved more than
    // DRAG_CANCEL_PX from the start. A shorter move counts as a click: the entry stays carried and
    // the hint is sent once.
    if (in.pointer && std::hypot(in.pointer->x - ox, in.pointer->y - oy) > DRAG_CANCEL_PX) {
      gs.carried.reset();
      return std::nullopt;
    }
    if (!carry.hint_shown) {
      carry.hint_shown = true;
      const std::string name = hotbar_entry_name(carry.entry);
      push_system_text(gs, fmt::format("Click a hotbar slot (2 to =) to put {} there; Esc cancels.", name));
    }
  }
  if (!gs.carried || !in.pointer) return std::nullopt;
  // With the pointer at (100, 50) the label sits at (114, 60).
  return GhostLabel{hotbar_entry_name(gs.carried->entry), *in.pointer + engine::Vec2{14.0f, 10.0f}};
}

void drag_hotbar_slot(
    engine::Query<const engine::Window, engine::With<engine::PrimaryWindow>> windows,
    engine::Res<engine::ButtonInput<engine::MouseButton>> mouse, engine::Res<engine::ButtonInput<engine::KeyCode>> keys,
    engine::Query<const ui::UiAction, const eui::ComputedNode, const eui::UiGlobalTransform> buttons,
    engine::ResMut<GameState> gs, engine::Query<eui::Node, eui::Text, engine::With<DragGhost>> ghosts,
    engine::Commands commands) {
  DragInput in;
  if (auto window = windows.single()) in.pointer = ui::pointer_in(*window);
  if (in.pointer) {
    for (auto [action, node, transform] : buttons) {
      const auto* slot = std::get_if<ui::action::Slot>(&action);
      if (slot != nullptr && ui::node_rect_contains(node, transform, *in.pointer)) {
        in.slot = static_cast<std::size_t>(slot->index);
        break;
      }
    }
  }
  in.escape = keys->just_pressed(engine::KeyCode::Escape);
  in.right_pressed = mouse->just_pressed(engine::MouseButton::right());
  in.left_released = mouse->just_released(engine::MouseButton::left());
  // Nothing carried and no right click: nothing to do, and the state stays unmarked.
  const bool idle = !gs->carried && !(in.right_pressed && in.slot);
  const std::optional<GhostLabel> label = idle ? std::nullopt : step_hotbar_drag(gs.write(), in);

  if (auto ghost = ghosts.begin(); ghost != ghosts.end()) {
    auto [node, text] = *ghost;
    const eui::Display want = label ? eui::Display::Flex : eui::Display::None;
    if (node->display != want) node.write().display = want;
    if (label) {
      if (node->left != eui::px(label->at.x) || node->top != eui::px(label->at.y)) {
        eui::Node& n = node.write();
        n.left = eui::px(label->at.x);
        n.top = eui::px(label->at.y);
      }
      set_text_if_changed(text, label->text);
    }
    return;
  }
  // No ghost exists yet; one is made only when there is a label to show.
  if (!label) return;
  eui::Node n;
  n.position_type = eui::PositionType::Absolute;
  n.left = eui::px(label->at.x);
  n.top = eui::px(label->at.y);
  ui::TypedText t = ui::typed_text(label->text, ui::BODY_TYPE, AMBER);
  commands.spawn(n, std::move(t.text), t.typed, eui::GlobalZIndex{GHOST_Z}, DragGhost{});
}

}  // namespace tw::client::hud
