#pragma once
// The rules of the leave confirmation; its body and the menu's are declared
// with the other window bodies (hud_windows.hpp).
#include <cstdint>
#include <string_view>
#include <vector>

#include "tw/client/game/game_state.hpp"

namespace tw::client::hud {

// The paragraphs of the field form of the leave confirmation, by the hero's
// state and the Scrolls of Escape it carries.
std::vector<std::string_view> leave_field_lines(const GameState& gs, std::uint32_t escape_scrolls);
// Whether the own hero is a player killer (karma Red).
bool own_hero_red(const GameState& gs);

}  // namespace tw::client::hud
