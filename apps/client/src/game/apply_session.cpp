// Hero list and entry into the world: both start the combat side afresh.
#include "apply_parts.hpp"

namespace tw::client::apply_detail {

namespace {

void reset_combat_side(GameState& gs) {
  gs.own_stats.attacking.reset();
  gs.own_stats.swing_timer.reset();
  gs.revisions.own_stats += 1;
  gs.swing.state = SwingState::Unset;
  gs.own_cast_done_at.reset();
  gs.recent_hits.clear();
}

std::string joined_names(const std::vector<std::string>& names) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += ',';
    out += names[i];
  }
  return out;
}

}  // namespace

void apply_characters(GameState& gs, protocol::s2c::Characters m) {
  gs.char_list_version += 1;
  gs.friend_list.clear();
  gs.friend_requests.clear();
  gs.invite_order.clear();
  gs.revisions.social += 1;
  gs.characters = std::move(m.heroes);
  gs.phase = GamePhase::Characters;
  gs.own_id.reset();
  gs.entities.clear();
  gs.revisions.entities += 1;
  gs.notice.clear();
  reset_combat_side(gs);
}

void apply_welcome(GameState& gs, protocol::s2c::Welcome m) {
  gs.own_id = m.you;
  gs.revisions.entities += 1;
  gs.own_pos = m.pos;
  gs.welcome_flag = m.welcome_flag ? 1 : 0;
  gs.server_tick = m.tick;
  gs.own_stats.stamina = 100.0f;
  gs.own_stats.sprinting = false;
  reset_combat_side(gs);
  gs.phase = GamePhase::World;
  gs.open_window.reset();
  gs.dirty = true;
  // The names kept in the old file go to the server once per run; the
  // file itself is moved aside by a system, not here.
  IgnoreImport imported = take_old_ignore_list(gs.ignore);
  if (imported.file_to_retire) gs.ignore_file_to_retire = std::move(imported.file_to_retire);
  if (imported.names && !imported.names->empty()) {
    gs.outbox.emplace_back(protocol::c2s::Dev{"ignoreimport " + joined_names(*imported.names)});
  }
}

}  // namespace tw::client::apply_detail
