/*
 * Fills the character window with the player's own figures as one block of text, followed by a
 * logout button.
 */
#include <fmt/format.h>

#include "tw/client/screens/window_contents.hpp"
#include "tw/client/ui/skin/widget.hpp"
#include "tw/client/ui/windows/row_builders.hpp"

namespace tw::client::ui {

namespace eui = engine::ui;

void build_character_window(WindowBuilder& b, const GameState& gs) {
  const SelfStats& s = gs.own_stats;
  heading(b, "Character");
  const std::string text = fmt::format(
      "Level {}   XP {}/{}\nP.Atk {}  M.Atk {}  P.Def {}  M.Def {}\nKarma {}  PK {}\nCrafting level {} ({} crafts), "
      "mastery {}/{}\nSession: farming time decides when a Scroll of Escape may drop.",
      s.level, s.xp, s.xp_next, s.p_atk, s.m_atk, s.p_def, s.m_def, s.karma, s.pk_count, s.craft_level, s.crafts,
      s.mastery, 1000);
  paragraph(b, text);
  // This action only opens the leave dialog; the logout message is sent by LeaveNow. The button's
  // tone is derived from the action, so the padding must be worked out from the same one.
  const UiAction logout{action::Leave{LeaveKind::Logout}};
  eui::Node node;
  node.padding = button_padding(button_tone(logout));
  spawn_button(b.body, b.skin, b.images, logout, "Log out", std::nullopt, false, node);
}

}  // namespace tw::client::ui
