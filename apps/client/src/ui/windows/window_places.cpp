/*
 * Lets the player drag a window by its title bar and remembers where each kind of window was left.
 * window_place_key names the open window, and drag_windows uses that key to store a corner in
 * WindowPlaces and to copy the stored corner to the root node. Positions are kept in logical
 * pixels, measured to the top left corner, while computed nodes and transforms are physical and
 * are converted by the scale factor. The drag state lives in WindowPlaces between runs, from the
 * press on the title until the button is let go.
 */
#include "tw/client/ui/windows/window_places.hpp"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <variant>

namespace tw::client::ui {

namespace eui = engine::ui;

// Gives a key only to windows that can be moved. Map, menu, leave, destroy and unfriend windows
// fall through to nullopt, so they are neither dragged nor given a stored place.
std::optional<std::string> window_place_key(const GameState& gs) {
  if (gs.phase != GamePhase::World || !gs.open_window) return std::nullopt;
  return std::visit(
      [](const auto& w) -> std::optional<std::string> {
        using W = std::decay_t<decltype(w)>;
        namespace ow = open_window;
        if constexpr (std::is_same_v<W, ow::Inventory>) return "inventory";
        if constexpr (std::is_same_v<W, ow::Character>) return "character";
        if constexpr (std::is_same_v<W, ow::Skills>) return "skills";
        if constexpr (std::is_same_v<W, ow::Craft>) return "craft";
        // The key holds the role and not the entity, so all NPCs of one role share a place.
        if constexpr (std::is_same_v<W, ow::Npc>) return "npc " + std::string(protocol::name(w.role));
        if constexpr (std::is_same_v<W, ow::Bag>) return "bag";
        if constexpr (std::is_same_v<W, ow::Shop>) return "shop";
        if constexpr (std::is_same_v<W, ow::Workshop>) return "workshop";
        if constexpr (std::is_same_v<W, ow::BuyShop>) return "buy shop";
        if constexpr (std::is_same_v<W, ow::OpenShop>) return "open shop";
        if constexpr (std::is_same_v<W, ow::Trade>) return "trade";
        if constexpr (std::is_same_v<W, ow::Help>) return "help";
        if constexpr (std::is_same_v<W, ow::Friends>) return "friends";
        return std::nullopt;
      },
      *gs.open_window);
}

std::optional<std::pair<float, float>> saved_window_position(const WindowPlaces& places, std::string_view key) {
  auto it = places.places.find(std::string(key));
  if (it == places.places.end()) return std::nullopt;
  return it->second;
}

bool node_rect_contains(const eui::ComputedNode& node, const eui::UiGlobalTransform& transform,
                        engine::Vec2 logical_point) {
  // The floor keeps a zero factor from dividing by zero. With a factor of 0.5, logical point 100
  // becomes physical 200, the unit of the node's size and centre.
  const float inverse = std::max(node.inverse_scale_factor, 0.000001f);
  const engine::Vec2 p = logical_point / inverse;
  const engine::Vec2 c = transform.translation();
  const engine::Vec2 half = node.size * 0.5f;
  return p.x >= c.x - half.x && p.x <= c.x + half.x && p.y >= c.y - half.y && p.y <= c.y + half.y;
}

void drag_windows(
    engine::Res<engine::ButtonInput<engine::MouseButton>> mouse, engine::Res<GameState> gs,
    engine::ResMut<WindowPlaces> places,
    engine::Query<eui::Node, const eui::ComputedNode, const eui::UiGlobalTransform, engine::Option<const Closing>,
                  engine::With<WindowRoot>>
        roots,
    engine::Query<const eui::ComputedNode, const eui::UiGlobalTransform, engine::With<TitleBar>> title_bars,
    engine::Query<const eui::ComputedNode, const eui::UiGlobalTransform, engine::With<UiAction>> buttons,
    engine::Query<const engine::Window, engine::With<engine::PrimaryWindow>> windows) {
  const std::optional<std::string> key = window_place_key(*gs);
  // With no movable window a drag still in progress has to end here, or it would carry on in the
  // next window opened.
  if (!key) {
    if (places->dragging) places.write().dragging = false;
    return;
  }
  auto root = roots.single();
  if (!root) return;
  auto [node, computed, transform, closing] = *root;
  const bool is_closing = closing != nullptr;

  std::optional<engine::Vec2> pointer;
  engine::Vec2 room{0.0f, 0.0f};
  const engine::Vec2 root_size = computed.size * computed.inverse_scale_factor;
  if (auto window = windows.single()) {
    const engine::Window& win = *window;
    if (win.physical_cursor_position) {
      const engine::Vec2 phys = *win.physical_cursor_position;
      // A cursor outside the window area counts as no pointer, so it can neither start nor move a
      // drag.
      if (phys.x >= 0.0f && phys.y >= 0.0f && phys.x < static_cast<float>(win.physical_width) &&
          phys.y < static_cast<float>(win.physical_height)) {
        pointer = phys / win.scale_factor();
      }
    }
    room = engine::Vec2{win.width() - root_size.x, win.height() - root_size.y};
  }
  const engine::MouseButton left = engine::MouseButton::left();
  if (!mouse->pressed(left) || is_closing) {
    if (places->dragging) places.write().dragging = false;
  }
  if (mouse->just_pressed(left) && !is_closing && pointer) {
    bool on_title = false;
    for (auto [bar_node, bar_transform] : title_bars)
      on_title = on_title || node_rect_contains(bar_node, bar_transform, *pointer);
    bool on_button = false;
    for (auto [b_node, b_transform] : buttons)
      on_button = on_button || node_rect_contains(b_node, b_transform, *pointer);
    // Buttons win over the title bar, so pressing one that lies on the bar does not also start a
    // drag.
    if (on_title && !on_button) {
      // The transform gives the centre in physical pixels; scaled to logical and less half the
      // size, it becomes the corner.
      const engine::Vec2 centre = transform.translation() * computed.inverse_scale_factor;
      WindowPlaces& p = places.write();
      p.dragging = true;
      p.grab_cursor = {pointer->x, pointer->y};
      p.grab_origin = {centre.x - root_size.x * 0.5f, centre.y - root_size.y * 0.5f};
    }
  }
  // std::clamp needs its upper bound not below its lower one. A root 420 wide in a 400 wide window
  // leaves room of -20, which becomes 0.
  const float max_x = std::max(room.x, 0.0f);
  const float max_y = std::max(room.y, 0.0f);
  if (places->dragging && mouse->pressed(left) && pointer) {
    // The corner moves as far as the pointer has since the grab: grabbed at 850 with the corner at
    // 800, a pointer at 700 gives 650.
    const std::pair<float, float> corner{
        std::clamp(pointer->x + places->grab_origin.first - places->grab_cursor.first, 0.0f, max_x),
        std::clamp(pointer->y + places->grab_origin.second - places->grab_cursor.second, 0.0f, max_y)};
    auto stored = saved_window_position(*places, *key);
    if (!stored || *stored != corner) places.write().places[*key] = corner;
  }
  // Clamped again on each run without changing the stored value, so a frame pushed inwards by a
  // smaller window returns to its place when there is room.
  if (auto stored = saved_window_position(*places, *key)) {
    const eui::Val left_px = eui::px(std::clamp(stored->first, 0.0f, max_x));
    const eui::Val top_px = eui::px(std::clamp(stored->second, 0.0f, max_y));
    // The root is spawned pinned to the right edge, so right must become auto for left to decide
    // the place. The comparison avoids writing a node that is already correct.
    if (node->left != left_px || node->top != top_px || !node->right.is_auto()) {
      eui::Node& n = node.write();
      n.left = left_px;
      n.top = top_px;
      n.right = eui::Val::auto_();
    }
  }
}

}  // namespace tw::client::ui
