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

struct SessionConfig {
  std::uint64_t compat = 0;  // the compatibility value a login must carry
  std::vector<std::tuple<std::int16_t, std::int16_t, protocol::RegionState>> regions;
  std::string home_region;  // region name shown in the hero list
  protocol::P2 spawn;       // where heroes enter the world
  std::vector<std::string> heroes;
  bool shop = false;  // a stocked backpack and a grocer beside the spawn
};

enum class SessionStage : std::uint8_t { AwaitLogin, Characters, World };

inline constexpr protocol::EntityId OWN_ENTITY{1};

struct Session {
  SessionConfig config;
  SessionStage stage = SessionStage::AwaitLogin;
  std::vector<protocol::CharSummary> heroes;
  std::optional<std::size_t> hero;  // the hero in the world
  protocol::P2 pos;
  float yaw = 0.0f;
  std::uint64_t tick = 0;
  ShopScript shop;
};

Session make_session(SessionConfig config);

// The answers to one client message, in sending order.
std::vector<protocol::S2C> session_receive(Session& session, const protocol::C2S& message);

// One server tick: the tick counter advances; in the world a snapshot.
std::vector<protocol::S2C> session_tick(Session& session);

}  // namespace tw::test_server
