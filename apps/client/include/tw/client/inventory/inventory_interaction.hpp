#pragma once
// The inventory's pointer: which cell is under it, what a right click, a
// double click or a drag from one cell to another does (wear, take off, use,
// destroy, or a refusal in chat), how every cell looks meanwhile, and the
// item tooltip beside the hovered cell. The decisions are plain functions;
// inventory_system applies them to the window's nodes every frame.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "tw/client/game/game_state.hpp"
#include "tw/client/inventory/inventory_cells.hpp"
#include "tw/client/inventory/item_tooltip.hpp"
#include "tw/client/net/server_connection.hpp"
#include "tw/client/ui/scroll/scroll.hpp"
#include "tw/client/ui/skin/typography.hpp"
#include "tw/engine/ecs/hierarchy.hpp"
#include "tw/engine/ecs/query.hpp"
#include "tw/engine/ecs/system_param.hpp"
#include "tw/engine/input/button_input.hpp"
#include "tw/engine/input/input_events.hpp"
#include "tw/engine/render/visibility.hpp"
#include "tw/engine/ui/computed.hpp"
#include "tw/engine/ui/look.hpp"
#include "tw/engine/ui/node.hpp"
#include "tw/engine/window/window.hpp"

namespace tw::client::inventory {

inline constexpr std::string_view REFUSE_TOWN_ONLY = "Worn gear \u2014 change it in town only";
inline constexpr std::string_view REFUSE_TAKE_OFF = "Take it off first.";
inline constexpr std::string_view REFUSE_CANNOT_WEAR = "You cannot wear that.";
inline constexpr double DOUBLE_CLICK_S = 0.35;
inline constexpr float DRAG_THRESHOLD_PX = 6.0f;
inline constexpr double TOOLTIP_DELAY_S = 0.15;
inline constexpr float TOOLTIP_PANEL_GAP = 6.0f;

// Marker of the one item tooltip node.
struct InvTooltip {};

// The inventory's pointer state, kept for the whole run.
struct InvPointer {
  std::vector<ItemTooltip> tooltips;
  std::optional<InvCell> tooltip_cell;
  std::optional<InvCell> hover_cell;
  std::optional<engine::Entity> hover_entity;
  std::optional<InvCell> press_cell;
  engine::Vec2 press_at{0.0f, 0.0f};
  std::optional<InvCell> click_cell;
  double click_time = 0.0;
  std::optional<InvCell> selected_cell;
  std::optional<engine::Entity> selected_entity;
  double hover_since = 0.0;
  engine::Vec2 placement_max{0.0f, 0.0f};
  std::uint8_t placement_side = 0;
  bool tooltip_shown = false;
  bool tooltip_scrolls = false;
};

namespace drop {
struct Send {
  C2S message;
  friend bool operator==(const Send&, const Send&) = default;
};
struct OpenDestroy {
  protocol::ItemId item = 0;
  std::uint32_t count = 0;
  friend bool operator==(const OpenDestroy&, const OpenDestroy&) = default;
};
struct Refuse {
  std::string text;
  friend bool operator==(const Refuse&, const Refuse&) = default;
};
}  // namespace drop
// What releasing the button over a cell (or clicking one) would do; monostate does nothing.
using DropOutcome = std::variant<std::monostate, drop::Send, drop::OpenDestroy, drop::Refuse>;

// A right click or double click on a cell.
DropOutcome act_on_cell(const GameState& gs, const InvCell& cell);
// Dropping what was pressed on `from` onto `to`.
DropOutcome drop_outcome(const GameState& gs, const InvCell& from, const InvCell& to);
// The slot groups an item would occupy together; empty for items that are not worn.
std::vector<std::vector<protocol::Slot>> slots_for_item(std::string_view def);
// The worn items of those slots, in slot order, one per filled slot.
std::vector<ItemView> worn_items_in_slots(const std::vector<std::pair<protocol::Slot, ItemView>>& worn,
                                          const std::vector<protocol::Slot>& slots);

// The tooltip panels of a cell (none for cells without a tooltip or a vanished item).
std::vector<ItemTooltip> tooltip_panels(const GameState& gs, const InvCell& cell);

// Where the tooltip goes beside a cell.
enum class TooltipSide : std::uint8_t { Right = 0, Left = 1, Below = 2, Above = 3 };
struct TooltipPlacement {
  TooltipSide side = TooltipSide::Right;
  std::optional<float> left, top, right, bottom;
  float max_width = 0.0f;
  float max_height = 0.0f;
  bool reversed = false;
  friend bool operator==(const TooltipPlacement&, const TooltipPlacement&) = default;
};
struct CellRect {
  float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
};
// room: the screen's logical size; width and height: the tooltip's laid-out size.
TooltipPlacement place_tooltip(engine::Vec2 room, CellRect cell, engine::Vec2 pointer, float width, float height);

// The tooltip node (absolute, hidden, wrapping row, global z-index 3); returns it.
engine::Entity spawn_inv_tooltip(engine::Commands& commands);
// Spawns one panel under the tooltip node.
void spawn_tooltip_panel(engine::ChildSpawner& parent, const ui::SkinTextures& skin, const ui::UiImages& images,
                         const ItemTooltip& tip, bool large_type);

void inventory_system(
    engine::ResMut<GameState> gs, engine::ResMut<InvPointer> pointer,
    engine::Option<engine::Res<ui::SkinTextures>> skin, engine::Option<engine::Res<ui::UiImages>> images, engine::Res<ServerConnection> connection,
    engine::Res<engine::ButtonInput<engine::MouseButton>> mouse, engine::Res<engine::AccumulatedMouseScroll> wheel,
    engine::Option<engine::Res<ui::TypeStep>> type_step, engine::Option<engine::ResMut<ui::InventoryWheel>> wheel_flag,
    engine::Query<const engine::Window, engine::With<engine::PrimaryWindow>> windows,
    engine::Query<engine::Entity, const InvCell, const engine::ui::ComputedNode, const engine::ui::UiGlobalTransform,
                  engine::Option<const engine::ui::CalculatedClip>>
        cells,
    engine::Query<engine::Entity, const InvCell, const CellTint, engine::ui::ImageNode> frames,
    engine::Query<const engine::Parent, const Ghost, engine::ui::ImageNode, engine::Without<CellTint>> ghosts,
    engine::Query<const engine::Parent, engine::Visibility, engine::With<DropLock>> locks,
    engine::Query<const engine::Parent, engine::ui::Node, engine::ui::BorderColor, engine::With<HoverRim>> rims,
    engine::Query<engine::Entity, engine::ui::Node, engine::Visibility, engine::ui::ScrollPosition,
                  engine::Option<const engine::ui::ComputedNode>, engine::Option<const engine::Children>,
                  engine::With<InvTooltip>, engine::Without<HoverRim>, engine::Without<DropLock>>
        tooltips,
    engine::Query<const engine::ui::ComputedNode, engine::Without<InvTooltip>> laid_out, engine::Commands commands);

}  // namespace tw::client::inventory
