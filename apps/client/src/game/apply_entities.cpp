// The entity table, positions, casts and the own hero's return and arrival.
#include "apply_parts.hpp"

namespace tw::client::apply_detail {

namespace {

bool is_own(const GameState& gs, EntityId id) { return gs.own_id && *gs.own_id == id; }

}  // namespace

void apply_enter(GameState& gs, s2c::Enter& m, double) {
  const EntityId id = m.info.id;
  gs.entities.insert_or_assign(id, new_entity_entry(std::move(m.info)));
}

void apply_leave(GameState& gs, s2c::Leave& m, double) {
  gs.entities.erase(m.id);
  if (gs.target && *gs.target == m.id) gs.target.reset();
}

// A server's new look of an entity it already sent; its state and samples stay.
void apply_info(GameState& gs, s2c::Info& m, double) {
  const auto it = gs.entities.find(m.info.id);
  if (it != gs.entities.end()) it->second.info = std::move(m.info);
}

void apply_correct(GameState& gs, s2c::Correct& m, double) {
  gs.own_pos = m.pos;
  gs.pending.reset();
}

void apply_cast_start(GameState& gs, s2c::CastStart& m, double now) {
  gs.casts.insert_or_assign(m.caster, CastRecord{std::move(m.skill), now, m.seconds});
}

void apply_cast_end(GameState& gs, s2c::CastEnd& m, double now) {
  gs.casts.erase(m.caster);
  if (!m.completed) return;
  gs.action_times[m.caster] = now;
  if (is_own(gs, m.caster)) gs.own_cast_done_at = now;
}

void apply_revived(GameState& gs, s2c::Revived& m, double) {
  if (is_own(gs, m.id)) gs.dirty = true;
}

void apply_escape_end(GameState& gs, s2c::EscapeEnd& m, double) {
  if (m.arrived && is_own(gs, m.id)) gs.sfx_queue.push_back(SfxCue::ScrollArrival);
}

}  // namespace tw::client::apply_detail
