#pragma once
// The pieces of the session script, one file each: the hero's records, the
// developer commands, the hero's own actions, the townspeople, and the clock
// of the world.
#include <string_view>
#include <vector>

#include "tw/test_server/session.hpp"

namespace tw::test_server::detail {

using protocol::S2C;

// hero_records.cpp
protocol::EntityInfo own_info(const Session& s);
protocol::SelfStats own_stats(const Session& s);
protocol::EntityState own_state(const Session& s);
S2C inventory_message(const Session& s);
// The hero's statistics and, when they changed too, the backpack.
std::vector<S2C> stats_and_pack(Session& s);
// The region under the point, when the script knows it.
const RegionRule* region_rule_at(const Session& s, protocol::P2 p);
std::uint32_t carried_weight(const Session& s);
std::uint32_t carry_capacity(const Session& s);
// Sets the level and the hit and mana points that go with it.
void set_level(Session& s, std::uint8_t level);
// Puts `count` of the item into the backpack: one stack, or one piece per
// item that does not stack. False when the catalog has no such item.
bool give_item(Session& s, std::string_view def, std::uint32_t count);

// dev_commands.cpp
std::vector<S2C> run_dev_command(Session& s, std::string_view command);

// hero_actions.cpp: the answers to the hero's own requests.
std::vector<S2C> equip(Session& s, protocol::ItemId item);
std::vector<S2C> unequip(Session& s, protocol::Slot slot);
std::vector<S2C> sit(Session& s);
std::vector<S2C> sprint(Session& s, bool on);
std::vector<S2C> jump(Session& s);
std::vector<S2C> start_escape(Session& s);
std::vector<S2C> use_skill(Session& s, const protocol::c2s::UseSkill& m);
std::vector<S2C> respawn(Session& s);
std::vector<S2C> die(Session& s);
std::vector<S2C> attack(Session& s, protocol::EntityId target);
std::vector<S2C> teleport(Session& s, protocol::P2 to);
void stop(Session& s);

// townsfolk.cpp
std::vector<S2C> talk(Session& s, protocol::EntityId npc);

// own_shop.cpp
std::vector<S2C> open_workshop(Session& s, const protocol::c2s::OpenWorkshop& m);
std::vector<S2C> open_buy_shop(Session& s, const protocol::c2s::OpenBuyShop& m);
std::vector<S2C> close_shop(Session& s);
std::vector<S2C> view_shop(Session& s, protocol::EntityId seller);

// world_clock.cpp
// The region states that the Veil rules give at the session's time.
std::vector<std::tuple<std::int16_t, std::int16_t, protocol::RegionState>> veil_states(const Session& s);
S2C world_message(const Session& s);
// Advances the world by one tick: the hero's timers, the fight, the monsters
// and the Veil; gives what the client must hear of it and the snapshot.
std::vector<S2C> advance_world(Session& s, double dt);
// The monster with that id, or null.
MonsterBody* monster_of(Session& s, protocol::EntityId id);

}  // namespace tw::test_server::detail
