#include "tw/client/hud/menu_windows.hpp"

#include <fmt/format.h>

#include "tw/client/hud/quit_flow.hpp"
#include "tw/client/ui/windows/row_builders.hpp"

namespace tw::client::hud {
namespace {

namespace action = ui::action;

constexpr std::string_view SLEEP_LINE = "Your body sleeps here until you return or something kills it.";

}  // namespace

void build_menu_window(ui::WindowBuilder& b) {
  ui::heading(b, "Menu");
  ui::menu_button(b, "Resume", "Esc", ui::UiAction{action::Close{}});
  ui::menu_button(b, "Help", "F1", ui::UiAction{action::Help{}});
  ui::menu_button(b, "Friends", "L", ui::UiAction{action::Friends{}});
  ui::menu_button(b, "Log out", "", ui::UiAction{action::Leave{LeaveKind::Logout}});
  ui::menu_button(b, "QUIT GAME", "", ui::UiAction{action::Leave{LeaveKind::Quit}});
}

bool own_hero_red(const GameState& gs) {
  const EntityEntry* own = own_entity(gs);
  return own != nullptr && own->state.karma == protocol::Karma::Red;
}

std::vector<std::string_view> leave_field_lines(const GameState& gs, std::uint32_t escape_scrolls) {
  if (own_hero_red(gs)) return {SLEEP_LINE, "Reds never escape while asleep."};
  if (gs.own_stats.dead) return {"You will wake at the shrine; your pack stays where you fell."};
  if (escape_scrolls > 0) {
    return {"Your body stays here asleep. After 3 minutes it begins a Scroll of Escape (2 more minutes). Damage "
            "restarts the wait."};
  }
  return {SLEEP_LINE};
}

void build_leave_dialog(ui::WindowBuilder& b, const GameState& gs, LeaveKind kind) {
  const std::string_view leave = kind == LeaveKind::Logout ? "Log out" : "Quit";
  if (gs.own_stats.safe && !own_hero_red(gs)) {
    ui::heading(b, kind == LeaveKind::Logout ? "Log out?" : "Quit the game?");
    ui::text_line(b.body, "You are in town: your character leaves the world now.", ui::TEXT_BODY);
    ui::footer_button(b, "Stay (Enter)", ui::UiAction{action::Close{}});
    ui::footer_button(b, leave, ui::UiAction{action::LeaveNow{kind}});
    return;
  }
  ui::heading(b, "Leave the field?");
  // The server's statistics carry no count of Scrolls of Escape and the
  // catalog holds no such item, so the client knows of none.
  for (std::string_view line : leave_field_lines(gs, 0)) ui::paragraph(b, line);
  if (gs.combat_at && gs.clock - *gs.combat_at < COMBAT_WARNING_S) {
    ui::text_line(b.body, "! You are in combat.", ui::TEXT_RED);
  }
  ui::footer_button(b, "Stay (Enter)", ui::UiAction{action::Close{}});
  ui::footer_button(b, fmt::format("{} anyway", leave), ui::UiAction{action::LeaveNow{kind}});
}

}  // namespace tw::client::hud
