/*
 * Collects what the minimap should show around the player: the player first, then party members,
 * points of interest and the fallen pack, in that order. One overload gathers its inputs from the
 * game state and hands them to the other, which applies the reach test. party_positions then picks
 * the member positions back out of such a list.
 */
#include "tw/client/maps/minimap_items.hpp"

#include <cmath>

#include "tw/client/game/game_state.hpp"

namespace tw::client::maps {

namespace {

bool within_reach(tw::P2 player, float x, float z) {
  // The reach is a square, not a circle, and its edges count as inside.
  return std::fabs(x - player.x) <= MINIMAP_REACH_M && std::fabs(z - player.z) <= MINIMAP_REACH_M;
}

}  // namespace

std::vector<MinimapItem> nearby_minimap_entities(const MinimapInputs& in, std::span<const MapPoi> pois) {
  std::vector<MinimapItem> out;
  out.emplace_back(MinimapMe{});
  for (const PartyMemberSeen& m : in.party) {
    // The player already has an entry, so the own id is left out of the party; with no own id
    // nobody is skipped.
    if (in.own_id && m.id == *in.own_id) continue;
    if (!m.pos) continue;
    if (within_reach(in.player, m.pos->x, m.pos->z)) out.emplace_back(MinimapMember{m.id, m.pos->x, m.pos->z});
  }
  for (std::size_t j = 0; j < pois.size(); ++j) {
    // The item stores an index, so it has meaning only together with the same pois span in the
    // same order.
    if (within_reach(in.player, pois[j].pos.x, pois[j].pos.z)) out.emplace_back(MinimapPoi{j});
  }
  if (in.fallen_pack && within_reach(in.player, in.fallen_pack->x, in.fallen_pack->z)) {
    out.emplace_back(MinimapFallenPack{in.fallen_pack->x, in.fallen_pack->z});
  }
  return out;
}

std::vector<MinimapItem> nearby_minimap_entities(const tw::client::GameState& gs, std::span<const MapPoi> pois) {
  std::vector<PartyMemberSeen> party;
  party.reserve(gs.own_stats.party.size());
  for (const tw::protocol::PartyMember& m : gs.own_stats.party) {
    const auto it = gs.entities.find(m.id);
    std::optional<tw::P2> pos;
    // A member with no entity in the game state keeps an empty position, which the other overload
    // skips.
    if (it != gs.entities.end()) pos = it->second.state.pos;
    party.push_back(PartyMemberSeen{m.id, pos});
  }
  return nearby_minimap_entities(MinimapInputs{gs.own_pos, gs.own_id, party, gs.pack_spot}, pois);
}

std::vector<tw::P2> party_positions(std::span<const MinimapItem> items) {
  std::vector<tw::P2> out;
  for (const MinimapItem& item : items) {
    if (const auto* m = std::get_if<MinimapMember>(&item)) out.push_back(tw::P2{m->x, m->z});
  }
  return out;
}

}  // namespace tw::client::maps
