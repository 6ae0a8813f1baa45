// The hero's records as the client receives them, and the changes that the
// developer commands and the hero's actions make to its level and pack.
#include <algorithm>
#include <cmath>
#include <limits>

#include "session_parts.hpp"
#include "tw/catalog/item.hpp"
#include "tw/catalog/rules.hpp"

namespace tw::test_server::detail {

namespace s2c = protocol::s2c;

namespace {

// Needs a chosen hero: s.hero must hold a value before anything that goes through here is called.
const protocol::CharSummary& hero_of(const Session& s) { return s.heroes.at(*s.hero); }
protocol::Race race_of(const Session& s) { return hero_of(s).race.value_or(protocol::Race::Human); }
protocol::Class class_of(const Session& s) { return hero_of(s).class_.value_or(protocol::Class::Knight); }

// The product is taken in 64 bits, so a big stack does not wrap at 32; an item missing from the
// catalog weighs nothing.
std::uint64_t weight_of(const protocol::ItemView& item) {
  const catalog::ItemDef* def = catalog::item_def(item.def);
  return def == nullptr ? 0 : std::uint64_t{def->weight} * item.count;
}

}  // namespace

const RegionRule* region_rule_at(const Session& s, protocol::P2 p) {
  // Regions are squares of 1024 units. Floor, not a plain cast, keeps negative positions apart: x
  // = -1 gives region -1, where a cast would give 0 and merge it with its neighbour.
  const auto rx = static_cast<std::int16_t>(std::floor(p.x / 1024.0f));
  const auto rz = static_cast<std::int16_t>(std::floor(p.z / 1024.0f));
  for (const RegionRule& r : s.config.rules) {
    if (r.x == rx && r.z == rz) return &r;
  }
  return nullptr;
}

protocol::EntityInfo own_info(const Session& s) {
  const protocol::CharSummary& h = hero_of(s);
  protocol::EntityInfo info;
  info.id = OWN_ENTITY;
  info.kind = protocol::entity_kind::Player{race_of(s), class_of(s)};
  info.name = h.name;
  info.level = s.life.level;
  info.size = 1.0f;
  for (const auto& [slot, item] : s.pack.worn) {
    if (slot == protocol::Slot::Weapon) info.main_hand = item.def;
    if (slot == protocol::Slot::Offhand) info.off_hand = item.def;
  }
  return info;
}

std::uint32_t carried_weight(const Session& s) {
  std::uint64_t sum = 0;
  for (const auto& item : s.pack.items) sum += weight_of(item);
  for (const auto& [slot, item] : s.pack.worn) sum += weight_of(item);
  // Clamped to the 32-bit maximum instead of wrapping, so an enormous pack does not appear light.
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(sum, std::numeric_limits<std::uint32_t>::max()));
}

// Level 1 carries 210, level 60 carries 800.
std::uint32_t carry_capacity(const Session& s) { return 200 + 10 * std::uint32_t{s.life.level}; }

// Reads the session without changing it, so a caller that wants a new stats_rev must raise it
// first.
protocol::SelfStats own_stats(const Session& s) {
  const HeroLife& l = s.life;
  protocol::SelfStats st;
  st.hp = l.hp;
  st.max_hp = l.max_hp;
  st.mp = l.mp;
  st.max_mp = l.max_mp;
  st.level = l.level;
  st.xp_next = 100u * l.level;
  st.crowns = shop_crowns(s.shop, l.crowns);
  st.karma = l.karma;
  st.load = carried_weight(s);
  st.capacity = carry_capacity(s);
  st.stats_rev = l.stats_rev;
  const RegionRule* here = region_rule_at(s, s.pos);
  // Both corners count as inside. A position outside the known regions, or in a region without a
  // safe area, is not safe.
  st.safe = here != nullptr && here->safe && s.pos.x >= here->safe->first.x && s.pos.x <= here->safe->second.x &&
            s.pos.z >= here->safe->first.z && s.pos.z <= here->safe->second.z;
  st.region_name = here != nullptr ? here->name : s.config.home_region;
  st.dead = l.dead;
  st.escape_left = l.escape_left;
  st.cooldowns = l.cooldowns;
  st.p_atk = 10u + 2u * l.level;
  st.m_atk = 8u + 2u * l.level;
  st.p_def = 5u + l.level;
  st.m_def = 5u + l.level;
  st.stamina = l.stamina;
  st.sprinting = l.sprinting;
  st.stamina_idle = l.stamina_idle;
  st.attacking = l.attacking;
  // Only an attacking hero has a timer. A swing due at 12.0 and seen at 11.5 gives 0.5 of 1.5, and
  // an overdue one gives 0 rather than a negative time.
  if (l.attacking) st.swing_timer = std::make_pair(static_cast<float>(std::max(0.0, l.next_swing - s.time)), 1.5f);
  return st;
}

protocol::EntityState own_state(const Session& s) {
  const HeroLife& l = s.life;
  protocol::EntityState st;
  st.id = OWN_ENTITY;
  st.pos = s.pos;
  st.yaw = s.yaw;
  st.hp = l.hp;
  st.max_hp = l.max_hp;
  st.karma = l.karma > 0 ? protocol::Karma::Red : protocol::Karma::White;
  std::uint16_t f = 0;
  if (l.moving) f |= protocol::FLAG_MOVING;
  if (l.dead) f |= protocol::FLAG_DEAD;
  if (l.escape_left) f |= protocol::FLAG_ESCAPING;
  if (l.sitting) f |= protocol::FLAG_SITTING;
  if (s.time < l.jump_until) f |= protocol::FLAG_JUMPING;
  if (s.own_shop) f |= protocol::FLAG_SHOP;
  st.flags = f;
  // The entity under attack goes before the merely selected target.
  st.target = l.attacking ? l.attacking : l.target;
  return st;
}

S2C inventory_message(const Session& s) { return s2c::Inventory{s.pack.items, s.pack.worn, {}}; }

std::vector<S2C> stats_and_pack(Session& s) {
  s.life.stats_rev += 1;
  return {s2c::Me{own_stats(s)}, inventory_message(s)};
}

void set_level(Session& s, std::uint8_t level) {
  HeroLife& l = s.life;
  l.level = std::max<std::uint8_t>(level, 1);
  l.max_hp = catalog::class_max_hp(race_of(s), class_of(s), l.level);
  l.max_mp = catalog::class_max_mp(race_of(s), class_of(s), l.level);
  // A level change refills both bars, except that a dead hero keeps 0 hit points; respawn fills
  // them later from the new max_hp.
  l.hp = l.dead ? 0 : l.max_hp;
  l.mp = l.max_mp;
  // The hero list keeps its own copy of the level and would show the old one without this.
  s.heroes.at(*s.hero).level = l.level;
}

bool give_item(Session& s, std::string_view def_id, std::uint32_t count) {
  const catalog::ItemDef* def = catalog::item_def(def_id);
  // False is returned only for an unknown item; a count of 0 adds nothing and still succeeds.
  if (def == nullptr || count == 0) return def != nullptr;
  auto fresh = [&](std::uint32_t n) {
    protocol::ItemView v{s.pack.next_id++, def->id, n, protocol::Quality::Basic, 0, 1000};
    s.pack.items.push_back(std::move(v));
  };
  if (def->stackable) {
    const auto it = std::find_if(s.pack.items.begin(), s.pack.items.end(),
                                 [&](const protocol::ItemView& v) { return v.def == def->id; });
    if (it != s.pack.items.end()) {
      // The room left is compared before adding, because the sum itself could wrap: 4294967290
      // held and 10 given ends at 4294967295.
      it->count = count > std::numeric_limits<std::uint32_t>::max() - it->count ? std::numeric_limits<std::uint32_t>::max()
                                                                               : it->count + count;
    } else {
      fresh(count);
    }
    return true;
  }
  // Each piece gets its own id and an entry with count 1. At most 50 are made, so a count of 1000
  // adds 50 entries.
  for (std::uint32_t i = 0; i < std::min<std::uint32_t>(count, 50); ++i) fresh(1);
  return true;
}

}  // namespace tw::test_server::detail
