#pragma once
// Scrolling: the window body with its own scrollbar (wheel, page keys,
// thumb drag, track clicks; the offset remembered per tab), the HUD chat's
// scroll-back with its jump button, and the pointer test of the window root.
#include <cstdint>
#include <optional>
#include <utility>

#include "tw/client/game/game_state.hpp"
#include "tw/client/game/input_focus.hpp"
#include "tw/client/ui/windows/window_places.hpp"
#include "tw/client/ui/windows/window_records.hpp"
#include "tw/engine/ecs/query.hpp"
#include "tw/engine/ecs/system_param.hpp"
#include "tw/engine/input/button_input.hpp"
#include "tw/engine/input/input_events.hpp"
#include "tw/engine/input/key_code.hpp"
#include "tw/engine/ui/computed.hpp"
#include "tw/engine/ui/interaction.hpp"
#include "tw/engine/ui/look.hpp"
#include "tw/engine/ui/node.hpp"
#include "tw/engine/ui/text.hpp"
#include "tw/engine/window/window.hpp"

namespace tw::client::ui {

struct ChatPanel {};
struct ChatJump {};

// The chat line has the keyboard: the client's one ChatFocus, set by the
// chat line each frame.
using tw::client::ChatFocus;
// The inventory's pointer state as far as scrolling needs it: the pointer
// is over an inventory area that takes the wheel itself.
struct InventoryWheel {
  bool tooltip_scrolls = false;
};

inline constexpr float WHEEL_STEP_PX = 78.0f;
inline constexpr float MIN_THUMB_PX = 20.0f;
inline constexpr std::uint64_t CHAT_VISIBLE_LINES = 12;

float page_step(float view);
// The chat ring lines to show: [start, end).
std::pair<std::uint64_t, std::uint64_t> visible_chat_range(std::uint64_t lines, std::uint64_t scroll_back);
// Thumb length and top for a view, content, track and offset.
struct ThumbPlace {
  float length = 0.0f;
  float top = 0.0f;
};
ThumbPlace thumb_place(float view, float content, float track, float offset);

// The pointer in logical pixels while it lies inside the window's physical size.
std::optional<engine::Vec2> pointer_in(const engine::Window& win);

bool node_contains_cursor(std::optional<engine::Vec2> logical_pointer, const engine::ui::ComputedNode* node,
                          const engine::ui::UiGlobalTransform* transform, const Visibility* visibility);

void update_scrollbars(
    engine::Query<const engine::Window, engine::With<engine::PrimaryWindow>> windows,
    engine::Res<engine::AccumulatedMouseScroll> wheel, engine::Res<engine::ButtonInput<engine::KeyCode>> keys,
    engine::Res<engine::ButtonInput<engine::MouseButton>> mouse, engine::Option<engine::Res<ChatFocus>> chat_focus,
    engine::Option<engine::Res<InventoryWheel>> inventory, engine::Res<GameState> gs,
    engine::ResMut<WindowPlaces> places,
    engine::Query<const engine::ui::Interaction, engine::ui::Node, engine::With<ScrollThumb>> thumbs,
    engine::Query<const engine::ui::Interaction, const engine::ui::ComputedNode, const engine::ui::UiGlobalTransform,
                  Visibility, engine::With<ScrollTrack>, engine::Without<WindowRoot>>
        tracks,
    engine::Query<const engine::ui::ComputedNode, engine::ui::ScrollPosition, ScrollBody> bodies,
    engine::Query<const engine::ui::ComputedNode, const engine::ui::UiGlobalTransform, engine::Option<const Visibility>,
                  engine::With<WindowRoot>, engine::Without<Closing>, engine::Without<ScrollTrack>>
        roots);

void update_chat_jump(
    engine::Res<engine::AccumulatedMouseScroll> wheel,
    engine::Query<const engine::Window, engine::With<engine::PrimaryWindow>> windows, engine::ResMut<GameState> gs,
    engine::Query<const engine::ui::ComputedNode, const engine::ui::UiGlobalTransform, engine::With<ChatPanel>> panels,
    engine::Query<engine::ui::Node, const engine::Children, engine::With<ChatJump>> jumps,
    engine::Query<engine::ui::Text> texts);

}  // namespace tw::client::ui
