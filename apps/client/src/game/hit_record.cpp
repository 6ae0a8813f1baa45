/*
 * Remembers for each entity its latest hit, with the time and the ground direction from hitter to
 * target. A second hit on the same entity replaces the first.
 */
#include <cmath>

#include "tw/client/game/game_state.hpp"
#include "tw/common/plane.hpp"

namespace tw::client {

namespace {

constexpr double HIT_MEMORY_S = 1.0;

std::optional<P2> hit_position(const GameState& gs, EntityId id) {
  if (gs.own_id && *gs.own_id == id) return gs.own_pos;
  const auto it = gs.entities.find(id);
  if (it == gs.entities.end()) return std::nullopt;
  return it->second.state.pos;
}

}  // namespace

void record_hit(GameState& gs, EntityId hit, EntityId hitter, double now) {
  P2 dir{0.0f, 0.0f};
  const auto to = hit_position(gs, hit);
  const auto from = hit_position(gs, hitter);
  if (to && from) {
    const float dx = to->x - from->x;
    const float dz = to->z - from->z;
    const float inv = 1.0f / ground_length(dx, dz);
    // Two entities on the same spot give an infinite inv, so dir stays zero, as it does when
    // either position is unknown.
    if (std::isfinite(inv) && inv > 0.0f) dir = P2{dx * inv, dz * inv};
  }
  // Old hits are dropped only here, when a new one arrives.
  std::erase_if(gs.recent_hits, [now](const auto& kv) { return now - kv.second.started >= HIT_MEMORY_S; });
  gs.recent_hits[hit] = HitRecord{now, dir};
}

}  // namespace tw::client
