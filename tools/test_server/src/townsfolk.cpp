// The townspeople's answers to Talk: each role opens its own dialog.
#include <algorithm>

#include "session_parts.hpp"
#include "tw/catalog/item.hpp"

namespace tw::test_server::detail {

namespace s2c = protocol::s2c;
namespace offer = protocol::npc_offer;

namespace {

constexpr float TALK_RANGE_M = 10.0f;

// The grocer's list is built from the catalog on each call, with the items flagged for him at
// their catalog price. Roles that break out of the switch get the Board; from talk that means the
// crier, because a guard is answered before this is called.
protocol::NpcOffer offer_of(protocol::NpcRole role) {
  switch (role) {
    case protocol::NpcRole::Gatekeeper:
      return offer::Gatekeeper{};
    case protocol::NpcRole::Grocer: {
      offer::Grocer g;
      for (const catalog::ItemDef& d : catalog::all_items()) {
        if (d.in_grocer) g.sells.emplace_back(d.id, d.price);
      }
      return g;
    }
    case protocol::NpcRole::Smith:
      return offer::Smith{};
    case protocol::NpcRole::Warehouse:
      return offer::Warehouse{};
    case protocol::NpcRole::Guard:
    case protocol::NpcRole::Crier:
      break;
  }
  return offer::Board{};
}

}  // namespace

std::vector<S2C> talk(Session& s, protocol::EntityId npc) {
  const auto it = std::find_if(s.config.npcs.begin(), s.config.npcs.end(), [&](const NpcPost& n) { return n.id == npc; });
  // An unknown id or a dead hero gets no answer; only too great a distance is explained.
  if (it == s.config.npcs.end() || s.life.dead) return {};
  const float dx = it->pos.x - s.pos.x;
  const float dz = it->pos.z - s.pos.z;
  // Compares squares, which spares the root: 6 m by 8 m gives 36 + 64 = 100, not more than 100, so
  // exactly 10 m is still near enough.
  if (dx * dx + dz * dz > TALK_RANGE_M * TALK_RANGE_M) return {s2c::System{"You are too far away to talk."}};
  if (it->role == protocol::NpcRole::Guard) {
    return {s2c::Chat{protocol::ChatChannel::Say, it->name, "Keep the peace inside the walls."}};
  }
  return {s2c::NpcDialog{it->id, it->role, offer_of(it->role)}};
}

}  // namespace tw::test_server::detail
