// Hits, heals, level-ups and deaths: cues, floating texts and effects.
#include <string>

#include "apply_parts.hpp"
#include "tw/catalog/skill.hpp"

namespace tw::client::apply_detail {

namespace {

constexpr float TEXT_HEIGHT = 2.2f;
constexpr float LEVEL_TEXT_HEIGHT = 2.6f;
constexpr Rgba MISS_COLOUR{0.8f, 0.8f, 0.8f, 1.0f};
constexpr Rgba OWN_HIT_COLOUR{1.0f, 0.3f, 0.25f, 1.0f};
constexpr Rgba CRIT_COLOUR{1.0f, 0.85f, 0.2f, 1.0f};
constexpr Rgba HIT_COLOUR{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Rgba HEAL_COLOUR{0.3f, 1.0f, 0.4f, 1.0f};
constexpr Rgba LEVEL_COLOUR{1.0f, 0.9f, 0.3f, 1.0f};

// Takes the place of the class number when the catalogue has no entry for the skill.
constexpr std::uint8_t UNKNOWN_SKILL_KIND = 8;
// In seconds, like the message times it is added to.
constexpr double PACK_KEEP_S = 600.0;

// Until the own id is known, no entity counts as own.
bool is_own(const GameState& gs, EntityId id) { return gs.own_id && *gs.own_id == id; }

// Above the entity's last reported ground position; the origin for an
// entity the client does not know.
Vec3 anchor_above(const GameState& gs, EntityId id, float height) {
  const auto it = gs.entities.find(id);
  if (it == gs.entities.end()) return Vec3{0.0f, 0.0f, 0.0f};
  return Vec3{it->second.state.pos.x, height, it->second.state.pos.z};
}

void float_text(GameState& gs, std::string text, double now, Rgba colour, Vec3 anchor) {
  gs.float_texts.push_back(FloatTextRequest{std::move(text), now, colour, anchor});
}

std::uint8_t skill_effect_kind(const std::string& skill) {
  const catalog::SkillDef* def = catalog::skill_def(skill);
  return def == nullptr ? UNKNOWN_SKILL_KIND : static_cast<std::uint8_t>(def->class_);
}

// Meant for damage the own hero gave or took. A miss goes before all else. Zero damage is a block
// only when the own hero is the target; on others it still sounds as a hit. MonsterHit needs the
// own hero as source and a target known to be a monster.
SfxCue involved_cue(const GameState& gs, const protocol::s2c::Damage& m) {
  if (m.miss) return SfxCue::Miss;
  const bool blocked = is_own(gs, m.target) && m.amount == 0;
  const auto it = gs.entities.find(m.target);
  if (it == gs.entities.end()) return blocked ? SfxCue::Block : SfxCue::Hit;
  if (blocked) return SfxCue::Block;
  if (is_own(gs, m.source) && std::holds_alternative<protocol::entity_kind::Monster>(it->second.info.kind)) {
    return SfxCue::MonsterHit;
  }
  return SfxCue::Hit;
}

}  // namespace

// The work narrows step by step. The action time is noted for any known source, combat time and
// sounds need the own hero on one side, and texts and effects are also made for hits on the
// current target. A blow between two others is thus silent, but shows its number if the victim is
// targeted.
void apply_damage(GameState& gs, protocol::s2c::Damage& m, double now) {
  // Only hits without a skill are timed here, as apply_cast_end sets the time for a completed
  // cast. The lookup keeps ids that are not in the table out of action_times.
  if (!m.skill && gs.entities.count(m.source) != 0) gs.action_times[m.source] = now;
  const bool involved = is_own(gs, m.target) || is_own(gs, m.source);
  if (involved) gs.combat_at = now;
  // An own plain attack queues two cues, this one and then the result from involved_cue.
  if (!m.skill && is_own(gs, m.source)) gs.sfx_queue.push_back(SfxCue::Swing);
  if (involved) gs.sfx_queue.push_back(involved_cue(gs, m));
  if (!involved && !(gs.target && *gs.target == m.target)) return;

  const Vec3 anchor = anchor_above(gs, m.target, TEXT_HEIGHT);
  // A miss stops here, so it is not recorded as a hit and makes no effect.
  if (m.miss) {
    float_text(gs, "miss", now, MISS_COLOUR, anchor);
    return;
  }
  record_hit(gs, m.target, m.source, now);
  // Without a position the effects are left out, but the number below is still shown.
  if (const auto pos = entity_position(gs, m.target)) {
    gs.effect_queue.push_back(EffectRequest{*pos, 4, 0});
    if (m.skill) gs.effect_queue.push_back(EffectRequest{*pos, skill_effect_kind(*m.skill), 1});
  }
  const std::string amount = std::to_string(m.amount);
  // The own hero comes before the crit test, so a crit for 12 reads "-12" on the own hero and
  // "12!" on anyone else.
  if (is_own(gs, m.target)) {
    float_text(gs, "-" + amount, now, OWN_HIT_COLOUR, anchor);
  } else if (m.crit) {
    float_text(gs, amount + "!", now, CRIT_COLOUR, anchor);
  } else {
    float_text(gs, amount, now, HIT_COLOUR, anchor);
  }
}

void apply_heal(GameState& gs, protocol::s2c::Heal& m, double now) {
  // For an unknown target anchor_above would give the origin, so the text is dropped.
  if (gs.entities.count(m.target) == 0) return;
  float_text(gs, "+" + std::to_string(m.amount), now, HEAL_COLOUR, anchor_above(gs, m.target, TEXT_HEIGHT));
}

void apply_level_up(GameState& gs, protocol::s2c::LevelUp& m, double now) {
  // Sound and effect rely on own_pos and not on the entity table, so they work even if the own
  // entity has no entry there. The new level and the text need that entry.
  if (is_own(gs, m.id)) {
    gs.sfx_queue.push_back(SfxCue::LevelUp);
    gs.effect_queue.push_back(EffectRequest{gs.own_pos, 5, 2});
  }
  const auto it = gs.entities.find(m.id);
  if (it != gs.entities.end()) {
    it->second.info.level = m.level;
    float_text(gs, "LEVEL UP", now, LEVEL_COLOUR, anchor_above(gs, m.id, LEVEL_TEXT_HEIGHT));
  }
}

void apply_died(GameState& gs, protocol::s2c::Died& m, double now) {
  if (const auto pos = entity_position(gs, m.victim)) gs.effect_queue.push_back(EffectRequest{*pos, 6, 3});
  const bool own = is_own(gs, m.victim);
  const bool targeted = gs.target && *gs.target == m.victim;
  if (own || targeted) gs.sfx_queue.push_back(SfxCue::Death);
  // The own death marks the pack's spot and starts its time: dying at 100 s sets the deadline to
  // 700 s. The spot is copied now because own_pos changes later, for example in apply_correct.
  if (own) {
    gs.pending.reset();
    gs.pack_spot = gs.own_pos;
    gs.pack_deadline = now + PACK_KEEP_S;
    gs.pack_linger = 0.0f;
    const std::string killer = m.killer ? entity_name(gs, *m.killer) : std::string("the world");
    push_system_text(gs, "You were killed by " + killer + ".");
    gs.dirty = true;
  } else if (targeted) {
    // Only the pending action goes; the target itself stays selected until apply_leave clears it.
    gs.pending.reset();
  }
}

}  // namespace tw::client::apply_detail
