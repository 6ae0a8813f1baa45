#pragma once
// What the minimap shows around the player: the player, party members, places
// of interest and the own fallen pack within a 125 m square.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "tw/client/maps/region_marks.hpp"
#include "tw/common/plane.hpp"
#include "tw/protocol/entity_id.hpp"

namespace tw::client {
struct GameState;
}

namespace tw::client::maps {

using tw::protocol::EntityId;

inline constexpr float MINIMAP_REACH_M = 125.0f;

struct MinimapMe {
  friend bool operator==(const MinimapMe&, const MinimapMe&) = default;
};
struct MinimapMember {
  EntityId id;
  float x = 0.0f;
  float z = 0.0f;
  friend bool operator==(const MinimapMember&, const MinimapMember&) = default;
};
struct MinimapPoi {
  std::size_t index = 0;  // into the caller's MapPoi list
  friend bool operator==(const MinimapPoi&, const MinimapPoi&) = default;
};
struct MinimapFallenPack {
  float x = 0.0f;
  float z = 0.0f;
  friend bool operator==(const MinimapFallenPack&, const MinimapFallenPack&) = default;
};
using MinimapItem = std::variant<MinimapMe, MinimapMember, MinimapPoi, MinimapFallenPack>;

// A member of the own party as the game state knows it: its id and, when the
// entity table holds it, its current position.
struct PartyMemberSeen {
  EntityId id;
  std::optional<tw::P2> pos;
};

// What the minimap needs of the game state.
struct MinimapInputs {
  tw::P2 player;  // the own hero's position
  std::optional<EntityId> own_id;
  std::span<const PartyMemberSeen> party;  // the party list, in order
  std::optional<tw::P2> fallen_pack;       // the own fallen pack
};

std::vector<MinimapItem> nearby_minimap_entities(const MinimapInputs& in, std::span<const MapPoi> pois);

// The same, read from the game state: the own hero's predicted position, the
// party list of the own stats with the entity table's positions, and the own
// fallen pack.
std::vector<MinimapItem> nearby_minimap_entities(const tw::client::GameState& gs, std::span<const MapPoi> pois);

// Positions of the Member items, in order.
std::vector<tw::P2> party_positions(std::span<const MinimapItem> items);

}  // namespace tw::client::maps
