#pragma once
// Targeting and the one queued action: picking under the cursor, what a
// click does, the attack command, Tab targeting, the nearest pack, and the
// range at which the queued action leaves.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tw/client/game/game_state.hpp"
#include "tw/client/net/server_connection.hpp"
#include "tw/world/model.hpp"

namespace tw::client {

// A ray in world space: origin and unit direction.
struct PickRay {
  float ox = 0.0f, oy = 0.0f, oz = 0.0f;
  float dx = 0.0f, dy = 0.0f, dz = -1.0f;
};

inline constexpr float TAB_TARGET_RANGE_M = 40.0f;
// Without an attack range from the server the hero walks this close.
inline constexpr float FALLBACK_ATTACK_REACH_M = 2.3f;
// The queued action leaves this far outside its range.
inline constexpr float ARRIVAL_SLACK_M = 0.3f;

bool is_attackable(const GameState& gs, EntityId id);
std::optional<EntityId> pick_entity_under_cursor(const GameState& gs, const tw::world::World& world,
                                                 const PickRay& ray);
void click_target(GameState& gs, const ServerConnection& connection, EntityId id, bool ctrl);
void start_attack(GameState& gs, bool ctrl);
std::optional<std::string> target_hint(const GameState& gs);
// Whom the queued action is aimed at and how close the hero must come.
std::optional<std::pair<EntityId, float>> pending_target(const GameState& gs);
// The message the queued action leaves as.
C2S pending_action_message(const PendingAction& action);
// Sends the queued action once the hero is close enough; drops it when its
// entity has left the table.
void act_on_arrival_step(GameState& gs, const ServerConnection& connection);

std::vector<std::pair<float, EntityId>> collect_tab_candidates(const GameState& gs, P2 own_pos);
// The next target of the Tab key, sent to the server; nothing without candidates.
void tab_target(GameState& gs, const ServerConnection& connection);
std::optional<EntityId> nearest_bag(const GameState& gs, P2 own_pos);

}  // namespace tw::client
