/*
 * Decides each frame whether the marker of a dropped pack stays. A living hero clears it by coming
 * close, by the deadline, or by lingering nearby with no bag around the spot.
 */
#include <cmath>
#include <variant>

#include "tw/client/game/game_state.hpp"
#include "tw/common/plane.hpp"

namespace tw::client {

namespace {

constexpr float PACK_NEAR_M = 6.0f;
constexpr float LINGER_RADIUS_M = 20.0f;
constexpr float REACHED_M = 4.0f;
constexpr float LINGER_LIMIT_S = 2.0f;

void clear_marker(GameState& gs) {
  gs.pack_spot.reset();
  gs.pack_linger = 0.0f;
}

}  // namespace

void step_pack_marker(GameState& gs, float dt) {
  if (!gs.pack_spot) return;
  const P2 spot = *gs.pack_spot;
  bool near_pack = false;
  for (const auto& [id, entry] : gs.entities) {
    if (std::holds_alternative<protocol::entity_kind::Bag>(entry.info.kind) &&
        ground_distance(entry.state.pos, spot) < PACK_NEAR_M) {
      near_pack = true;
      break;
    }
  }
  // While dead, only the deadline clears the marker.
  if (gs.own_stats.dead) {
    gs.pack_linger = 0.0f;
    if (gs.clock >= gs.pack_deadline) clear_marker(gs);
    return;
  }
  const float d = ground_distance(spot, gs.own_pos);
  if (near_pack) {
    gs.pack_linger = 0.0f;
  } else if (d < LINGER_RADIUS_M) {
    // Counts unbroken time only: four steps of 0.5 s clear the marker, but one step away or with a
    // bag near starts again from 0.
    gs.pack_linger += dt;
  } else {
    gs.pack_linger = 0.0f;
  }
  if (d < REACHED_M || gs.clock >= gs.pack_deadline || gs.pack_linger >= LINGER_LIMIT_S) clear_marker(gs);
}

}  // namespace tw::client
