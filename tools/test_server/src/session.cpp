/*
 * Scripts the server's side of one client's session: messages go in, replies come out, and no
 * socket is touched here. The stage runs from AwaitLogin to Characters to World, and Logout leads
 * back to Characters. session_receive checks the stage and hands world messages first to the shop
 * script and then to in_world, while session_tick moves the clock and the world. Both work on the
 * Session that make_session has filled.
 */
#include "tw/test_server/session.hpp"

#include <algorithm>
#include <cctype>
#include <type_traits>

#include "session_parts.hpp"
#include "tw/protocol/names.hpp"
#include "tw/protocol/version.hpp"
#include "tw/test_server/server_options.hpp"

namespace tw::test_server {

namespace s2c = protocol::s2c;
namespace c2s = protocol::c2s;
using protocol::S2C;
using namespace detail;

namespace {

std::string ascii_lower(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes above 127 have where char is signed.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Level and region are fixed here, so heroes named in the options and heroes created by the client
// start alike.
protocol::CharSummary hero_summary(const Session& s, std::string name, protocol::Race race, protocol::Class cls) {
  return protocol::CharSummary{std::move(name), race, cls, 1, s.config.home_region};
}

S2C hero_list(const Session& s) { return s2c::Characters{s.heroes}; }

S2C refused(std::string reason) { return s2c::Refused{std::move(reason)}; }

// The first failed check gives the answer. A refusal leaves the stage at AwaitLogin, so the client
// may try again on the same connection.
std::vector<S2C> login(Session& s, const c2s::Login& m) {
  if (m.protocol != protocol::PROTOCOL_VERSION) {
    return {refused("This server speaks protocol " + std::to_string(protocol::PROTOCOL_VERSION) +
                    "; the client speaks " + std::to_string(m.protocol) + ".")};
  }
  // The expected value is computed from the world, the catalog and the protocol version together.
  // The version is tested separately above so that its mismatch gets a message of its own.
  if (m.world_hash != s.config.compat) {
    return {refused("The client's world or game data differs from the server's.")};
  }
  if (m.account.empty()) return {refused("Enter an account name.")};
  s.stage = SessionStage::Characters;
  return {hero_list(s)};
}

// The form of the name is checked first, then whether it is taken, then the room in the list; a
// taken name is therefore reported as such even when the list is full. Success sends the whole
// list again, not just the new hero.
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

// Starts the hero afresh on each entry: position, life and backpack are set anew, while the
// monsters and the session's clock are left as they are.
std::vector<S2C> enter_world(Session& s, const c2s::EnterWorld& m) {
  const auto it = find_hero(s, m.name);
  if (it == s.heroes.end()) return {refused("No such hero.")};
  // An index into heroes, which chat uses to find the speaker's name; Logout clears it.
  s.hero = static_cast<std::size_t>(it - s.heroes.begin());
  s.stage = SessionStage::World;
  s.pos = s.config.spawn;
  s.yaw = 0.0f;
  s.life = HeroLife{};
  s.pack = Backpack{};
  // Has to come after the backpack is replaced, or the potions would be lost with the old one.
  give_item(s, "healing_potion", 3);
  // A stored level of 0 enters the world as level 1.
  set_level(s, it->level == 0 ? 1 : it->level);
  s.dropped_pack.reset();
  s.in_view.clear();
  std::vector<S2C> out;
  out.emplace_back(s2c::Welcome{OWN_ENTITY, s.tick, own_info(s), s.pos, false});
  out.emplace_back(s2c::Enter{own_info(s)});
  s.stats_sent = own_stats(s);
  out.emplace_back(s2c::Me{s.stats_sent});
  // One inventory goes out either way: the shop script's own item list when it is on, otherwise
  // the backpack. Sending the backpack with the shop on would show items that the shop's Equip and
  // Unequip do not know.
  if (s.shop.on) {
    for (S2C& message : shop_enter(s.shop, s.config.spawn)) out.push_back(std::move(message));
  } else {
    out.emplace_back(inventory_message(s));
  }
  out.emplace_back(world_message(s));
  return out;
}

// The session has one client, so the line goes back to the speaker on the same channel, signed
// with the hero's name.
std::vector<S2C> chat(Session& s, const c2s::Chat& m) {
  const std::string from = s.hero ? s.heroes[*s.hero].name : std::string();
  return {s2c::Chat{m.channel, from, m.text}};
}

// The world-side answers; the hero must be in the world for any of them.
std::vector<S2C> in_world(Session& s, const protocol::C2S& message) {
  // The branch is chosen at compile time for each message type. A type without a branch falls to
  // the last else, so a newly added message is silently ignored until it gets one here.
  return std::visit(
      [&s](const auto& m) -> std::vector<S2C> {
        using M = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<M, c2s::Move>) {
          s.pos = m.pos;
          s.yaw = m.yaw;
          s.life.moving = m.moving;
          s.life.last_seq = m.seq;
          // Walking ends sitting, while a Move that only turns the hero leaves him seated.
          if (m.moving) s.life.sitting = false;
          return {};
        } else if constexpr (std::is_same_v<M, c2s::Logout>) {
          // The account stays logged in and can pick a hero again; the remaining hero state waits
          // for enter_world to reset it.
          s.stage = SessionStage::Characters;
          s.hero.reset();
          return {hero_list(s)};
        } else if constexpr (std::is_same_v<M, c2s::Dev>) {
          return run_dev_command(s, m.command);
        } else if constexpr (std::is_same_v<M, c2s::SetTarget>) {
          s.life.target = m.target;
          return {};
        } else if constexpr (std::is_same_v<M, c2s::Attack>) {
          return attack(s, m.target);
        } else if constexpr (std::is_same_v<M, c2s::Stop>) {
          stop(s);
          return {};
        } else if constexpr (std::is_same_v<M, c2s::Equip>) {
          return equip(s, m.item);
        } else if constexpr (std::is_same_v<M, c2s::Unequip>) {
          return unequip(s, m.slot);
        } else if constexpr (std::is_same_v<M, c2s::Sit>) {
          return sit(s);
        } else if constexpr (std::is_same_v<M, c2s::Sprint>) {
          return sprint(s, m.on);
        } else if constexpr (std::is_same_v<M, c2s::Jump>) {
          return jump(s);
        } else if constexpr (std::is_same_v<M, c2s::StartEscape>) {
          return start_escape(s);
        } else if constexpr (std::is_same_v<M, c2s::UseSkill>) {
          return use_skill(s, m);
        } else if constexpr (std::is_same_v<M, c2s::Respawn>) {
          return respawn(s);
        } else if constexpr (std::is_same_v<M, c2s::Talk>) {
          return talk(s, m.npc);
        } else if constexpr (std::is_same_v<M, c2s::Chat>) {
          return chat(s, m);
        } else if constexpr (std::is_same_v<M, c2s::OpenWorkshop>) {
          return open_workshop(s, m);
        } else if constexpr (std::is_same_v<M, c2s::OpenBuyShop>) {
          return open_buy_shop(s, m);
        } else if constexpr (std::is_same_v<M, c2s::CloseShop>) {
          return close_shop(s);
        } else if constexpr (std::is_same_v<M, c2s::ViewShop>) {
          return view_shop(s, m.seller);
        } else {
          return {};  // the script has no answer for the rest
        }
      },
      message);
}

}  // namespace

// The config must be in place first: hero_summary reads the home region from it, and the shop
// switch, the hero names and the monsters are taken from it too.
Session make_session(SessionConfig config) {
  Session s;
  s.config = std::move(config);
  s.shop.on = s.config.shop;
  for (const std::string& name : s.config.heroes) {
    s.heroes.push_back(hero_summary(s, name, protocol::Race::Human, protocol::Class::Knight));
  }
  // A copy, so the config keeps the monsters as they were at the start while the session's own
  // list can change.
  s.monsters = s.config.monsters;
  s.region_states = veil_states(s);
  return s;
}

// The order of the tests is the rule. Ping is answered at any stage, Login only before login, and
// everything else is refused until then. Creating or entering a hero is refused away from the hero
// list, but a world message sent from the hero list gets an empty answer, so a Move still under
// way after a Logout causes no complaint.
std::vector<S2C> session_receive(Session& s, const protocol::C2S& message) {
  if (const auto* ping = std::get_if<c2s::Ping>(&message)) return {s2c::Pong{ping->client_time, s.tick}};
  if (const auto* m = std::get_if<c2s::Login>(&message)) {
    if (s.stage != SessionStage::AwaitLogin) return {refused("Already logged in.")};
    return login(s, *m);
  }
  if (s.stage == SessionStage::AwaitLogin) return {refused("Log in first.")};
  if (const auto* m = std::get_if<c2s::CreateCharacter>(&message)) {
    if (s.stage != SessionStage::Characters) return {refused("Not on the hero list.")};
    return create_hero(s, *m);
  }
  if (const auto* m = std::get_if<c2s::EnterWorld>(&message)) {
    if (s.stage != SessionStage::Characters) return {refused("Not on the hero list.")};
    return enter_world(s, *m);
  }
  if (s.stage != SessionStage::World) return {};
  // The shop script goes first, because while it is on its Equip, Unequip and Talk stand in for
  // those of in_world. No value means that it leaves the message to in_world; an empty list is
  // already an answer.
  if (std::optional<std::vector<S2C>> answer = shop_receive(s.shop, message)) {
    // A purchase changes the crowns the hero's stats show.
    if (std::holds_alternative<c2s::Buy>(message)) answer->emplace_back(s2c::Me{own_stats(s)});
    return std::move(*answer);
  }
  return in_world(s, message);
}

// Tick and time advance at every stage, also on the hero list, but the world moves only while a
// hero is in it. With a tick of 0.05 seconds, 20 calls add one second.
std::vector<S2C> session_tick(Session& s) {
  s.tick += 1;
  s.time += s.config.tick_seconds;
  if (s.stage != SessionStage::World) return {};
  std::vector<S2C> out = advance_world(s, s.config.tick_seconds);
  // The shop's grocer is kept by the shop script, so his state is added to the finished snapshots
  // here; with the shop off there is none to add.
  if (std::optional<protocol::EntityState> grocer = grocer_state(s.shop, s.config.spawn)) {
    for (S2C& message : out) {
      if (auto* snap = std::get_if<s2c::Snapshot>(&message)) snap->states.push_back(*grocer);
    }
  }
  return out;
}

}  // namespace tw::test_server
