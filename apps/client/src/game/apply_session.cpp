// The session: the hero list and the entry into the world (both start the
// combat side afresh), the server's lines and lists of the whole game.
#include "apply_parts.hpp"

namespace tw::client::apply_detail {

namespace {

void reset_combat_side(GameState& gs) {
  gs.own_stats.attacking.reset();
  gs.own_stats.swing_timer.reset();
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

void apply_characters(GameState& gs, protocol::s2c::Characters& m, double) {
  gs.char_list_version += 1;
  gs.friend_list.clear();
  gs.friend_requests.clear();
  gs.invite_order.clear();
  gs.characters = std::move(m.heroes);
  gs.phase = GamePhase::Characters;
  gs.own_id.reset();
  gs.entities.clear();
  gs.notice.clear();
  reset_combat_side(gs);
}

void apply_welcome(GameState& gs, protocol::s2c::Welcome& m, double) {
  gs.own_id = m.you;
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

void apply_refused(GameState& gs, s2c::Refused& m, double) {
  gs.refusals += 1;
  gs.notice = m.reason;
  push_system_text(gs, std::move(m.reason));
}

// Outside the world the line is also the notice of the screen in front.
void apply_system(GameState& gs, s2c::System& m, double) {
  if (gs.phase != GamePhase::World) {
    gs.notice = m.text;
    gs.dirty = true;
  }
  push_system_text(gs, std::move(m.text));
}

void apply_chat(GameState& gs, s2c::Chat& m, double) {
  if (ignore_contains(gs.ignore, m.from)) return;
  push_chat_line(gs, m.channel, std::move(m.from), std::move(m.text));
}

// Region states change no window: the maps and the veil read them each frame.
void apply_world(GameState& gs, s2c::World& m, double) {
  gs.region_states = std::move(m.regions);
  gs.players_online = m.players_online;
}

void apply_pong(GameState& gs, s2c::Pong& m, double now) {
  gs.ping_ms = static_cast<float>((now - m.client_time) * 1000.0);
}

void apply_ignore_list(GameState& gs, s2c::IgnoreList& m, double) { set_ignore_names(gs.ignore, m.names); }

}  // namespace tw::client::apply_detail
