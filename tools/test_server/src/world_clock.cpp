// The world's clock: the hero's timers (stamina, the Scroll of Escape,
// cooldowns), the fight, the monsters, the Veil, and the snapshot of
// everything near the hero.
#include <algorithm>
#include <cmath>

#include "session_parts.hpp"
#include "tw/catalog/rules.hpp"

namespace tw::test_server::detail {

namespace s2c = protocol::s2c;
using protocol::EntityId;

namespace {

// Shortest gap between two Me messages sent by the tick; the other stats rules are in
// advance_world.
constexpr double STATS_EVERY_S = 0.5;
constexpr double SWING_S = 1.5;
constexpr float REACH_M = 4.0f;
constexpr double MONSTER_REVIVE_S = 30.0;

// A linear search for the pair; advance_world appends a region at most once, so the list stays
// short.
bool uncovered(const Session& s, std::int16_t x, std::int16_t z) {
  return std::find(s.uncovered.begin(), s.uncovered.end(), std::make_pair(x, z)) != s.uncovered.end();
}

// Advances stamina, cooldowns and the Scroll of Escape by dt seconds. Stamina drains while the
// hero both sprints and moves, so holding sprint on the spot costs nothing here.
void run_timers(Session& s, double dt, std::vector<S2C>& out) {
  HeroLife& l = s.life;
  const auto step = static_cast<float>(dt);
  const bool draining = l.sprinting && l.moving;
  l.stamina = catalog::advance_stamina(l.stamina, l.stamina_idle, draining, step);
  // The idle time restarts while sprinting is set, even for a hero who stands still. It is worked
  // out before exhaustion clears the flag, so the tick that empties the stamina still leaves it at
  // 0.
  l.stamina_idle = l.sprinting ? 0.0f : l.stamina_idle + step;
  if (l.stamina <= 0.0f) l.sprinting = false;
  for (auto& c : l.cooldowns) c.second -= step;
  std::erase_if(l.cooldowns, [](const auto& c) { return c.second <= 0.0f; });
  if (l.escape_left) {
    // Movement is tested before the countdown, so a step on the very tick that would finish the
    // escape still breaks it.
    if (l.moving) {
      l.escape_left.reset();
      out.emplace_back(s2c::EscapeEnd{OWN_ENTITY, false});
    } else if ((*l.escape_left -= step) <= 0.0f) {
      l.escape_left.reset();
      s.pos = s.config.shrine;
      out.emplace_back(s2c::EscapeEnd{OWN_ENTITY, true});
      // The server moved the hero itself, so the client is told the new position together with the
      // last move number handled.
      out.emplace_back(s2c::Correct{l.last_seq, s.pos});
      out.emplace_back(s2c::Arrived{OWN_ENTITY});
    }
  }
}

// One exchange of blows at most per call. The target stays set while the hero is out of reach or
// waiting for the next swing, so the fight resumes by itself.
void run_fight(Session& s, std::vector<S2C>& out) {
  HeroLife& l = s.life;
  if (!l.attacking || l.dead) return;
  MonsterBody* m = monster_of(s, *l.attacking);
  if (m == nullptr || m->dead) {
    l.attacking.reset();
    return;
  }
  if (s.time < l.next_swing || ground_distance(s.pos, m->pos) > REACH_M) return;
  l.next_swing = s.time + SWING_S;
  // At level 1 a blow takes 6 + 2 = 8, so a monster with 20 hit points goes 20, 12, 4, 0 and falls
  // to the third blow.
  const std::uint32_t hit = 6u + 2u * l.level;
  // Clamped at 0 because a plain subtraction could wrap below zero; the death test beneath relies
  // on an exact 0.
  m->hp = m->hp > hit ? m->hp - hit : 0;
  out.emplace_back(s2c::Damage{OWN_ENTITY, m->id, hit, false, false, std::nullopt});
  if (m->hp == 0) {
    m->dead = true;
    m->revive_at = s.time + MONSTER_REVIVE_S;
    l.attacking.reset();
    out.emplace_back(s2c::Died{m->id, OWN_ENTITY});
    return;
  }
  // The monster answers every blow, gently: the tours must not die of it.
  const std::uint32_t back = l.hp > 3 ? 2u : 0u;
  // With 4 hit points the hero drops to 2; with 3 or fewer the answer is 0 and the message carries
  // true in its fifth field.
  l.hp -= back;
  out.emplace_back(s2c::Damage{m->id, OWN_ENTITY, back, false, back == 0, std::nullopt});
}

void run_monsters(Session& s, std::vector<S2C>& out) {
  for (MonsterBody& m : s.monsters) {
    if (m.dead) {
      // A dead monster stays where it fell until its time comes, then starts again at home with
      // full hit points.
      if (s.time < m.revive_at) continue;
      m.dead = false;
      m.hp = m.max_hp;
      m.pos = m.home;
      out.emplace_back(s2c::Revived{m.id});
      continue;
    }
    if (s.life.attacking && *s.life.attacking == m.id) {
      // Face the hero while fighting.
      m.yaw = std::atan2(s.pos.x - m.pos.x, -(s.pos.z - m.pos.z));
      continue;
    }
    // Every other monster strolls on a small circle around its home.
    if (m.id.value % 2 == 0) continue;
    // The id shifts the starting angle so that neighbours do not walk in step: 1001 % 7 is 0, 1003
    // % 7 is 2. A full round takes 2π / 0.25, about 25 seconds.
    const double phase = static_cast<double>(m.id.value % 7);
    const double a = s.time * 0.25 + phase;
    const protocol::P2 next{m.home.x + static_cast<float>(3.0 * std::cos(a)),
                            m.home.z + static_cast<float>(3.0 * std::sin(a))};
    // Yaw 0 looks along negative z and a quarter turn looks along positive x. It needs the old
    // position, so it comes before the move.
    m.yaw = std::atan2(next.x - m.pos.x, -(next.z - m.pos.z));
    m.pos = next;
  }
}

struct Other {
  protocol::EntityInfo info;
  protocol::EntityState state;
};

// Collects townspeople, monsters and the dropped pack within range. The hero is left out, since
// advance_world puts that state in the snapshot itself.
std::vector<Other> others_in_view(const Session& s) {
  std::vector<Other> out;
  for (const NpcPost& n : s.config.npcs) {
    if (ground_distance(n.pos, s.pos) > VIEW_RANGE_M) continue;
    Other o;
    o.info.id = n.id;
    o.info.kind = protocol::entity_kind::Npc{n.role};
    o.info.name = n.name;
    o.info.caption = n.caption;
    o.info.level = 1;
    o.info.size = 1.0f;
    o.state.id = n.id;
    o.state.pos = n.pos;
    o.state.hp = 100;
    o.state.max_hp = 100;
    out.push_back(std::move(o));
  }
  for (const MonsterBody& m : s.monsters) {
    if (ground_distance(m.pos, s.pos) > VIEW_RANGE_M) continue;
    Other o;
    o.info.id = m.id;
    o.info.kind = protocol::entity_kind::Monster{m.kind};
    o.info.name = m.kind;
    o.info.level = m.level;
    o.info.size = 1.0f;
    o.state.id = m.id;
    o.state.pos = m.pos;
    o.state.yaw = m.yaw;
    o.state.hp = m.hp;
    o.state.max_hp = m.max_hp;
    std::uint16_t f = 0;
    if (m.dead) f |= protocol::FLAG_DEAD;
    // Repeats the strolling rule of run_monsters: alive, odd id, not the hero's target. Change
    // both together, or the flag and the motion disagree.
    if (!m.dead && m.id.value % 2 == 1 && !(s.life.attacking && *s.life.attacking == m.id)) f |= protocol::FLAG_MOVING;
    o.state.flags = f;
    if (s.life.attacking && *s.life.attacking == m.id) o.state.target = OWN_ENTITY;
    out.push_back(std::move(o));
  }
  if (s.dropped_pack && ground_distance(*s.dropped_pack, s.pos) <= VIEW_RANGE_M) {
    Other o;
    o.info.id = PACK_ENTITY;
    o.info.kind = protocol::entity_kind::Bag{};
    o.info.name = "Pack";
    o.info.size = 1.0f;
    o.state.id = PACK_ENTITY;
    o.state.pos = *s.dropped_pack;
    o.state.hp = 1;
    o.state.max_hp = 1;
    out.push_back(std::move(o));
  }
  return out;
}

}  // namespace

// The pointer leads into s.monsters and lasts until that vector is resized; it is null when no
// monster has the id.
MonsterBody* monster_of(Session& s, EntityId id) {
  for (MonsterBody& m : s.monsters) {
    if (m.id == id) return &m;
  }
  return nullptr;
}

// Works out the state of the regions from the clock without changing the session. With no rules
// the configured regions are returned as they are.
std::vector<std::tuple<std::int16_t, std::int16_t, protocol::RegionState>> veil_states(const Session& s) {
  if (s.config.rules.empty()) return s.config.regions;
  std::vector<std::tuple<std::int16_t, std::int16_t, protocol::RegionState>> out;
  for (const RegionRule& r : s.config.rules) {
    protocol::RegionState st = protocol::RegionState::Open;
    if (r.order) {
      // Orders 0 and 1 open as soon as the Veil lifts, order 2 one step later, order 3 two steps
      // later.
      const double opens_after = VEIL_STEP_SECONDS * static_cast<double>(*r.order > 0 ? *r.order - 1 : 0);
      if (s.veil_lifted_at && s.time >= *s.veil_lifted_at + opens_after) {
        st = protocol::RegionState::Open;
      } else if (!s.veil_lifted_at && uncovered(s, r.x, r.z)) {
        // Quiet needs a region that was open before and a Veil that is down. While the Veil is
        // lifted, a region still waiting its turn is Sealed, uncovered or not.
        st = protocol::RegionState::Quiet;
      } else {
        st = protocol::RegionState::Sealed;
      }
    }
    out.emplace_back(r.x, r.z, st);
  }
  return out;
}

S2C world_message(const Session& s) { return s2c::World{s.region_states, s.online}; }

// Runs one tick; s.time is read here but not advanced. Timers go first so that an escape moves the
// hero before reach is measured, and the view comes last so that it shows the final positions.
std::vector<S2C> advance_world(Session& s, double dt) {
  std::vector<S2C> out;
  run_timers(s, dt, out);
  run_fight(s, out);
  run_monsters(s, out);

  auto states = veil_states(s);
  if (states != s.region_states) {
    for (const auto& [x, z, st] : states) {
      // Remember the opening now: once the Veil falls, this record is what makes the region Quiet
      // instead of Sealed.
      if (st == protocol::RegionState::Open && !uncovered(s, x, z)) s.uncovered.emplace_back(x, z);
    }
    s.region_states = std::move(states);
    out.push_back(world_message(s));
  }

  if (s.time >= s.next_stats_at) {
    // The idle time and the swing timer run on their own; they alone are no news.
    protocol::SelfStats now = own_stats(s);
    protocol::SelfStats a = now;
    protocol::SelfStats b = s.stats_sent;
    a.stamina_idle = b.stamina_idle = 0.0f;
    a.swing_timer = b.swing_timer = std::nullopt;
    if (!(a == b)) {
      // The next time is set just when stats go out, so a change after a calm stretch is sent on
      // the next tick without waiting.
      s.next_stats_at = s.time + STATS_EVERY_S;
      s.stats_sent = now;
      out.emplace_back(s2c::Me{std::move(now)});
    }
  }

  // Tell the client who came into view and who left it, then where all are.
  const std::vector<Other> others = others_in_view(s);
  std::vector<EntityId> now_in;
  for (const Other& o : others) {
    now_in.push_back(o.info.id);
    if (std::find(s.in_view.begin(), s.in_view.end(), o.info.id) == s.in_view.end()) {
      out.emplace_back(s2c::Enter{o.info});
    }
  }
  // Ids from the last tick that are missing now have left. This must run before in_view is
  // replaced below.
  for (const EntityId id : s.in_view) {
    if (std::find(now_in.begin(), now_in.end(), id) == now_in.end()) out.emplace_back(s2c::Leave{id});
  }
  s.in_view = std::move(now_in);

  // The hero's own state goes first in the snapshot; the tests read it as states[0].
  s2c::Snapshot snap{s.tick, {own_state(s)}};
  for (const Other& o : others) snap.states.push_back(o.state);
  out.emplace_back(std::move(snap));
  return out;
}

}  // namespace tw::test_server::detail
