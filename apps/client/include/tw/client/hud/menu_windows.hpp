#pragma once
// The bodies of the in-game menu and of the leave confirmation.
#include <cstdint>
#include <string_view>
#include <vector>

#include "tw/client/game/game_state.hpp"
#include "tw/client/ui/windows/window_records.hpp"

namespace tw::client::hud {

void build_menu_window(ui::WindowBuilder& b);
void build_leave_dialog(ui::WindowBuilder& b, const GameState& gs, LeaveKind kind);

// The paragraphs of the field form of the leave confirmation, by the hero's
// state and the Scrolls of Escape it carries.
std::vector<std::string_view> leave_field_lines(const GameState& gs, std::uint32_t escape_scrolls);
// Whether the own hero is a player killer (karma Red).
bool own_hero_red(const GameState& gs);

}  // namespace tw::client::hud
