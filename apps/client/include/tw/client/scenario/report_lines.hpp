#pragma once
// The progress lines that the tours print about the game state, as texts
// (the tours print them; the tests read them), and the debug forms they use.
#include <optional>
#include <string>
#include <string_view>

#include "tw/client/game/game_state.hpp"

namespace tw::client {

// A start point and time that `report_move` measures from.
struct MoveStart {
  P2 pos;
  double time = 0.0;
};

// "Some(x)" or "None".
std::string optional_debug(const std::optional<std::string>& text);
// The own entity's karma: "Some(Red)" or "None".
std::string own_karma_debug(const GameState& gs);
// The own hero's last exchange of damage lies less than 10 s back.
bool own_in_combat(const GameState& gs);

std::string report_leave_dialog(const GameState& gs);
std::string report_inventory(std::string_view label, const GameState& gs);
std::string report_hero(std::string_view label, const GameState& gs);
// Takes the start out of its slot; nothing when the slot is empty.
std::optional<std::string> report_move(std::string_view label, std::optional<MoveStart>& start, const GameState& gs);

// The first 12 characters of the window's debug form.
std::string window_label(const OpenWindow& window);
// "[(0, 0, Open), (4, 1, Sealed)]"
std::string region_list_debug(const GameState& gs);

}  // namespace tw::client
