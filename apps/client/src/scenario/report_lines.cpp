/*
 * Turns game state into the text of the lines that scripted runs print. The functions read the
 * state and return strings, leaving the printing to their callers; report_move also clears the
 * start it is given. Values that may be absent are written as Some(...) or None.
 */
#include "tw/client/scenario/report_lines.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "tw/catalog/enums.hpp"
#include "tw/client/scenario/scenario_lookups.hpp"

namespace tw::client {

namespace {

constexpr double COMBAT_WINDOW_S = 10.0;

std::string yes_no(bool b) { return b ? "true" : "false"; }

std::uint16_t own_flags(const GameState& gs) {
  const EntityEntry* own = own_entity(gs);
  // With no entity for the hero the flags read as 0, so report_hero prints false for each of them.
  return own == nullptr ? 0 : own->state.flags;
}

}  // namespace

// Adds no quotes; a caller that wants them quotes the text first, as open_window_label does.
std::string optional_debug(const std::optional<std::string>& text) {
  return text ? "Some(" + *text + ")" : std::string("None");
}

std::string own_karma_debug(const GameState& gs) {
  const EntityEntry* own = own_entity(gs);
  if (own == nullptr) return "None";
  return optional_debug(std::string(protocol::name(own->state.karma)));
}

// The end is exclusive: combat at clock 100 counts up to, but not at, 110.
bool own_in_combat(const GameState& gs) { return gs.combat_at && gs.clock < *gs.combat_at + COMBAT_WINDOW_S; }

std::string report_leave_dialog(const GameState& gs) {
  // Uses the full window text, where window_label would cut it to 12 characters.
  const std::optional<std::string> window =
      gs.open_window ? std::optional<std::string>(open_window_text(*gs.open_window)) : std::nullopt;
  return fmt::format("scenario: ui leave dialog: window {}, in town {}, in combat {}, scrolls {}, dead {}, karma {}",
                     optional_debug(window), yes_no(gs.own_stats.safe), yes_no(own_in_combat(gs)),
                     escape_scroll_count(gs), yes_no(gs.own_stats.dead), own_karma_debug(gs));
}

std::string report_inventory(std::string_view label, const GameState& gs) {
  std::string worn;
  for (const auto& [slot, item] : gs.inventory_worn) {
    // The separator goes before each entry but the first, so nothing worn gives empty brackets.
    if (!worn.empty()) worn += ", ";
    worn += fmt::format("{}={}", catalog::name(slot), item.def);
  }
  return fmt::format("scenario: inv {}: worn [{}], backpack {} rows, weight {}/{}, in town {}", label, worn,
                     gs.inventory_items.size(), gs.own_stats.load, gs.own_stats.capacity, yes_no(gs.own_stats.safe));
}

std::string report_hero(std::string_view label, const GameState& gs) {
  const EntityEntry* own = own_entity(gs);
  const std::string kind = own == nullptr ? std::string() : entity_kind_text(own->info.kind);
  const std::uint16_t f = own_flags(gs);
  // Each state is one bit of the flags: a value of 0x21 prints sitting and moving as true and the
  // others as false.
  return fmt::format("scenario: hero {}: {}, flags sitting {} asleep {} dead {} moving {}", label, kind,
                     yes_no((f & 0x20) != 0), yes_no((f & 0x10) != 0), yes_no((f & 0x02) != 0),
                     yes_no((f & 0x01) != 0));
}

std::optional<std::string> report_move(std::string_view label, std::optional<MoveStart>& start, const GameState& gs) {
  if (!start) return std::nullopt;
  const MoveStart from = *start;
  // Clearing the start makes each measured move reported once; a second call without a new start
  // gives nothing.
  start.reset();
  const float dist = ground_distance(from.pos, gs.own_pos);
  const double secs = gs.clock - from.time;
  return fmt::format("scenario: move {}: {:.2f} m in {:.2f} s = {:.2f} m/s", label, dist, secs,
                     static_cast<double>(dist) / std::max(secs, 0.001));
}

std::string window_label(const OpenWindow& window) {
  const std::string text = open_window_text(window);
  // Whole characters: the debug form may hold names in any script.
  std::size_t bytes = 0;
  for (int chars = 0; bytes < text.size() && chars < 12; ++chars) {
    const auto lead = static_cast<unsigned char>(text[bytes]);
    // The first byte of a UTF-8 character tells its length: 0x41 is one byte, 0xC3 starts two,
    // 0xE2 three, 0xF0 four.
    bytes += lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  }
  // Text that ends in the middle of a character could push the count past its end, hence the cap.
  return text.substr(0, std::min(bytes, text.size()));
}

std::string region_list_debug(const GameState& gs) {
  std::string out = "[";
  for (const auto& [x, z, st] : gs.region_states) {
    // The opening bracket is already one character, so a size above 1 means an entry has been
    // written.
    if (out.size() > 1) out += ", ";
    out += fmt::format("({}, {}, {})", x, z, protocol::name(st));
  }
  return out + "]";
}

}  // namespace tw::client
