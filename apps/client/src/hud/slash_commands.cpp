// Submitted chat lines: channel prefixes, whispers and the slash commands.
#include "tw/client/hud/slash_commands.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "tw/catalog/item.hpp"
#include "tw/catalog/recipe.hpp"
#include "tw/client/actors/sound.hpp"
#include "tw/client/core/ignore_list.hpp"
#include "tw/common/saturate.hpp"

namespace tw::client::hud {
namespace {

namespace c2s = protocol::c2s;

constexpr std::string_view SPACES = " \t\n\r\f\v";

// The result is a view into s and must not outlive the text behind it. Text made only of spaces
// gives an empty view.
std::string_view trim(std::string_view s) {
  const std::size_t first = s.find_first_not_of(SPACES);
  if (first == std::string_view::npos) return {};
  const std::size_t last = s.find_last_not_of(SPACES);
  return s.substr(first, last - first + 1);
}

bool has_non_space(std::string_view s) { return s.find_first_not_of(SPACES) != std::string_view::npos; }

// Runs of spaces count as one break, so "  a   b " gives "a" and "b" and never an empty word. The
// words are views into s.
std::vector<std::string_view> split_words(std::string_view s) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (true) {
    at = s.find_first_not_of(SPACES, at);
    if (at == std::string_view::npos) break;
    std::size_t end = s.find_first_of(SPACES, at);
    if (end == std::string_view::npos) end = s.size();
    words.push_back(s.substr(at, end - at));
    at = end;
  }
  return words;
}

// Changes A to Z only and leaves other bytes alone, so UTF-8 names keep their length and do not
// depend on the locale.
std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return out;
}

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && lower(a) == lower(b);
}

C2S chat(ChatChannel channel, std::optional<std::string> to, std::string_view text) {
  return c2s::Chat{channel, std::move(to), std::string(text)};
}

// The first space ends the name: "Bob hi there" goes to "Bob" with the text "hi there". A name
// alone sends an empty text.
C2S whisper(std::string_view rest) {
  const std::size_t space = rest.find(' ');
  if (space == std::string_view::npos) return chat(ChatChannel::Whisper, std::string(rest), "");
  return chat(ChatChannel::Whisper, std::string(rest.substr(0, space)), rest.substr(space + 1));
}

// The volume of "/sfx NUMBER": the number without its trailing percent signs, 0 to 100.
std::optional<float> parse_volume(std::string_view arg) {
  while (!arg.empty() && arg.back() == '%') arg.remove_suffix(1);
  // std::from_chars does not accept a leading plus, so it is taken off by hand.
  if (!arg.empty() && arg.front() == '+') arg.remove_prefix(1);
  if (arg.empty()) return std::nullopt;
  float value = 0.0f;
  const auto [end, error] = std::from_chars(arg.data(), arg.data() + arg.size(), value);
  // The whole text must be consumed; "50x" parses as 50 but stops early and is refused.
  if (error != std::errc{} || end != arg.data() + arg.size()) return std::nullopt;
  // NaN needs its own test, because from_chars can read "nan" and both range comparisons are false
  // for it.
  if (std::isnan(value) || value < 0.0f || value > 100.0f) return std::nullopt;
  return value;
}

// Without an argument this only reports the current state. "on" and "off" keep the stored volume,
// while a number sets it and also unmutes. Each change is saved before the report.
void sfx_command(GameState& gs, std::string_view arg) {
  AudioSettings& audio = gs.audio;
  if (arg == "off" || arg == "on") {
    audio.sfx_muted = arg == "off";
    save_audio_settings(audio);
  } else if (!arg.empty()) {
    const std::optional<float> value = parse_volume(arg);
    if (!value) {
      // A bad number returns before anything is changed or saved.
      push_system_line(gs, "Usage: /sfx [on | off | 0-100]");
      return;
    }
    // The setting runs from 0 to 1, so "35%" is stored as 0.35 and shown again as 35%.
    audio.sfx_volume = std::clamp(*value / 100.0f, 0.0f, 1.0f);
    audio.sfx_muted = false;
    save_audio_settings(audio);
  }
  push_system_text(gs, fmt::format("Sound effects {} at {:.0f}% (/sfx on, off or 0-100).",
                                   audio.sfx_muted ? "off" : "on", audio.sfx_volume * 100.0f));
}

// Without a name this lists the ignored players. With one it adds the name to the local list, then
// queues the block message, any answer to a friend request from that player, and the end of an
// existing friendship.
void ignore_command(GameState& gs, std::string_view name, std::vector<C2S>& out) {
  if (name.empty()) {
    if (gs.ignore.names.empty()) {
      push_system_line(gs,
                       "You ignore nobody. /ignore NAME blocks a player both ways and hides their chat; the list "
                       "stays with your character.");
    } else {
      std::string list;
      for (const std::string& n : gs.ignore.names) list += (list.empty() ? "" : ", ") + n;
      push_system_text(gs, fmt::format("You ignore: {}.", list));
    }
    return;
  }
  // A refused name ends here, so no block message goes out for it.
  if (!ignore_add(gs.ignore, name)) {
    push_system_line(gs, "No such player name.");
    return;
  }
  push_system_text(gs, fmt::format("You ignore {}: no whispers, invitations, friend or trade requests between you, "
                                   "either way, and their chat is hidden. The list stays with your character.",
                                   name));
  out.emplace_back(c2s::Dev{fmt::format("block {}", name)});
  if (std::optional<C2S> answer = take_friend_request(gs, name)) out.push_back(std::move(*answer));
  // Friends are compared without regard to ASCII case, so "bob" also ends the friendship with
  // "Bob".
  const std::string key = lower(name);
  const bool is_friend = std::any_of(gs.friend_list.begin(), gs.friend_list.end(),
                                     [&](const protocol::FriendView& f) { return lower(f.name) == key; });
  if (is_friend) out.emplace_back(c2s::FriendRemove{std::string(name)});
}

void unignore_command(GameState& gs, std::string_view name, std::vector<C2S>& out) {
  // The unblock message is sent only if the name was really taken off the list.
  if (!name.empty() && ignore_remove(gs.ignore, name)) {
    push_system_text(gs, fmt::format("You no longer ignore {}.", name));
    out.emplace_back(c2s::Dev{fmt::format("unblock {}", name)});
  } else {
    push_system_text(gs, fmt::format("You do not ignore {}.", name));
  }
}

void friends_command(GameState& gs) {
  std::string list;
  for (const protocol::FriendView& f : gs.friend_list) {
    // online holds the level and region read below, so friends without it must be skipped first.
    if (!f.online) continue;
    if (!list.empty()) list += ", ";
    list += fmt::format("{} (Lv {}, {})", f.name, f.online->level, f.online->region);
  }
  if (list.empty()) {
    push_system_line(gs, "No friends online.");
  } else {
    push_system_text(gs, fmt::format("Friends online: {}.", list));
  }
}

// Accepts the exact id or the name in any ASCII case. The first match in catalogue order wins, and
// null means that there is none.
const catalog::ItemDef* find_item(std::string_view text) {
  for (const catalog::ItemDef& def : catalog::all_items()) {
    if (def.id == text || equal_ignoring_ascii_case(def.name, text)) return &def;
  }
  return nullptr;
}

// The buy lines of "/buyshop", or none when any piece is malformed or there are none.
std::optional<std::vector<std::tuple<std::string, std::uint32_t, std::uint32_t>>> parse_buy_lines(
    std::string_view arg) {
  std::vector<std::tuple<std::string, std::uint32_t, std::uint32_t>> lines;
  std::size_t at = 0;
  // at may equal the size, which gives an empty last piece. After the final piece at is size + 1
  // and the loop ends.
  while (at <= arg.size()) {
    std::size_t comma = arg.find(',', at);
    if (comma == std::string_view::npos) comma = arg.size();
    const std::string_view piece = trim(arg.substr(at, comma - at));
    at = comma + 1;
    // Empty pieces are skipped, so a trailing or doubled comma does no harm.
    if (piece.empty()) continue;
    const std::vector<std::string_view> words = split_words(piece);
    // Count and price are taken from the end, and with fewer than two words the index words.size()
    // - 2 would wrap around.
    if (words.size() < 2) return std::nullopt;
    std::string item;
    // All words but the last two form the item name: "Iron Ore 20 15" gives "Iron Ore", count 20
    // and price 15.
    for (std::size_t i = 0; i + 2 < words.size(); ++i) item += (i == 0 ? "" : " ") + std::string(words[i]);
    const catalog::ItemDef* def = find_item(item);
    const auto count = parse_u32(words[words.size() - 2]);
    const auto price = parse_u32(words.back());
    // One bad piece refuses the whole command, so a shop never opens with part of the lines typed.
    if (def == nullptr || !count || !price) return std::nullopt;
    lines.emplace_back(def->id, *count, *price);
  }
  if (lines.empty()) return std::nullopt;
  return lines;
}

void buyshop_command(GameState& gs, std::string_view arg, std::vector<C2S>& out) {
  auto lines = parse_buy_lines(arg);
  if (!lines) {
    push_system_line(gs, "Usage: /buyshop Iron Ore 20 15, Coal 10 5 (item, count, price each; on a town square)");
    return;
  }
  out.emplace_back(c2s::OpenBuyShop{has_non_space(gs.shop_title) ? gs.shop_title : std::string(), std::move(*lines)});
}

// The recipes a workshop offers when the player names none: the eight of the
// highest level the hero can make.
std::vector<std::string> default_workshop_recipes(const GameState& gs) {
  // The craft level is floor(sqrt(crafts / 5)) + 1: 0 crafts give level 1, and 45 give sqrt(9) + 1
  // = 4.
  const float root = std::floor(std::sqrt(static_cast<float>(gs.own_stats.crafts) / 5.0f));
  // The 1 is added in 64 bits, so a root saturated at the 32-bit maximum does not wrap to 0.
  const std::uint64_t craft_level = tw::saturating_cast<std::uint32_t>(root) + std::uint64_t{1};
  std::vector<const catalog::RecipeDef*> usable;
  for (const catalog::RecipeDef& r : catalog::all_recipes()) {
    if (r.level > craft_level) continue;
    const bool known = std::find(gs.known_recipes.begin(), gs.known_recipes.end(), r.id) != gs.known_recipes.end();
    // Recipes learned from an item must be among the known ones; the others need only the level.
    if (!r.learned_from_item || known) usable.push_back(&r);
  }
  // The stable sort keeps catalogue order among equal levels. It has to come before the cut to
  // eight, which would otherwise drop higher recipes.
  std::stable_sort(usable.begin(), usable.end(), [](const auto* a, const auto* b) { return a->level > b->level; });
  if (usable.size() > 8) usable.resize(8);
  std::vector<std::string> ids;
  for (const auto* r : usable) ids.push_back(r->id);
  return ids;
}

void workshop_command(GameState& gs, std::string_view arg, std::vector<C2S>& out) {
  const std::vector<std::string_view> words = split_words(arg);
  // The emptiness test guards words[0]; a missing fee and an unreadable one both lead to the usage
  // line.
  const std::optional<std::uint32_t> fee = words.empty() ? std::nullopt : parse_u32(words[0]);
  if (!fee) {
    push_system_line(gs, "Usage: /workshop FEE [recipe ...] (on a town square)");
    return;
  }
  std::vector<std::string> recipes;
  for (std::size_t i = 1; i < words.size(); ++i) recipes.emplace_back(words[i]);
  if (recipes.empty()) recipes = default_workshop_recipes(gs);
  std::vector<std::pair<std::string, std::uint32_t>> lines;
  // The one fee applies to every recipe, whether typed or chosen by default.
  for (std::string& r : recipes) lines.emplace_back(std::move(r), *fee);
  out.emplace_back(
      c2s::OpenWorkshop{has_non_space(gs.shop_title) ? gs.shop_title : std::string("Crafting for a fee"), lines});
}

}  // namespace

// Compares squared distances on the ground plane, leaving out height; no square root is needed to
// find the smallest. Empty when no crier is among the known entities.
std::optional<EntityId> nearest_crier(const GameState& gs) {
  std::optional<EntityId> best;
  float best_d2 = 0.0f;
  for (const auto& [id, entry] : gs.entities) {
    const auto* npc = std::get_if<protocol::entity_kind::Npc>(&entry.info.kind);
    if (npc == nullptr || npc->role != protocol::NpcRole::Crier) continue;
    const float dx = entry.state.pos.x - gs.own_pos.x;
    const float dz = entry.state.pos.z - gs.own_pos.z;
    const float d2 = dx * dx + dz * dz;
    // The first crier is taken whatever its distance, as best_d2 means nothing before that. On a
    // tie the earlier one stays.
    if (!best || d2 < best_d2) {
      best = id;
      best_d2 = d2;
    }
  }
  return best;
}

// Takes the command without its slash. Local effects and chat notices happen at once on gs, while
// messages for the server are returned in the order they are to be sent; a purely local command
// returns none.
std::vector<C2S> run_slash_command(GameState& gs, std::string_view command) {
  const std::size_t space = command.find(' ');
  // Without a space, npos as the length takes the whole command as the word.
  const std::string_view word = command.substr(0, space);
  const std::string_view arg = space == std::string_view::npos ? std::string_view{} : trim(command.substr(space + 1));
  std::vector<C2S> out;
  if (word == "sit") {
    out.emplace_back(c2s::Sit{});
  } else if (word == "sfx") {
    sfx_command(gs, arg);
  } else if (word == "leave") {
    out.emplace_back(c2s::PartyLeave{});
  } else if (word == "board") {
    if (const std::optional<EntityId> crier = nearest_crier(gs)) {
      out.emplace_back(c2s::BoardSearch{*crier, std::string(arg)});
    } else {
      push_system_line(gs,
                       "The crier's notice board is not in sight: Crier Edda stands on the west side of the town "
                       "square.");
    }
  } else if (word == "invite") {
    out.emplace_back(c2s::PartyInvite{std::string(arg)});
  } else if (word == "logout") {
    out.emplace_back(c2s::Logout{});
  } else if (word == "escape") {
    out.emplace_back(c2s::StartEscape{});
  } else if (word == "ignore") {
    ignore_command(gs, arg, out);
  } else if (word == "friend") {
    if (arg.empty()) {
      push_system_line(gs, "Usage: /friend NAME (they must be online)");
    } else if (ignore_contains(gs.ignore, arg)) {
      // An ignored player must be taken off the list first, because ignoring also rules out friend
      // requests.
      push_system_text(gs, fmt::format("Unignore {} first.", arg));
    } else {
      out.emplace_back(c2s::FriendRequest{std::string(arg)});
    }
  } else if (word == "friends") {
    friends_command(gs);
  } else if (word == "buyshop") {
    buyshop_command(gs, arg, out);
  } else if (word == "workshop") {
    workshop_command(gs, arg, out);
  } else if (word == "unfriend") {
    if (arg.empty()) {
      push_system_line(gs, "Usage: /unfriend NAME");
    } else {
      out.emplace_back(c2s::FriendRemove{std::string(arg)});
    }
  } else if (word == "unignore") {
    unignore_command(gs, arg, out);
  } else if (word == "closeshop" || word == "closeworkshop") {
    out.emplace_back(c2s::CloseShop{});
  } else if (word == "shoptitle") {
    gs.shop_title = take_chars(arg, 32);
    push_system_text(gs, fmt::format("Shop title: {}", gs.shop_title));
  } else {
    // An unknown word is not an error here: the whole command, word and argument, is passed on as
    // a Dev message.
    out.emplace_back(c2s::Dev{std::string(command)});
  }
  return out;
}

// The first character picks the channel, and lines without a known prefix are said aloud in full.
// Blank input sends nothing.
std::vector<C2S> submit_line(GameState& gs, std::string_view raw) {
  const std::string_view line = trim(raw);
  if (line.empty()) return {};
  // The line is not empty here, so substr(1) is valid even for a lone prefix. The rest is not
  // trimmed again: "! hi" shouts " hi".
  const std::string_view rest = line.substr(1);
  switch (line.front()) {
    case '!':
      return {chat(ChatChannel::Shout, std::nullopt, rest)};
    case '#':
      return {chat(ChatChannel::Party, std::nullopt, rest)};
    case '+':
      return {chat(ChatChannel::Trade, std::nullopt, rest)};
    case '"':
      return {whisper(rest)};
    case '/':
      return run_slash_command(gs, rest);
    default:
      return {chat(ChatChannel::Say, std::nullopt, line)};
  }
}

}  // namespace tw::client::hud
