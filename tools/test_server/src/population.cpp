/*
 * Turns a loaded world and the server options into the SessionConfig that a session starts from.
 * One pass over the regions gives each of them a rule, an open state, its townsfolk if it has a
 * town, and the monsters of its spots; a second search picks where heroes enter. NPC and monster
 * ids come from two counters that run on across the regions, so an id depends on the order of the
 * world's data.
 */
#include "tw/test_server/population.hpp"

#include "tw/catalog/fingerprint.hpp"
#include "tw/protocol/compatibility.hpp"
#include "tw/protocol/version.hpp"
#include "tw/world/queries.hpp"

namespace tw::test_server {

namespace {

// The counter is taken by reference so that a second town goes on after the first one's last id.
void add_townsfolk(SessionConfig& c, const world::TownLayout& town, std::uint64_t& next_id) {
  auto post = [&](protocol::NpcRole role, std::string name, std::string caption, P2 pos) {
    c.npcs.push_back(NpcPost{protocol::EntityId{next_id++}, role, std::move(name), pos, std::move(caption)});
  };
  post(protocol::NpcRole::Gatekeeper, "Odo", "Gatekeeper", town.gatekeeper);
  post(protocol::NpcRole::Grocer, "Mirela", "Grocer", town.grocer);
  post(protocol::NpcRole::Smith, "Harald", "Smith", town.smith);
  post(protocol::NpcRole::Warehouse, "Ysolde", "Warehouse", town.warehouse);
  // The crier has no place of his own in the layout. He stands on the min.x edge of the square, a
  // little before its middle: a square from z 10 to z 30 puts him at z 18.5.
  const float middle_z = (town.square.min.z + town.square.max.z) * 0.5f;
  post(protocol::NpcRole::Crier, "Piet", "Town Crier", P2{town.square.min.x, middle_z - 1.5f});
  for (const P2& g : town.guards) post(protocol::NpcRole::Guard, "Guard", "Town Guard", g);
}

void add_monsters(SessionConfig& c, const world::World& w, const world::Spot& spot, std::uint64_t& next_id) {
  std::vector<P2> places = world::spot_spawn_points(w, spot);
  // Runs on over all kinds of monster in the spot, because places is one list for the whole spot;
  // monsters beyond its end stand on the centre.
  std::size_t k = 0;
  for (const world::SpotMonster& m : spot.monsters) {
    for (std::uint32_t i = 0; i < m.count; ++i, ++k) {
      const P2 home = k < places.size() ? places[k] : spot.center;
      MonsterBody b;
      b.id = protocol::EntityId{next_id++};
      b.kind = m.kind;
      b.level = m.level == 0 ? 1 : m.level;
      b.home = home;
      b.pos = home;
      // Level 5 gives 30 + 50 = 80 points. Level 0 was raised to 1 above, so 40 is the least.
      b.max_hp = 30u + 10u * b.level;
      b.hp = b.max_hp;
      c.monsters.push_back(std::move(b));
    }
  }
}

}  // namespace

SessionConfig session_config(const world::World& w, const ServerOptions& options) {
  SessionConfig c;
  c.compat = protocol::compatibility_value(w.fingerprint, catalog::catalog_fingerprint(), protocol::PROTOCOL_VERSION);
  c.tick_seconds = static_cast<double>(options.tick_ms) / 1000.0;
  std::uint64_t npc_id = FIRST_NPC_ID;
  std::uint64_t monster_id = FIRST_MONSTER_ID;
  for (const world::Region& r : w.regions) {
    c.regions.emplace_back(r.id.x, r.id.z, protocol::RegionState::Open);
    RegionRule rule{r.id.x, r.id.z, std::nullopt, r.name, std::nullopt};
    // The order stays empty for a region that opens by another rule.
    if (const auto* by = std::get_if<world::ByOnline>(&r.open)) rule.order = by->order;
    if (r.town) {
      rule.safe = std::make_pair(r.town->walls.min, r.town->walls.max);
      add_townsfolk(c, *r.town, npc_id);
    }
    c.rules.push_back(std::move(rule));
    for (const world::Spot& spot : r.spots) add_monsters(c, w, spot, monster_id);
  }
  // Heroes enter in the middle of the first town, else of the first region,
  // and come back at the town's shrine.
  const world::Region* home = nullptr;
  for (const world::Region& r : w.regions) {
    if (r.role == world::RegionRole::Town) {
      home = &r;
      break;
    }
  }
  if (home == nullptr && !w.regions.empty()) home = &w.regions.front();
  if (home != nullptr) {
    c.home_region = home->name;
    const P2 corner = world::region_origin(home->id);
    c.spawn = protocol::P2{corner.x + world::REGION_SIZE_M * 0.5f, corner.z + world::REGION_SIZE_M * 0.5f};
    // The role and the layout are separate data, and the fallback region may have no town, so the
    // shrine can be missing; heroes then come back where they entered.
    c.shrine = home->town ? home->town->shrine : c.spawn;
  }
  c.heroes = options.heroes;
  c.shop = options.shop;
  return c;
}

}  // namespace tw::test_server
