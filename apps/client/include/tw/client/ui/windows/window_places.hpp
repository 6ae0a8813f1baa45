#pragma once
// Where each kind of window was last dragged to (kept in memory for the
// run), the window drag by the title bar, and the small window memory the
// framework and the scrollbars keep across rebuilds.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "tw/client/game/game_state.hpp"
#include "tw/client/ui/windows/window_records.hpp"
#include "tw/engine/ecs/query.hpp"
#include "tw/engine/ecs/system_param.hpp"
#include "tw/engine/input/button_input.hpp"
#include "tw/engine/input/input_events.hpp"
#include "tw/engine/ui/computed.hpp"
#include "tw/engine/ui/node.hpp"
#include "tw/engine/window/window.hpp"

namespace tw::client::ui {

struct WindowPlaces {
  std::optional<std::string> screen;
  std::unordered_map<std::size_t, float> tab_scroll;
  std::unordered_map<std::string, std::pair<float, float>> places;
  bool thumb_drag = false;
  float thumb_start_y = 0.0f;
  float thumb_start_offset = 0.0f;
  bool dragging = false;
  std::pair<float, float> grab_cursor{0.0f, 0.0f};
  std::pair<float, float> grab_origin{0.0f, 0.0f};
};

// The place key of the open window; none for the map, the menu, the
// confirmations and outside the world.
std::optional<std::string> window_place_key(const GameState& gs);
std::optional<std::pair<float, float>> saved_window_position(const WindowPlaces& places, std::string_view key);

// Whether a logical point lies in a laid-out node (its own scale).
bool node_rect_contains(const engine::ui::ComputedNode& node, const engine::ui::UiGlobalTransform& transform,
                        engine::Vec2 logical_point);

void drag_windows(
    engine::Res<engine::ButtonInput<engine::MouseButton>> mouse, engine::Res<GameState> gs,
    engine::ResMut<WindowPlaces> places,
    engine::Query<engine::ui::Node, const engine::ui::ComputedNode, const engine::ui::UiGlobalTransform,
                  engine::Option<const Closing>, engine::With<WindowRoot>>
        roots,
    engine::Query<const engine::ui::ComputedNode, const engine::ui::UiGlobalTransform, engine::With<TitleBar>>
        title_bars,
    engine::Query<const engine::ui::ComputedNode, const engine::ui::UiGlobalTransform, engine::With<UiAction>> buttons,
    engine::Query<const engine::Window, engine::With<engine::PrimaryWindow>> windows);

}  // namespace tw::client::ui
