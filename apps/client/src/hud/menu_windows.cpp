/*
 * Builds the game menu and the dialog that asks before leaving, and chooses the text that explains
 * what happens to the character. The menu's two leave buttons differ only in their LeaveKind, and
 * the dialog passes its own kind on to LeaveNow. A red hero is treated as being in the field even
 * inside a safe region.
 */
#include "tw/client/hud/menu_windows.hpp"

#include <fmt/format.h>

#include "tw/client/hud/hud_windows.hpp"
#include "tw/client/hud/quit_flow.hpp"
#include "tw/client/ui/windows/row_builders.hpp"

namespace tw::client::hud {
namespace {

constexpr std::string_view SLEEP_LINE = "Your body sleeps here until you return or something kills it.";

}  // namespace

bool own_hero_red(const GameState& gs) {
  const EntityEntry* own = own_entity(gs);
  // Without an own entity the hero counts as not red.
  return own != nullptr && own->state.karma == protocol::Karma::Red;
}

// The order of the tests decides: red comes before dead, and dead before scrolls, so a red hero
// who is dead still gets the lines for reds. The returned views point at string literals and
// outlive the call; a line formatted here at run time would dangle.
std::vector<std::string_view> leave_field_lines(const GameState& gs, std::uint32_t escape_scrolls) {
  if (own_hero_red(gs)) return {SLEEP_LINE, "Reds never escape while asleep."};
  if (gs.own_stats.dead) return {"You will wake at the shrine; your pack stays where you fell."};
  if (escape_scrolls > 0) {
    return {"Your body stays here asleep. After 3 minutes it begins a Scroll of Escape (2 more minutes). Damage "
            "restarts the wait."};
  }
  return {SLEEP_LINE};
}

}  // namespace tw::client::hud

namespace tw::client::ui {

void build_menu_window(WindowBuilder& b) {
  heading(b, "Menu");
  menu_button(b, "Resume", "Esc", UiAction{action::Close{}});
  menu_button(b, "Help", "F1", UiAction{action::Help{}});
  menu_button(b, "Friends", "L", UiAction{action::Friends{}});
  menu_button(b, "Log out", "", UiAction{action::Leave{LeaveKind::Logout}});
  menu_button(b, "QUIT GAME", "", UiAction{action::Leave{LeaveKind::Quit}});
}

void build_leave_dialog(WindowBuilder& b, const GameState& gs, LeaveKind kind) {
  const std::string_view leave = kind == LeaveKind::Logout ? "Log out" : "Quit";
  // The short dialog needs both a safe region and a hero who isn't red. It returns early, so the
  // field lines and the combat warning never appear in it.
  if (gs.own_stats.safe && !hud::own_hero_red(gs)) {
    heading(b, kind == LeaveKind::Logout ? "Log out?" : "Quit the game?");
    text_line(b.body, "You are in town: your character leaves the world now.", TEXT_BODY);
    footer_button(b, "Stay (Enter)", UiAction{action::Close{}});
    footer_button(b, leave, UiAction{action::LeaveNow{kind}});
    return;
  }
  heading(b, "Leave the field?");
  // The server's statistics carry no count of Scrolls of Escape and the
  // catalog holds no such item, so the client knows of none.
  for (std::string_view line : hud::leave_field_lines(gs, 0)) paragraph(b, line);
  // The warning needs a recorded combat time less than COMBAT_WARNING_S before the current clock.
  // Exactly at the limit it is gone, and without a recorded time the subtraction is never made.
  if (gs.combat_at && gs.clock - *gs.combat_at < hud::COMBAT_WARNING_S) {
    text_line(b.body, "! You are in combat.", TEXT_RED);
  }
  footer_button(b, "Stay (Enter)", UiAction{action::Close{}});
  // The warning blocks nothing: this button triggers the same LeaveNow action as the one in town.
  footer_button(b, fmt::format("{} anyway", leave), UiAction{action::LeaveNow{kind}});
}

}  // namespace tw::client::ui
