// The developer commands that the scripted tours send: each changes the
// hero or the world at once and answers with what the client must see.
//   tp X Z       teleport          give DEF N   items into the backpack
//   level N      set the level     money N      set the crowns
//   scroll N     Scrolls of Escape heal         full hit and mana points
//   karma N      set the karma     die          the hero dies
//   online N     players online (the Veil follows)
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "session_parts.hpp"

namespace tw::test_server::detail {

namespace s2c = protocol::s2c;

namespace {

std::vector<std::string_view> words_of(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ') ++i;
    if (i > start) out.push_back(text.substr(start, i - start));
  }
  return out;
}

template <class N>
std::optional<N> number(std::string_view w) {
  N v{};
  const auto r = std::from_chars(w.data(), w.data() + w.size(), v);
  if (r.ec != std::errc() || r.ptr != w.data() + w.size()) return std::nullopt;
  if constexpr (std::is_floating_point_v<N>) {
    if (!std::isfinite(v)) return std::nullopt;
  }
  return v;
}

S2C say(std::string text) { return s2c::System{std::move(text)}; }

}  // namespace

std::vector<S2C> run_dev_command(Session& s, std::string_view command) {
  const auto w = words_of(command);
  const std::string_view verb = w.empty() ? std::string_view() : w[0];
  const std::size_t args = w.empty() ? 0 : w.size() - 1;
  if (verb == "tp" && args == 2) {
    const auto x = number<float>(w[1]);
    const auto z = number<float>(w[2]);
    if (x && z) return teleport(s, protocol::P2{*x, *z});
  } else if (verb == "give" && (args == 1 || args == 2)) {
    const auto n = args == 2 ? number<std::uint32_t>(w[2]) : std::optional<std::uint32_t>(1);
    if (n) {
      if (!give_item(s, w[1], *n)) return {say("No item is called " + std::string(w[1]) + ".")};
      return stats_and_pack(s);
    }
  } else if (verb == "level" && args == 1) {
    if (const auto n = number<std::uint32_t>(w[1]); n && *n >= 1 && *n <= 60) {
      set_level(s, static_cast<std::uint8_t>(*n));
      auto out = stats_and_pack(s);
      out.emplace_back(s2c::Info{own_info(s)});
      return out;
    }
  } else if (verb == "money" && args == 1) {
    if (const auto n = number<std::uint64_t>(w[1])) {
      s.life.crowns = *n;
      return stats_and_pack(s);
    }
  } else if (verb == "scroll" && args == 1) {
    if (const auto n = number<std::uint32_t>(w[1])) {
      s.life.scrolls = *n;
      return stats_and_pack(s);
    }
  } else if (verb == "heal" && args == 0) {
    if (!s.life.dead) {
      s.life.hp = s.life.max_hp;
      s.life.mp = s.life.max_mp;
    }
    return stats_and_pack(s);
  } else if (verb == "karma" && args == 1) {
    if (const auto n = number<std::uint64_t>(w[1])) {
      s.life.karma = *n;
      return stats_and_pack(s);
    }
  } else if (verb == "die" && args == 0) {
    return die(s);
  } else if (verb == "online" && args == 1) {
    if (const auto n = number<std::uint32_t>(w[1])) {
      s.online = *n;
      if (s.online >= VEIL_ONLINE) {
        if (!s.veil_lifted_at) s.veil_lifted_at = s.time;
      } else {
        s.veil_lifted_at.reset();
      }
      s.region_states = veil_states(s);
      return {world_message(s)};
    }
  }
  return {say("Unknown developer command: " + std::string(command))};
}

}  // namespace tw::test_server::detail
