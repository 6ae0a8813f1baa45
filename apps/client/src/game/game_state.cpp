/*
 * Builds game states and entity entries, answers lookups by entity id and numbers outgoing
 * requests. The lookups read the entity table that the message handlers fill, and an unknown id is
 * an ordinary case with a fallback in each of them.
 */
#include "tw/client/game/game_state.hpp"

#include <type_traits>

#include "tw/catalog/rules.hpp"

namespace tw::client {

// The special members are defaulted here and not in the header, so their code is generated in this
// file alone.
GameState::GameState() = default;
GameState::GameState(const GameState&) = default;
GameState::GameState(GameState&&) noexcept = default;
GameState& GameState::operator=(const GameState&) = default;
GameState& GameState::operator=(GameState&&) noexcept = default;
GameState::~GameState() = default;

std::string_view phase_name(GamePhase phase) {
  switch (phase) {
    case GamePhase::Login: return "Login";
    case GamePhase::Characters: return "Characters";
    case GamePhase::World: return "World";
  }
  // Reached only by a value outside the enumerators.
  return "Login";
}

std::string_view name(LeaveKind kind) { return kind == LeaveKind::Logout ? "Logout" : "Quit"; }

EntityEntry new_entity_entry(EntityInfo info) {
  EntityEntry entry;
  entry.state.id = info.id;
  entry.state.pos = P2{0.0f, 0.0f};
  entry.state.yaw = 0.0f;
  entry.state.hp = 1;
  entry.state.max_hp = 1;
  entry.state.karma = protocol::Karma::White;
  entry.state.flags = 0;
  entry.state.target = std::nullopt;
  entry.info = std::move(info);
  return entry;
}

GameState make_game_state(IgnoreList ignore, HotbarStore hotbar, AudioSettings audio) {
  GameState gs;
  gs.ignore = std::move(ignore);
  gs.hotbar = std::move(hotbar);
  gs.audio = std::move(audio);
  return gs;
}

// The pointer leads into the entity table and must not be kept past a change that erases the
// entry.
const EntityEntry* own_entity(const GameState& gs) {
  if (!gs.own_id) return nullptr;
  const auto it = gs.entities.find(*gs.own_id);
  return it == gs.entities.end() ? nullptr : &it->second;
}

std::string entity_name(const GameState& gs, EntityId id) {
  const auto it = gs.entities.find(id);
  return it == gs.entities.end() ? std::string("?") : it->second.info.name;
}

std::optional<P2> entity_position(const GameState& gs, EntityId id) {
  // The own hero is where the client predicts it, not where the last
  // snapshot put it.
  if (gs.own_id && *gs.own_id == id) return gs.own_pos;
  const auto it = gs.entities.find(id);
  if (it == gs.entities.end()) return std::nullopt;
  return it->second.state.pos;
}

// Only these three requests get a nonce; other messages pass through unchanged. The counter rises
// before it is used, so from 7 the next request carries 8.
C2S stamp_nonce(GameState& gs, C2S message) {
  std::visit(
      [&gs](auto& m) {
        using M = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<M, protocol::c2s::BuyFromShop> || std::is_same_v<M, protocol::c2s::SellToShop> ||
                      std::is_same_v<M, protocol::c2s::OrderCraft>) {
          gs.request_counter += 1;  // wraps at 2^32 like the server's counter
          m.nonce = gs.request_counter;
        }
      },
      message);
  return message;
}

float jump_offset_of(const GameState& gs, EntityId id, double now) {
  const auto it = gs.jump_starts.find(id);
  if (it == gs.jump_starts.end()) return 0.0f;
  // The times are subtracted as doubles and only the small difference is narrowed, which keeps its
  // precision on a long-running clock.
  return catalog::lunge_offset(static_cast<float>(now - it->second));
}

}  // namespace tw::client
