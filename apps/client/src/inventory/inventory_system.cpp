// The inventory's per-frame system: pointer, clicks and drags between cells,
// the look of every cell, and the item tooltip.
#include <algorithm>
#include <cmath>

#include "tw/client/inventory/inventory_interaction.hpp"
#include "tw/client/ui/windows/window_places.hpp"

namespace tw::client::inventory {

namespace eui = engine::ui;

namespace {

constexpr Color RIM_COLOUR = Color::srgb_u8(200, 164, 110);
constexpr Color CLEAR = Color::srgba(0.0f, 0.0f, 0.0f, 0.0f);
// Logical pixels scrolled per wheel step when the wheel reports lines instead of pixels.
constexpr float LINE_PX = 78.0f;

// A copy of the cell under the pointer, with its rectangle in logical pixels as place_tooltip
// expects.
struct Hovered {
  InvCell cell;
  engine::Entity entity;
  CellRect rect;
};

// open_window holds one window at a time, so opening the destroy window also makes this false.
bool inventory_open(const GameState& gs) {
  return gs.open_window && std::holds_alternative<open_window::Inventory>(*gs.open_window);
}

// The same worn slot or the same backpack item.
bool same_thing(const InvCell& a, const InvCell& b) {
  // Reserved, empty and trash cells never count as the same thing; the frames below match those by
  // entity only.
  return a.kind == b.kind && (a.kind == InvCellKind::Worn || a.kind == InvCellKind::Item) && a == b;
}

// Acts on a decision from act_on_cell or drop_outcome; std::monostate falls through all branches.
// system_line picks where a refusal is shown: true for double clicks and drops, false for right
// clicks, which go to the System chat channel.
void carry_out(GameState& gs, const ServerConnection& connection, const DropOutcome& outcome, bool system_line) {
  if (const auto* send = std::get_if<drop::Send>(&outcome)) {
    send_c2s(connection, send->message);
  } else if (const auto* destroy = std::get_if<drop::OpenDestroy>(&outcome)) {
    // Replaces the inventory as the open window, so on the next frame inventory_system takes its
    // closed branch and clears the pointer state.
    gs.open_window = OpenWindow{open_window::Destroy{destroy->item, destroy->count}};
    gs.dirty = true;
  } else if (const auto* refuse = std::get_if<drop::Refuse>(&outcome)) {
    if (system_line) {
      push_system_line(gs, refuse->text);
    } else {
      push_chat_line(gs, ChatChannel::System, "", refuse->text);
    }
  }
}

// Rest here means the drop would do nothing, which lets the caller fall back to the selected or
// hover look.
CellState drop_state(const DropOutcome& outcome) {
  if (std::holds_alternative<drop::Send>(outcome) || std::holds_alternative<drop::OpenDestroy>(outcome)) {
    return CellState::DropOk;
  }
  if (std::holds_alternative<drop::Refuse>(outcome)) return CellState::DropNo;
  return CellState::Rest;
}

bool contains(const std::vector<engine::Entity>& list, engine::Entity e) {
  return std::find(list.begin(), list.end(), e) != list.end();
}

}  // namespace

// Runs as one ordered pass: find the hovered cell, handle clicks and drops, restyle the cells,
// then build, place, show and scroll the tooltip. Later steps rely on earlier ones, such as the
// release clearing press_cell before dragging is computed. InvPointer carries the state between
// frames, and most writes are guarded by a comparison so that an idle frame changes little.
void inventory_system(
    engine::ResMut<GameState> gs_res, engine::ResMut<InvPointer> pointer_res,
    engine::Option<engine::Res<ui::SkinTextures>> skin_res, engine::Option<engine::Res<ui::UiImages>> images_res, engine::Res<ServerConnection> connection,
    engine::Res<engine::ButtonInput<engine::MouseButton>> mouse, engine::Res<engine::AccumulatedMouseScroll> wheel,
    engine::Option<engine::Res<ui::TypeStep>> type_step, engine::Option<engine::ResMut<ui::InventoryWheel>> wheel_flag,
    engine::Query<const engine::Window, engine::With<engine::PrimaryWindow>> windows,
    engine::Query<engine::Entity, const InvCell, const eui::ComputedNode, const eui::UiGlobalTransform,
                  engine::Option<const eui::CalculatedClip>>
        cells,
    engine::Query<engine::Entity, const InvCell, const CellTint, eui::ImageNode> frames,
    engine::Query<const engine::Parent, const Ghost, eui::ImageNode, engine::Without<CellTint>> ghosts,
    engine::Query<const engine::Parent, engine::Visibility, engine::With<DropLock>> locks,
    engine::Query<const engine::Parent, eui::Node, eui::BorderColor, engine::With<HoverRim>> rims,
    engine::Query<engine::Entity, eui::Node, engine::Visibility, eui::ScrollPosition,
                  engine::Option<const eui::ComputedNode>, engine::Option<const engine::Children>,
                  engine::With<InvTooltip>, engine::Without<HoverRim>, engine::Without<DropLock>>
        tooltips,
    engine::Query<const eui::ComputedNode, engine::Without<InvTooltip>> laid_out, engine::Commands commands) {
  // The skin and the image registry come with the HUD; before it, nothing to restyle.
  if (!skin_res || !images_res) return;
  const ui::SkinTextures* skin = &**skin_res;
  const ui::UiImages* images = &**images_res;
  // 1. Exactly one tooltip node.
  auto tooltip_item = tooltips.single();
  if (!tooltip_item) return;
  auto [tip_entity, tip_node, tip_visibility, tip_scroll, tip_computed, tip_children] = *tooltip_item;

  // 2. Pointer, in logical px, only inside the window.
  std::optional<engine::Vec2> ptr;
  float scale = 1.0f;
  // Stays zero when there is no primary window, which also switches off tooltip placement below.
  engine::Vec2 room{0.0f, 0.0f};
  if (auto window = windows.single()) {
    const engine::Window& win = *window;
    scale = win.scale_factor();
    room = engine::Vec2{win.width(), win.height()};
    if (win.physical_cursor_position) {
      const engine::Vec2 phys = *win.physical_cursor_position;
      // The range is half-open: in a window 1920 physical pixels wide, x = 1919 is inside and x =
      // 1920 is outside.
      if (phys.x >= 0.0f && phys.y >= 0.0f && phys.x < static_cast<float>(win.physical_width) &&
          phys.y < static_cast<float>(win.physical_height)) {
        ptr = phys / scale;
      }
    }
  }

  // 3. The cell under the pointer.
  std::optional<Hovered> hovered;
  if (ptr) {
    for (auto [entity, cell, computed, transform, clip] : cells) {
      if (!computed.visible) continue;
      if (!ui::node_rect_contains(computed, transform, *ptr)) continue;
      // The clip test takes physical pixels, so the pointer is scaled back up. Without it, cells
      // scrolled out of a clipped area would still react.
      if (clip && !clip->contains(*ptr * scale)) continue;
      // Node centre and size are physical; inverse_scale_factor turns them logical. A centre of
      // 100 with a size of 40 gives edges at 80 and 120.
      const engine::Vec2 centre = transform.translation() * computed.inverse_scale_factor;
      const engine::Vec2 size = computed.size * computed.inverse_scale_factor;
      hovered = Hovered{cell, entity,
                        CellRect{centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, centre.x + size.x * 0.5f,
                                 centre.y + size.y * 0.5f}};
      // The first match in query order wins.
      break;
    }
  }

  const InvPointer& p = *pointer_res;
  const GameState& gs = *gs_res;

  // 4. Anything but the inventory open: forget the pointer state.
  if (!inventory_open(gs)) {
    // Checked first so that a closed inventory does not write the resource every frame.
    if (p.press_cell || p.selected_cell || p.hover_cell || p.tooltip_shown || p.tooltip_scrolls || p.tooltip_cell) {
      InvPointer& w = pointer_res.write();
      w.press_cell.reset();
      w.selected_cell.reset();
      w.selected_entity.reset();
      w.hover_cell.reset();
      w.hover_entity.reset();
      w.tooltip_shown = false;
      w.tooltip_scrolls = false;
      // Clearing tooltip_cell forces a rebuild when the same cell is hovered after reopening. The
      // old panels stay as children under a node with no display until that rebuild despawns them.
      if (w.tooltip_cell) {
        w.tooltip_cell.reset();
        w.tooltips.clear();
        if (tip_node->display != eui::Display::None) tip_node.write().display = eui::Display::None;
      }
    }
    // Outside the check above, so the wheel flag is dropped even when there was no pointer state
    // to forget.
    if (wheel_flag && (*wheel_flag)->tooltip_scrolls) (*wheel_flag).write().tooltip_scrolls = false;
    return;
  }

  const engine::MouseButton left = engine::MouseButton::left();
  const engine::MouseButton right = engine::MouseButton::right();

  // 5. Right click.
  if (hovered && mouse->just_pressed(right)) carry_out(gs_res.write(), *connection, act_on_cell(gs, hovered->cell), false);

  // 6. Left press: double click, selection, press.
  if (hovered && mouse->just_pressed(left)) {
    InvPointer& w = pointer_res.write();
    // Both presses must land on an equal cell within DOUBLE_CLICK_S, measured on the game clock.
    if (w.click_cell && *w.click_cell == hovered->cell && gs.clock - w.click_time <= DOUBLE_CLICK_S) {
      // Forgetting the first click keeps a third quick press from acting again: it starts a new
      // pair instead.
      w.click_cell.reset();
      carry_out(gs_res.write(), *connection, act_on_cell(gs, hovered->cell), true);
    } else {
      w.click_cell = hovered->cell;
      w.click_time = gs.clock;
    }
    // Both presses of a double click also select the cell and arm a drag.
    w.selected_cell = hovered->cell;
    w.selected_entity = hovered->entity;
    w.press_cell = hovered->cell;
    w.press_at = *ptr;
  }

  // True once the pointer is more than DRAG_THRESHOLD_PX from the press in a straight line: a move
  // of 3 across and 4 down counts as 5. With no pointer in the window it is false, so nothing is
  // dropped.
  auto far_from_press = [&]() {
    if (!ptr) return false;
    const engine::Vec2 d = *ptr - pointer_res->press_at;
    return std::sqrt(d.x * d.x + d.y * d.y) > DRAG_THRESHOLD_PX;
  };

  // 7. Left release: drop.
  if (mouse->just_released(left)) {
    // Copied before the reset below, because the drop still needs the source cell.
    const std::optional<InvCell> pressed = pointer_res->press_cell;
    const bool far = far_from_press();
    // Cleared on every release, whether or not it ends in a drop, so a press never outlives the
    // button.
    if (pressed) pointer_res.write().press_cell.reset();
    if (pressed && hovered && far) carry_out(gs_res.write(), *connection, drop_outcome(gs, *pressed, hovered->cell), true);
  }

  // 8. Dragging.
  const bool dragging = pointer_res->press_cell && hovered && far_from_press();

  // 9. Cell frames.
  std::vector<engine::Entity> accept, refuse, hover;
  for (auto [entity, cell, tint, image] : frames) {
    // Other cells showing the same item or worn slot light up together with the one under the
    // pointer.
    const bool matches =
        hovered && (entity == hovered->entity || same_thing(cell, hovered->cell));
    CellState state = CellState::Rest;
    bool decided = false;
    if (dragging && matches) {
      state = drop_state(drop_outcome(gs, *pointer_res->press_cell, cell));
      if (state == CellState::DropOk) accept.push_back(entity);
      if (state == CellState::DropNo) refuse.push_back(entity);
      // A drop that would do nothing leaves the cell undecided, so it still gets its selected or
      // hover look during the drag.
      decided = state != CellState::Rest;
    }
    if (!decided) {
      const InvPointer& q = *pointer_res;
      // Selected takes precedence over hover, so a selected cell is not added to hover and gets no
      // rim.
      if ((q.selected_entity && *q.selected_entity == entity) || (q.selected_cell && same_thing(cell, *q.selected_cell))) {
        state = CellState::Selected;
      } else if (matches) {
        state = CellState::Hover;
        hover.push_back(entity);
      }
    }
    Color t = tint.tint;
    const eui::ImageNode wanted = cell_frame_image(*skin, *images, state, t);
    if (image->image != wanted.image || image->color != wanted.color) image.set(wanted);
  }

  // 10. Ghost icons brighten over an accepting cell.
  for (auto [parent, ghost, image] : ghosts) {
    // Scales each ghost in proportion: one resting at GHOST_ALPHA rises to 0.6, one at half of
    // that to 0.3.
    const float alpha = contains(accept, parent.entity) ? ghost.alpha * 0.6f / GHOST_ALPHA : ghost.alpha;
    if (image->color.a != alpha) image.write().color = image->color.with_alpha(alpha);
  }
  // 11. Drop locks show on refusing cells.
  for (auto [parent, visibility] : locks) {
    visibility.set_if_changed(contains(refuse, parent.entity) ? engine::Visibility::Inherited
                                                               : engine::Visibility::Hidden);
  }
  // 12. Hover rims.
  for (auto [parent, node, border] : rims) {
    const bool on = contains(hover, parent.entity);
    // A rim that is off has zero width as well as a clear colour.
    const eui::UiRect width = eui::UiRect::all(eui::px(on ? 2.0f : 0.0f));
    if (node->border != width) node.write().border = width;
    border.set_if_changed(eui::BorderColor::all(on ? RIM_COLOUR : CLEAR));
  }

  // 13. The tooltip.
  std::optional<InvCell> tip_cell;
  std::optional<engine::Entity> tip_cell_entity;
  // Empty and trash cells have no tooltip, and a drag hides it.
  if (hovered && !dragging &&
      (hovered->cell.kind == InvCellKind::Worn || hovered->cell.kind == InvCellKind::Reserved ||
       hovered->cell.kind == InvCellKind::Item)) {
    tip_cell = hovered->cell;
    tip_cell_entity = hovered->entity;
  }
  {
    const InvPointer& q = *pointer_res;
    // The delay restarts only on reaching a different thing. Moving between two cells that show
    // the same item keeps the timer, and so does a change of content within the same cell entity.
    const bool is_new = tip_cell && (!q.hover_cell || (q.hover_entity != tip_cell_entity &&
                                                        !same_thing(*tip_cell, *q.hover_cell)));
    if (is_new || q.hover_cell != tip_cell || q.hover_entity != tip_cell_entity) {
      InvPointer& w = pointer_res.write();
      if (is_new) {
        w.hover_since = gs.clock;
        w.tooltip_shown = false;
      }
      // Leaving for a cell without a tooltip stores nothing here, so coming back counts as new and
      // waits the full delay.
      w.hover_cell = tip_cell;
      w.hover_entity = tip_cell_entity;
    }
  }

  // Built anew each frame and compared with the stored panels, so a change in stats or worn gear
  // refreshes an open tooltip. Entities are respawned only when something differs.
  std::vector<ItemTooltip> panels = tip_cell ? tooltip_panels(gs, *tip_cell) : std::vector<ItemTooltip>{};
  if (pointer_res->tooltip_cell != tip_cell || pointer_res->tooltips != panels) {
    if (tip_children) {
      for (engine::Entity child : tip_children->entities) commands.entity(child).despawn_recursive();
    }
    const bool large = type_step && (*type_step)->value == 1;
    commands.entity(tip_entity).with_children([&](engine::ChildSpawner& c) {
      for (const ItemTooltip& panel : panels) spawn_tooltip_panel(c, *skin, *images, panel, large);
    });
    const eui::Display display = panels.empty() ? eui::Display::None : eui::Display::Flex;
    if (tip_node->display != display) tip_node.write().display = display;
    // Hidden but still displayed, so the new panels can be laid out and measured before they are
    // seen.
    tip_visibility.set_if_changed(engine::Visibility::Hidden);
    if (tip_scroll->offset.y != 0.0f) tip_scroll.write().offset.y = 0.0f;
    InvPointer& w = pointer_res.write();
    w.tooltip_cell = tip_cell;
    w.tooltips = std::move(panels);
    w.tooltip_shown = false;
    // A fresh set of panels starts in list order.
    w.placement_side = static_cast<std::uint8_t>(TooltipSide::Right);
  }

  const bool has_panels = !pointer_res->tooltips.empty();
  bool stable = true;
  if (has_panels && hovered && room.x > 0.0f && tip_children && tip_computed) {
    // Widths of the laid-out panels; until every panel is laid out the place is not settled.
    float width = 0.0f;
    std::size_t measured = 0;
    for (engine::Entity child : tip_children->entities) {
      if (auto c = laid_out.get(child)) {
        const eui::ComputedNode& cn = *c;
        width += cn.size.x * cn.inverse_scale_factor;
        ++measured;
      }
    }
    if (measured == pointer_res->tooltips.size() && measured == tip_children->entities.size()) {
      // has_panels guarantees measured is at least 1 here, so the subtraction cannot wrap. Three
      // panels get two gaps.
      width += TOOLTIP_PANEL_GAP * static_cast<float>(measured - 1);
      const float height = tip_computed->size.y * tip_computed->inverse_scale_factor;
      const TooltipPlacement place = place_tooltip(room, hovered->rect, *ptr, width, height);
      // Works on a copy and assigns it only if it differs.
      eui::Node n = *tip_node;
      // Edges the placement leaves unset go back to auto. Otherwise a tooltip moving from the
      // right of a cell to its left would keep its old left offset beside the new right one.
      auto set = [](eui::Val& v, std::optional<float> x) { v = x ? eui::px(*x) : eui::Val::auto_(); };
      set(n.left, place.left);
      set(n.top, place.top);
      set(n.right, place.right);
      set(n.bottom, place.bottom);
      n.max_width = eui::px(place.max_width);
      n.max_height = eui::px(place.max_height);
      if (n != *tip_node) tip_node.set(n);
      const bool was_reversed = pointer_res->placement_side == static_cast<std::uint8_t>(TooltipSide::Left);
      if (place.reversed != was_reversed) {
        // Put the main panel next to the cell: reverse the panel order.
        for (engine::Entity child : tip_children->entities) commands.entity(tip_entity).insert_child(0, child);
      }
      const engine::Vec2 max{place.max_width, place.max_height};
      const auto side = static_cast<std::uint8_t>(place.side);
      // New limits can wrap the panels differently and change the measured size. The place counts
      // as settled only when side and limits equal the stored ones, so a changed place waits at
      // least another frame.
      stable = pointer_res->placement_max.x == max.x && pointer_res->placement_max.y == max.y &&
               pointer_res->placement_side == side;
      if (!stable) {
        InvPointer& w = pointer_res.write();
        w.placement_max = max;
        w.placement_side = side;
      }
    } else {
      stable = false;
    }
  }

  // Only the first showing waits for the delay and a settled place; once shown, the tooltip stays
  // visible through later shifts until the hover or the panels change.
  if (has_panels && tip_cell && !pointer_res->tooltip_shown && stable &&
      gs.clock - pointer_res->hover_since >= TOOLTIP_DELAY_S) {
    pointer_res.write().tooltip_shown = true;
  }
  const bool visible = has_panels && pointer_res->tooltip_shown;
  tip_visibility.set_if_changed(visible ? engine::Visibility::Inherited : engine::Visibility::Hidden);

  // Scrolling a tooltip taller than its room.
  float overflow = 0.0f;
  if (tip_computed) {
    overflow = std::max(0.0f, (tip_computed->content_size.y - tip_computed->size.y) * tip_computed->inverse_scale_factor);
  }
  // Less than one logical pixel of overflow is treated as rounding and does not scroll.
  const bool scrolls = visible && overflow >= 1.0f;
  if (scrolls && wheel->delta.y != 0.0f) {
    const float d = wheel->delta.y * (wheel->unit == engine::MouseScrollUnit::Line ? LINE_PX : 1.0f);
    // Clamped to 0..overflow. With an overflow of 100 and an offset of 60, one line down gives 60
    // + 78 = 138, held at 100.
    const float offset = std::min(overflow, std::max(0.0f, tip_scroll->offset.y - d));
    if (offset != tip_scroll->offset.y) tip_scroll.write().offset.y = offset;
  }
  if (pointer_res->tooltip_scrolls != scrolls) pointer_res.write().tooltip_scrolls = scrolls;
  // Mirrors the scroll state into the InventoryWheel resource, if there is one.
  if (wheel_flag && (*wheel_flag)->tooltip_scrolls != scrolls) (*wheel_flag).write().tooltip_scrolls = scrolls;
}

}  // namespace tw::client::inventory
