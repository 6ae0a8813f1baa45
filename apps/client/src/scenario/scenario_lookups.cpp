/*
 * Answers questions about entities, characters and the backpack by scanning the client's game
 * state. Nothing is cached or changed, so each answer holds for the moment of the call. Entity
 * results are pointers into the state's own entries: null when nothing matches, and not to be kept
 * once the entities may change.
 */
#include "tw/client/scenario/scenario_lookups.hpp"

#include "tw/client/scenario/auto_login.hpp"
#include "tw/common/float_order.hpp"

namespace tw::client {

namespace {

template <class Pick>
const EntityEntry* nearest_of(const GameState& gs, Pick pick) {
  const EntityEntry* best = nullptr;
  float best_d = 0.0f;
  for (const auto& [id, entry] : gs.entities) {
    if (!pick(entry)) continue;
    const float dx = entry.state.pos.x - gs.own_pos.x;
    const float dz = entry.state.pos.z - gs.own_pos.z;
    // Squared distances order the same way as real ones, so no root is needed.
    const float d = dx * dx + dz * dz;
    if (best == nullptr || tw::total_less(d, best_d)) {
      best = &entry;
      best_d = d;
    }
  }
  return best;
}

bool is_npc_of(const EntityEntry& e, protocol::NpcRole role) {
  const auto* npc = std::get_if<protocol::entity_kind::Npc>(&e.info.kind);
  return npc != nullptr && npc->role == role;
}

}  // namespace

const EntityEntry* nearest_monster(const GameState& gs) {
  return nearest_of(gs, [](const EntityEntry& e) { return std::holds_alternative<protocol::entity_kind::Monster>(e.info.kind); });
}

const EntityEntry* nearest_npc_of_role(const GameState& gs, protocol::NpcRole role) {
  return nearest_of(gs, [role](const EntityEntry& e) { return is_npc_of(e, role); });
}

// Takes the first crier in the container's order, which need not be the nearest one.
const EntityEntry* first_crier(const GameState& gs) {
  for (const auto& [id, entry] : gs.entities) {
    if (is_npc_of(entry, protocol::NpcRole::Crier)) return &entry;
  }
  return nullptr;
}

bool character_listed(const GameState& gs, std::string_view name) {
  for (const auto& c : gs.characters) {
    // Names are matched by same_hero_name, not by plain equality.
    if (same_hero_name(c.name, name)) return true;
  }
  return false;
}

// Reports only the first row with this definition: rows of 3 and 5 give a count of 3, not 8.
std::optional<BackpackHit> find_backpack_item(const GameState& gs, std::string_view def) {
  for (const ItemView& item : gs.inventory_items) {
    if (item.def == def) return BackpackHit{item.id, item.count};
  }
  return std::nullopt;
}

// Only builds the message; sending it is left to the caller. Items already worn are not searched.
std::optional<C2S> equip_request(const GameState& gs, std::string_view def) {
  const auto hit = find_backpack_item(gs, def);
  if (!hit) return std::nullopt;
  return C2S{protocol::c2s::Equip{hit->item}};
}

std::uint32_t escape_scroll_count(const GameState&) {
  // The server's statistics carry no scroll count on the wire, so the client
  // knows of none.
  return 0;
}

}  // namespace tw::client
