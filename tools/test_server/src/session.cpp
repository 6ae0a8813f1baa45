#include "tw/test_server/session.hpp"

#include <algorithm>
#include <cctype>
#include <type_traits>

#include "tw/protocol/names.hpp"
#include "tw/protocol/version.hpp"
#include "tw/test_server/server_options.hpp"

namespace tw::test_server {

namespace s2c = protocol::s2c;
namespace c2s = protocol::c2s;
using protocol::S2C;

namespace {

constexpr std::uint32_t HERO_HP = 120;
constexpr std::uint32_t HERO_MP = 40;

std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

protocol::CharSummary hero_summary(const Session& s, std::string name, protocol::Race race, protocol::Class cls) {
  return protocol::CharSummary{std::move(name), race, cls, 1, s.config.home_region};
}

S2C hero_list(const Session& s) { return s2c::Characters{s.heroes}; }

S2C refused(std::string reason) { return s2c::Refused{std::move(reason)}; }

protocol::EntityInfo own_info(const Session& s) {
  const protocol::CharSummary& h = s.heroes[*s.hero];
  protocol::EntityInfo info;
  info.id = OWN_ENTITY;
  info.kind =
      protocol::entity_kind::Player{h.race.value_or(protocol::Race::Human), h.class_.value_or(protocol::Class::Knight)};
  info.name = h.name;
  info.level = h.level;
  info.size = 1.0f;
  return info;
}

protocol::SelfStats own_stats(const Session& s) {
  protocol::SelfStats st;
  st.hp = HERO_HP;
  st.max_hp = HERO_HP;
  st.mp = HERO_MP;
  st.max_mp = HERO_MP;
  st.level = 1;
  st.xp_next = 100;
  st.crowns = shop_crowns(s.shop, 50);
  st.capacity = 100;
  st.safe = true;
  st.region_name = s.config.home_region;
  st.stamina = 100.0f;
  return st;
}

protocol::EntityState own_state(const Session& s) {
  protocol::EntityState st;
  st.id = OWN_ENTITY;
  st.pos = s.pos;
  st.yaw = s.yaw;
  st.hp = HERO_HP;
  st.max_hp = HERO_HP;
  return st;
}

std::vector<S2C> login(Session& s, const c2s::Login& m) {
  if (m.protocol != protocol::PROTOCOL_VERSION) {
    return {refused("This server speaks protocol " + std::to_string(protocol::PROTOCOL_VERSION) +
                    "; the client speaks " + std::to_string(m.protocol) + ".")};
  }
  if (m.world_hash != s.config.compat) {
    return {refused("The client's world or game data differs from the server's.")};
  }
  if (m.account.empty()) return {refused("Enter an account name.")};
  s.stage = SessionStage::Characters;
  return {hero_list(s)};
}

std::vector<S2C> create_hero(Session& s, const c2s::CreateCharacter& m) {
  if (!protocol::valid_name(m.name)) {
    return {refused("A hero name has 3 to 16 letters, digits or _ and begins with a letter.")};
  }
  const std::string key = ascii_lower(m.name);
  const bool taken = std::any_of(s.heroes.begin(), s.heroes.end(),
                                 [&](const protocol::CharSummary& h) { return ascii_lower(h.name) == key; });
  if (taken) return {refused("That name is taken.")};
  if (s.heroes.size() >= MAX_HEROES) return {refused("An account holds seven heroes at most.")};
  s.heroes.push_back(hero_summary(s, m.name, m.race, m.class_));
  return {hero_list(s)};
}

// The client sends the name as the player typed it; heroes are matched
// without regard to the case of ASCII letters, as names are kept unique.
std::vector<protocol::CharSummary>::iterator find_hero(Session& s, std::string_view name) {
  const std::string key = ascii_lower(name);
  return std::find_if(s.heroes.begin(), s.heroes.end(),
                      [&](const protocol::CharSummary& h) { return ascii_lower(h.name) == key; });
}

std::vector<S2C> enter_world(Session& s, const c2s::EnterWorld& m) {
  const auto it = find_hero(s, m.name);
  if (it == s.heroes.end()) return {refused("No such hero.")};
  s.hero = static_cast<std::size_t>(it - s.heroes.begin());
  s.stage = SessionStage::World;
  s.pos = s.config.spawn;
  s.yaw = 0.0f;
  std::vector<S2C> out;
  out.emplace_back(s2c::Welcome{OWN_ENTITY, s.tick, own_info(s), s.pos, false});
  out.emplace_back(s2c::Enter{own_info(s)});
  out.emplace_back(s2c::Me{own_stats(s)});
  if (s.shop.on) {
    for (S2C& message : shop_enter(s.shop, s.config.spawn)) out.push_back(std::move(message));
  } else {
    protocol::ItemView potion{1, "healing_potion", 3, protocol::Quality::Basic, 0, 1000};
    out.emplace_back(s2c::Inventory{{potion}, {}, {}});
  }
  out.emplace_back(s2c::World{s.config.regions, 1});
  return out;
}

}  // namespace

Session make_session(SessionConfig config) {
  Session s;
  s.config = std::move(config);
  s.shop.on = s.config.shop;
  for (const std::string& name : s.config.heroes) {
    s.heroes.push_back(hero_summary(s, name, protocol::Race::Human, protocol::Class::Knight));
  }
  return s;
}

std::vector<S2C> session_receive(Session& s, const protocol::C2S& message) {
  if (s.stage == SessionStage::World) {
    if (std::optional<std::vector<S2C>> answer = shop_receive(s.shop, message)) {
      // A purchase changes the crowns the hero's stats show.
      if (std::holds_alternative<c2s::Buy>(message)) answer->emplace_back(s2c::Me{own_stats(s)});
      return std::move(*answer);
    }
  }
  return std::visit(
      [&s](const auto& m) -> std::vector<S2C> {
        using M = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<M, c2s::Ping>) {
          return {s2c::Pong{m.client_time, s.tick}};
        } else if constexpr (std::is_same_v<M, c2s::Login>) {
          if (s.stage != SessionStage::AwaitLogin) return {refused("Already logged in.")};
          return login(s, m);
        } else if constexpr (std::is_same_v<M, c2s::CreateCharacter>) {
          if (s.stage != SessionStage::Characters) return {refused("Not on the hero list.")};
          return create_hero(s, m);
        } else if constexpr (std::is_same_v<M, c2s::EnterWorld>) {
          if (s.stage != SessionStage::Characters) return {refused("Not on the hero list.")};
          return enter_world(s, m);
        } else if constexpr (std::is_same_v<M, c2s::Move>) {
          if (s.stage == SessionStage::World) {
            s.pos = m.pos;
            s.yaw = m.yaw;
          }
          return {};
        } else if constexpr (std::is_same_v<M, c2s::Logout>) {
          if (s.stage != SessionStage::World) return {};
          s.stage = SessionStage::Characters;
          s.hero.reset();
          return {hero_list(s)};
        } else {
          if (s.stage == SessionStage::AwaitLogin) return {refused("Log in first.")};
          return {};  // the script has no answer for the rest
        }
      },
      message);
}

std::vector<S2C> session_tick(Session& s) {
  s.tick += 1;
  if (s.stage != SessionStage::World) return {};
  s2c::Snapshot snap{s.tick, {own_state(s)}};
  if (std::optional<protocol::EntityState> grocer = grocer_state(s.shop, s.config.spawn)) snap.states.push_back(*grocer);
  return {std::move(snap)};
}

}  // namespace tw::test_server
