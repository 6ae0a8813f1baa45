#pragma once
// What the test server says to its one client, as plain functions of the
// session: the answers to each client message and the snapshot of each tick.
// No sockets here, so the script can be tested on its own.
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "tw/protocol/c2s.hpp"
#include "tw/protocol/s2c.hpp"
#include "tw/test_server/shop_script.hpp"

namespace tw::test_server {

// A townsperson standing at its post; it answers Talk with its dialog.
struct NpcPost {
  protocol::EntityId id;
  protocol::NpcRole role{};
  std::string name;
  protocol::P2 pos;
  std::string caption;  // the service, shown under the name
};

// A monster of a hunting spot. It idles near its home, fights back when
// attacked and lies dead for a while when killed.
struct MonsterBody {
  protocol::EntityId id;
  std::string kind;
  std::uint8_t level = 1;
  protocol::P2 home;
  protocol::P2 pos;
  float yaw = 0.0f;
  std::uint32_t hp = 1;
  std::uint32_t max_hp = 1;
  bool dead = false;
  double revive_at = 0.0;
};

// A region as the script knows it: its name, its safe town area (min and
// max corner) and its rule for the Veil: regions without an order are always
// open; the others open one after another once enough players are online.
struct RegionRule {
  std::int16_t x = 0;
  std::int16_t z = 0;
  std::optional<std::uint32_t> order;
  std::string name;
  std::optional<std::pair<protocol::P2, protocol::P2>> safe;
};

struct SessionConfig {
  std::uint64_t compat = 0;  // the compatibility value a login must carry
  std::vector<std::tuple<std::int16_t, std::int16_t, protocol::RegionState>> regions;
  std::vector<RegionRule> rules;  // one per region; empty keeps `regions` as they are
  std::string home_region;        // region name shown in the hero list
  protocol::P2 spawn;             // where heroes enter the world
  protocol::P2 shrine;            // where the dead come back
  std::vector<std::string> heroes;
  bool shop = false;  // a stocked backpack and a grocer beside the spawn
  std::vector<NpcPost> npcs;
  std::vector<MonsterBody> monsters;
  double tick_seconds = 0.1;
};

enum class SessionStage : std::uint8_t { AwaitLogin, Characters, World };

inline constexpr protocol::EntityId OWN_ENTITY{1};
// The own hero's pack after a death.
inline constexpr protocol::EntityId PACK_ENTITY{2};

// Players online from which the Veil lifts, and the time between two
// regions opening.
inline constexpr std::uint32_t VEIL_ONLINE = 100;
inline constexpr double VEIL_STEP_SECONDS = 60.0;

// The hero in the world, as far as the script keeps it.
struct HeroLife {
  std::uint8_t level = 1;
  std::uint64_t crowns = 50;
  std::uint64_t karma = 0;
  std::uint32_t hp = 1;
  std::uint32_t max_hp = 1;
  std::uint32_t mp = 0;
  std::uint32_t max_mp = 0;
  bool dead = false;
  bool sitting = false;
  bool moving = false;
  bool sprinting = false;
  float stamina = 100.0f;
  float stamina_idle = 0.0f;
  std::uint32_t scrolls = 0;
  std::optional<float> escape_left;
  std::vector<std::pair<std::string, float>> cooldowns;
  double jump_until = 0.0;
  std::optional<protocol::EntityId> target;
  std::optional<protocol::EntityId> attacking;
  double next_swing = 0.0;
  std::uint32_t stats_rev = 0;
  std::uint32_t last_seq = 0;
};

struct Backpack {
  std::vector<protocol::ItemView> items;
  std::vector<std::pair<protocol::Slot, protocol::ItemView>> worn;
  protocol::ItemId next_id = 1;
};

// The hero's own shop while it is open: a workshop or a buying shop.
struct OwnShop {
  std::string title;
  std::vector<std::pair<std::string, std::uint32_t>> workshop;                    // recipe, fee
  std::vector<std::tuple<std::string, std::uint32_t, std::uint32_t>> buying;  // item, count, price
  bool buys = false;
};

struct Session {
  SessionConfig config;
  SessionStage stage = SessionStage::AwaitLogin;
  std::vector<protocol::CharSummary> heroes;
  std::optional<std::size_t> hero;  // the hero in the world
  protocol::P2 pos;
  float yaw = 0.0f;
  std::uint64_t tick = 0;
  ShopScript shop;
  double time = 0.0;  // seconds since the session began, by ticks
  HeroLife life;
  Backpack pack;
  std::vector<MonsterBody> monsters;
  std::optional<protocol::P2> dropped_pack;
  std::uint32_t online = 1;
  std::optional<double> veil_lifted_at;  // when enough players came online
  // Regions that the Veil has uncovered once; they fall quiet, not sealed,
  // when the players leave.
  std::vector<std::pair<std::int16_t, std::int16_t>> uncovered;
  std::vector<std::tuple<std::int16_t, std::int16_t, protocol::RegionState>> region_states;
  std::optional<OwnShop> own_shop;
  std::vector<protocol::EntityId> in_view;  // the others the client has been told of
  double next_stats_at = 0.0;
  protocol::SelfStats stats_sent;  // what the last periodic statistics said
};

// Others farther than this from the hero are not sent.
inline constexpr float VIEW_RANGE_M = 120.0f;

Session make_session(SessionConfig config);

// The answers to one client message, in sending order.
std::vector<protocol::S2C> session_receive(Session& session, const protocol::C2S& message);

// One server tick: the tick counter and the clock advance; in the world the
// hero's timers run and a snapshot of everything in the world goes out.
std::vector<protocol::S2C> session_tick(Session& session);

}  // namespace tw::test_server
