/*
 * Chooses targets and carries a chosen action through to the server. Clicks, the attack command
 * and the tab key set the target or a pending action in the game state. The pending action then
 * yields an entity and a reach, which the movement step walks towards and the arrival step checks.
 * On arrival the action is cleared and sent as one message. Wherever entities are ranked by
 * distance, ids are sorted first so that ties come out the same each time.
 */
#include "tw/client/control/targeting.hpp"

#include <algorithm>
#include <cmath>

#include "tw/catalog/skill.hpp"
#include "tw/common/plane.hpp"
#include "tw/world/queries.hpp"

namespace tw::client {
namespace {

template <class K>
bool is_kind(const EntityEntry& e) {
  return std::holds_alternative<K>(e.info.kind);
}

float distance(P2 a, P2 b) { return ground_distance(a, b); }

const EntityEntry* entry_of(const GameState& gs, EntityId id) {
  auto it = gs.entities.find(id);
  return it == gs.entities.end() ? nullptr : &it->second;
}

}  // namespace

// An id missing from the table is never attackable. Other players qualify only when their karma is
// not white, and monsters only while alive. Forcing an attack with ctrl is handled by the click,
// not here.
bool is_attackable(const GameState& gs, EntityId id) {
  const EntityEntry* e = entry_of(gs, id);
  if (e == nullptr) return false;
  if (is_kind<protocol::entity_kind::Player>(*e)) {
    if (gs.own_id == id) return false;
    return e->state.karma != protocol::Karma::White;
  }
  if (is_kind<protocol::entity_kind::Monster>(*e)) return (e->state.flags & ENTITY_DEAD) == 0;
  return false;
}

// Each entity is treated as a sphere and tested against the ray. The ray direction must have
// length 1, since the projection is used as a distance.
std::optional<EntityId> pick_entity_under_cursor(const GameState& gs, const tw::world::World& world,
                                                 const PickRay& ray) {
  std::optional<EntityId> best;
  float best_t = 0.0f;
  for (const auto& [id, entry] : gs.entities) {
    // The hero is drawn from the locally predicted position, others from their interpolated
    // snapshots, so the test matches the current clock.
    const P2 p = gs.own_id == id ? gs.own_pos : interpolate_snapshot(entry, gs.clock).pos;
    // Small entities get a minimum size so they can still be hit: size 0.3 gives a radius of 0.9,
    // size 1 gives 1.45. The centre lies one radius above the ground.
    const float r = std::max(entry.info.size, 0.45f) + 0.45f;
    const float cy = tw::world::height_at(world, p.x, p.z) + std::max(r, 0.9f);
    const float vx = p.x - ray.ox, vy = cy - ray.oy, vz = p.z - ray.oz;
    const float t = vx * ray.dx + vy * ray.dy + vz * ray.dz;
    // A negative projection means the centre lies behind the ray's origin.
    if (t < 0.0f) continue;
    const float reach = r + 0.2f;
    // By Pythagoras the squared distance from centre to ray is the squared length minus t squared.
    // A centre 10 ahead and 1 aside gives 101 - 100 = 1, within the 1.21 of a 1.1 reach.
    if (reach * reach < vx * vx + vy * vy + vz * vz - t * t) continue;
    if (!best || t < best_t) {
      best = id;
      best_t = t;
    }
  }
  return best;
}

// For a plain creature the first click selects and a second one attacks. Characters to talk to,
// bags and player shops queue their action on the first click already. In the remaining cases an
// earlier pending action stays as it was.
void click_target(GameState& gs, const ServerConnection& connection, EntityId id, bool ctrl) {
  const EntityEntry* e = entry_of(gs, id);
  if (e == nullptr) return;
  // This must be read before the target is overwritten, or the first click would already look like
  // a second one.
  const bool was_target = gs.target == id;
  if (!was_target) {
    gs.target = id;
    send_c2s(connection, C2S{protocol::c2s::SetTarget{id}});
  }
  if (is_kind<protocol::entity_kind::Npc>(*e)) {
    gs.pending = PendingAction{pending_action::Talk{id}};
  } else if (is_kind<protocol::entity_kind::Bag>(*e)) {
    gs.pending = PendingAction{pending_action::TakeFromBag{id}};
  } else if (is_kind<protocol::entity_kind::Player>(*e) && (e->state.flags & ENTITY_OWN_SHOP) != 0) {
    gs.pending = PendingAction{pending_action::ViewShop{id}};
  } else if (was_target && gs.own_id != id && (e->state.flags & ENTITY_DEAD) == 0 && (ctrl || is_attackable(gs, id))) {
    gs.pending = PendingAction{pending_action::Attack{id, ctrl}};
  }
}

// Only queues the attack; walking up and sending happen through the movement and arrival steps.
// Without a target the player gets a chat line and the time is noted.
void start_attack(GameState& gs, bool ctrl) {
  if (gs.target) {
    gs.pending = PendingAction{pending_action::Attack{*gs.target, ctrl}};
    return;
  }
  push_system_line(gs, "Select a target first.");
  gs.no_target_toast_at = gs.clock;
}

std::optional<std::string> target_hint(const GameState& gs) {
  if (!gs.target) return std::nullopt;
  const EntityId target = *gs.target;
  // A queued attack on this target is tested first, so its hint is shown ahead of the checks on
  // the entity's own state.
  if (gs.pending) {
    if (auto* a = std::get_if<pending_action::Attack>(&*gs.pending); a && a->target == target) {
      return std::string("Walking up to attack");
    }
  }
  const EntityEntry* e = entry_of(gs, target);
  if (e == nullptr || (e->state.flags & ENTITY_DEAD) != 0) return std::nullopt;
  if (gs.own_stats.attacking == target) return std::string("Attacking");
  if (is_attackable(gs, target)) return std::string("Press 1 to attack");
  return std::nullopt;
}

// Returns whom to approach and how close to get. Both the walk and the arrival check use it, so
// they agree on the distance.
std::optional<std::pair<EntityId, float>> pending_target(const GameState& gs) {
  if (!gs.pending) return std::nullopt;
  auto size_of = [&](EntityId id) {
    const EntityEntry* e = entry_of(gs, id);
    // An entity absent from the table counts as size 0.5, so a reach can still be given; the
    // arrival step then drops the action.
    return e ? e->info.size : 0.5f;
  };
  return std::visit(
      [&](const auto& a) -> std::pair<EntityId, float> {
        using A = std::decay_t<decltype(a)>;
        if constexpr (std::is_same_v<A, pending_action::Attack>) {
          // The server tells the client no attack range: the fallback reach always applies.
          return {a.target, FALLBACK_ATTACK_REACH_M + size_of(a.target)};
        } else if constexpr (std::is_same_v<A, pending_action::UseSkill>) {
          const catalog::SkillDef* def = catalog::skill_def(a.skill);
          // The hero goes half a metre inside the skill's range, with a floor for short ones:
          // range 10 gives 9.5, range 1 gives 1.8, and an unknown skill gives 2. The target's size
          // is added afterwards.
          const float reach = def ? std::max(def->range, 2.3f) - 0.5f : 2.0f;
          return {a.target, reach + size_of(a.target)};
        } else if constexpr (std::is_same_v<A, pending_action::Talk>) {
          return {a.npc, 5.0f};
        } else if constexpr (std::is_same_v<A, pending_action::TakeFromBag>) {
          return {a.bag, 2.5f};
        } else {
          return {a.seller, 5.0f};
        }
      },
      *gs.pending);
}

// The visit must handle each kind of pending action. The last branch takes whatever the earlier
// ones do not name, so a new kind without a seller field fails to compile.
C2S pending_action_message(const PendingAction& action) {
  namespace c2s = protocol::c2s;
  return std::visit(
      [](const auto& a) -> C2S {
        using A = std::decay_t<decltype(a)>;
        if constexpr (std::is_same_v<A, pending_action::Attack>) {
          return C2S{c2s::Attack{a.target, a.ctrl}};
        } else if constexpr (std::is_same_v<A, pending_action::UseSkill>) {
          return C2S{c2s::UseSkill{a.skill, a.target, a.force}};
        } else if constexpr (std::is_same_v<A, pending_action::Talk>) {
          return C2S{c2s::Talk{a.npc}};
        } else if constexpr (std::is_same_v<A, pending_action::TakeFromBag>) {
          return C2S{c2s::TakeFromBag{a.bag, std::nullopt}};
        } else {
          return C2S{c2s::ViewShop{a.seller}};
        }
      },
      action);
}

void act_on_arrival_step(GameState& gs, const ServerConnection& connection) {
  const auto aim = pending_target(gs);
  if (!aim) return;
  const EntityEntry* e = entry_of(gs, aim->first);
  if (e == nullptr) {
    // The target has left the table, so there is nothing to walk to and the action is dropped
    // unsent.
    gs.pending.reset();
    return;
  }
  const P2 p = interpolate_snapshot(*e, gs.clock).pos;
  // The slack accepts a hero who stops marginally outside the reach, where the walk makes no
  // further progress.
  if (distance(p, gs.own_pos) > aim->second + ARRIVAL_SLACK_M) return;
  // The action is taken out before it is sent, so it goes to the server once and not again on each
  // following frame.
  PendingAction action = std::move(*gs.pending);
  gs.pending.reset();
  send_c2s(connection, pending_action_message(action));
}

std::vector<std::pair<float, EntityId>> collect_tab_candidates(const GameState& gs, P2 own_pos) {
  // The table's own order decides among equal distances, so the walk is over
  // a copy sorted by id: an unordered map has no order a player could follow.
  std::vector<EntityId> ids;
  ids.reserve(gs.entities.size());
  for (const auto& [id, entry] : gs.entities) ids.push_back(id);
  std::sort(ids.begin(), ids.end());
  std::vector<std::pair<float, EntityId>> out;
  for (EntityId id : ids) {
    if (!is_attackable(gs, id)) continue;
    const float d = distance(gs.entities.at(id).state.pos, own_pos);
    if (d < TAB_TARGET_RANGE_M) out.emplace_back(d, id);
  }
  // A stable sort is needed to keep the id order among equal distances.
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return out;
}

void tab_target(GameState& gs, const ServerConnection& connection) {
  const auto candidates = collect_tab_candidates(gs, gs.own_pos);
  if (candidates.empty()) return;
  // The nearest candidate is the default, used when there is no target or the current one is not
  // in the list. Otherwise the next takes over and the last wraps to the first: with three, index
  // 2 leads to 0.
  std::size_t next = 0;
  if (gs.target) {
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      if (candidates[i].second == *gs.target) {
        next = (i + 1) % candidates.size();
        break;
      }
    }
  }
  gs.target = candidates[next].second;
  send_c2s(connection, C2S{protocol::c2s::SetTarget{gs.target}});
}

// There is no range limit, and the result is empty only when the table has no bags. Squared
// distances suffice for comparing, and the strict test lets the lowest id win a tie.
std::optional<EntityId> nearest_bag(const GameState& gs, P2 own_pos) {
  std::optional<EntityId> best;
  float best_d2 = 0.0f;
  std::vector<EntityId> ids;
  for (const auto& [id, entry] : gs.entities) {
    if (is_kind<protocol::entity_kind::Bag>(entry)) ids.push_back(id);
  }
  std::sort(ids.begin(), ids.end());
  for (EntityId id : ids) {
    const P2 p = gs.entities.at(id).state.pos;
    const float d2 = (p.x - own_pos.x) * (p.x - own_pos.x) + (p.z - own_pos.z) * (p.z - own_pos.z);
    if (!best || d2 < best_d2) {
      best = id;
      best_d2 = d2;
    }
  }
  return best;
}

}  // namespace tw::client
