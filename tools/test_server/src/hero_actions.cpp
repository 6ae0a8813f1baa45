// The hero's own requests: gear, sitting, sprinting, jumping, the Scroll of
// Escape, skills, fighting, death and coming back.
#include <algorithm>
#include <cmath>

#include "session_parts.hpp"
#include "tw/catalog/item.hpp"
#include "tw/catalog/skill.hpp"

namespace tw::test_server::detail {

namespace s2c = protocol::s2c;
using protocol::Slot;

namespace {

constexpr float ESCAPE_SECONDS = 120.0f;
constexpr double JUMP_SECONDS = 0.8;

S2C say(std::string text) { return s2c::System{std::move(text)}; }

// Raises the revision before own_stats copies it, so the message sent carries the new number.
std::vector<S2C> stats_only(Session& s) {
  s.life.stats_rev += 1;
  return {s2c::Me{own_stats(s)}};
}

bool is_two_hander(const protocol::ItemView& item) {
  const catalog::ItemDef* def = catalog::item_def(item.def);
  if (def == nullptr) return false;
  const auto* w = std::get_if<catalog::item_kind::Weapon>(&def->kind);
  return w != nullptr && w->kind == catalog::WeaponKind::TwoHander;
}

// Picks the slot by the kind of item; nullopt means it cannot be worn, which equip turns into a
// refusal.
std::optional<Slot> worn_slot_for(const Session& s, const catalog::ItemDef& def) {
  return std::visit(
      [&](const auto& k) -> std::optional<Slot> {
        using K = std::decay_t<decltype(k)>;
        if constexpr (std::is_same_v<K, catalog::item_kind::Weapon>) {
          return Slot::Weapon;
        } else if constexpr (std::is_same_v<K, catalog::item_kind::Shield>) {
          return Slot::Offhand;
        } else if constexpr (std::is_same_v<K, catalog::item_kind::Armour>) {
          return k.slot;
        } else if constexpr (std::is_same_v<K, catalog::item_kind::Jewel>) {
          if (k.slot != Slot::Ring && k.slot != Slot::Ring2) return k.slot;
          // A second ring goes on the other hand; a third replaces the first.
          auto taken = [&](Slot slot) {
            return std::any_of(s.pack.worn.begin(), s.pack.worn.end(), [&](const auto& w) { return w.first == slot; });
          };
          if (!taken(Slot::Ring)) return Slot::Ring;
          if (!taken(Slot::Ring2)) return Slot::Ring2;
          return Slot::Ring;
        } else {
          return std::nullopt;
        }
      },
      def.kind);
}

// Takes whatever is worn in the slot back into the backpack.
void take_off(Session& s, Slot slot) {
  auto& worn = s.pack.worn;
  const auto it = std::find_if(worn.begin(), worn.end(), [&](const auto& w) { return w.first == slot; });
  // An empty slot is no error, so equip can call this without checking first.
  if (it == worn.end()) return;
  s.pack.items.push_back(it->second);
  worn.erase(it);
}

// The pointer goes into s.pack.worn and holds only until that vector changes.
const protocol::ItemView* worn_in(const Session& s, Slot slot) {
  for (const auto& w : s.pack.worn) {
    if (w.first == slot) return &w.second;
  }
  return nullptr;
}

// Puts the worn list back in slot order, since equip appends new pieces at the end, then reports
// stats, pack and the entity info, whose hands may have changed.
std::vector<S2C> gear_changed(Session& s) {
  std::sort(s.pack.worn.begin(), s.pack.worn.end(),
            [](const auto& a, const auto& b) { return catalog::index(a.first) < catalog::index(b.first); });
  auto out = stats_and_pack(s);
  out.emplace_back(s2c::Info{own_info(s)});
  return out;
}

// Appends the end message only when an escape was running, so callers need not check. The spent
// scroll is not given back.
void cancel_escape(Session& s, std::vector<S2C>& out) {
  if (!s.life.escape_left) return;
  s.life.escape_left.reset();
  out.emplace_back(s2c::EscapeEnd{OWN_ENTITY, false});
}

}  // namespace

// The refusals come before the first change, so a refused item leaves the backpack and the worn
// gear as they were.
std::vector<S2C> equip(Session& s, protocol::ItemId item) {
  if (s.life.dead) return {say("The dead cannot change their gear.")};
  const auto it = std::find_if(s.pack.items.begin(), s.pack.items.end(),
                               [&](const protocol::ItemView& v) { return v.id == item; });
  if (it == s.pack.items.end()) return {say("That item is not in your backpack.")};
  const catalog::ItemDef* def = catalog::item_def(it->def);
  const std::optional<Slot> slot = def == nullptr ? std::nullopt : worn_slot_for(s, *def);
  if (!slot) return {say("That cannot be worn.")};
  // A copy, because the erase below and the push_back in take_off can both leave the iterator
  // invalid.
  const protocol::ItemView piece = *it;
  s.pack.items.erase(it);
  take_off(s, *slot);
  // A two-handed weapon leaves no hand for the off-hand, and the other way round.
  if (*slot == Slot::Weapon && is_two_hander(piece)) take_off(s, Slot::Offhand);
  if (*slot == Slot::Offhand) {
    if (const protocol::ItemView* w = worn_in(s, Slot::Weapon); w != nullptr && is_two_hander(*w)) {
      take_off(s, Slot::Weapon);
    }
  }
  // take_off has emptied this slot, so the new piece does not share it.
  s.pack.worn.emplace_back(*slot, piece);
  return gear_changed(s);
}

std::vector<S2C> unequip(Session& s, Slot slot) {
  if (s.life.dead) return {say("The dead cannot change their gear.")};
  if (worn_in(s, slot) == nullptr) return {};
  take_off(s, slot);
  return gear_changed(s);
}

// Toggles the flag, which own_state reports, so there is nothing to answer here.
std::vector<S2C> sit(Session& s) {
  if (s.life.dead) return {};
  s.life.sitting = !s.life.sitting;
  if (s.life.sitting) s.life.sprinting = false;
  return {};
}

// Sprinting is granted only to a hero who is alive, not sitting and has stamina left. The stats go
// back either way, so the client also learns of a refusal.
std::vector<S2C> sprint(Session& s, bool on) {
  s.life.sprinting = on && !s.life.dead && !s.life.sitting && s.life.stamina > 0.0f;
  if (s.life.sprinting) s.life.stamina_idle = 0.0f;
  return stats_only(s);
}

std::vector<S2C> jump(Session& s) {
  const HeroLife& l = s.life;
  // A jump lasts 0.8 seconds of session time: one begun at 10.0 blocks the next until 10.8, and
  // own_state shows the jumping flag for the same span.
  if (l.dead || l.sitting || l.escape_left || s.time < l.jump_until) return {};
  s.life.jump_until = s.time + JUMP_SECONDS;
  return {};
}

std::vector<S2C> start_escape(Session& s) {
  HeroLife& l = s.life;
  if (l.dead) return {say("The dead cannot read.")};
  if (l.escape_left) return {};
  if (l.scrolls == 0) return {say("You have no Scroll of Escape.")};
  l.scrolls -= 1;
  l.escape_left = ESCAPE_SECONDS;
  l.sitting = false;
  l.sprinting = false;
  auto out = stats_only(s);
  // Put in front so that the client hears of the start before the stats that carry the remaining
  // time.
  out.insert(out.begin(), s2c::EscapeStart{OWN_ENTITY});
  return out;
}

std::vector<S2C> use_skill(Session& s, const protocol::c2s::UseSkill& m) {
  HeroLife& l = s.life;
  const catalog::SkillDef* def = catalog::skill_def(m.skill);
  const auto& hero = s.heroes.at(*s.hero);
  // A hero without a class counts as a knight. A skill of another class or above the hero's level
  // gets the same answer as an unknown one.
  if (def == nullptr || def->class_ != hero.class_.value_or(protocol::Class::Knight) || def->level > l.level) {
    return {say("You do not know that skill.")};
  }
  if (l.dead) return {say("The dead cannot do that.")};
  const bool cooling = std::any_of(l.cooldowns.begin(), l.cooldowns.end(), [&](const auto& c) { return c.first == def->id; });
  if (cooling) return {say("That skill is not ready yet.")};
  if (l.mp < def->mp) return {say("Not enough mana.")};
  l.mp -= def->mp;
  // Only a skill with a cooldown gets an entry, which makes the check above refuse it while the
  // entry remains.
  if (def->cooldown > 0.0f) l.cooldowns.emplace_back(def->id, def->cooldown);
  std::vector<S2C> out;
  if (def->target == catalog::SkillTarget::Myself && (def->heal > 0.0f || def->heal_pct > 0.0f)) {
    // With heal 20, heal_pct 0.25 and 200 max_hp the amount is 20 + 50 = 70. A hero at 180 ends at
    // 200, yet the message still says 70.
    const auto amount = static_cast<std::uint32_t>(def->heal + def->heal_pct * static_cast<float>(l.max_hp));
    l.hp = std::min(l.max_hp, l.hp + amount);
    out.emplace_back(s2c::Heal{OWN_ENTITY, OWN_ENTITY, amount});
  }
  out.emplace_back(s2c::CastEnd{OWN_ENTITY, true});
  auto stats = stats_only(s);
  out.insert(out.end(), stats.begin(), stats.end());
  return out;
}

std::vector<S2C> die(Session& s) {
  HeroLife& l = s.life;
  // A second death is ignored, so the dropped pack keeps the place of the first.
  if (l.dead) return {};
  std::vector<S2C> out;
  cancel_escape(s, out);
  l.dead = true;
  l.hp = 0;
  l.sitting = false;
  l.sprinting = false;
  l.attacking.reset();
  // Keeps the place of death, since respawn later moves the hero to the shrine.
  s.dropped_pack = s.pos;
  out.emplace_back(s2c::Died{OWN_ENTITY, std::nullopt});
  auto stats = stats_only(s);
  out.insert(out.end(), stats.begin(), stats.end());
  return out;
}

std::vector<S2C> respawn(Session& s) {
  HeroLife& l = s.life;
  if (!l.dead) return {};
  l.dead = false;
  l.hp = l.max_hp;
  l.mp = l.max_mp;
  // Moved before the Correct message is built, since that message carries the new position.
  s.pos = s.config.shrine;
  std::vector<S2C> out{s2c::Revived{OWN_ENTITY}, s2c::Correct{l.last_seq, s.pos}};
  auto stats = stats_only(s);
  out.insert(out.end(), stats.begin(), stats.end());
  return out;
}

std::vector<S2C> attack(Session& s, protocol::EntityId target) {
  MonsterBody* m = monster_of(s, target);
  if (s.life.dead || m == nullptr || m->dead) return {};
  s.life.target = target;
  s.life.attacking = target;
  s.life.sitting = false;
  // The first swing is due at once: own_stats then reports 0 of 1.5 seconds left.
  s.life.next_swing = s.time;
  return stats_only(s);
}

std::vector<S2C> teleport(Session& s, protocol::P2 to) {
  std::vector<S2C> out;
  cancel_escape(s, out);
  s.pos = to;
  s.life.sitting = false;
  s.life.attacking.reset();
  out.emplace_back(s2c::Correct{s.life.last_seq, to});
  auto stats = stats_only(s);
  out.insert(out.end(), stats.begin(), stats.end());
  return out;
}

// Ends the attack only; the target stays selected, and own_state falls back to it.
void stop(Session& s) { s.life.attacking.reset(); }

}  // namespace tw::test_server::detail
