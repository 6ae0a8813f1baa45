/*
 * Turns one line of JSON into the text of an item tooltip, also as JSON. The input is read into
 * the same item view and game state that the client uses, the client's own builder makes the
 * tooltip, and the result is written out by hand in a fixed order of keys. Readers report a bad
 * value by throwing BadLine, and tooltip_dump_line turns that into an error object, so one
 * malformed line does not stop the next. No state is kept between lines.
 */
#include "tooltip_dump.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "tw/catalog/enums.hpp"
#include "tw/catalog/json_text.hpp"
#include "tw/client/game/game_state.hpp"
#include "tw/client/inventory/item_tooltip.hpp"
#include "tw/client/ui/skin/ui_images.hpp"
#include "tw/common/shortest_float.hpp"

namespace tw::tools {

namespace {

using nlohmann::json;
using client::inventory::ItemTooltip;

// A malformed line: the message names the field and the problem.
struct BadLine : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The path serves for the message alone: a missing id in the view reads "view.id: missing". The
// result refers into the object, which must outlive it.
const json& field(const json& object, std::string_view path, std::string_view key) {
  if (!object.is_object()) throw BadLine(std::string(path) + ": not an object");
  const auto it = object.find(key);
  if (it == object.end()) throw BadLine(std::string(path) + "." + std::string(key) + ": missing");
  return *it;
}

// Accepts whole numbers from 0 to max. A negative number or one with a fraction part, even 3.0, is
// refused. Callers cast the result to narrower types, so max must fit the target: an enchant of
// 256 would otherwise become 0.
std::uint64_t unsigned_in(const json& value, const std::string& where, std::uint64_t max) {
  if (!value.is_number_unsigned() && !(value.is_number_integer() && value.get<std::int64_t>() >= 0)) {
    throw BadLine(where + ": not a whole number of 0 or more");
  }
  const std::uint64_t v = value.get<std::uint64_t>();
  if (v > max) throw BadLine(where + ": above " + std::to_string(max));
  return v;
}

std::string text_in(const json& value, const std::string& where) {
  if (!value.is_string()) throw BadLine(where + ": not a text");
  return value.get<std::string>();
}

// The position in the table is the value of the enum, so the names must stand in the order of the
// enumerators, starting at 0 and without gaps. Case matters.
template <class E, std::size_t N>
E enum_in(const json& value, const std::string& where, const std::array<std::string_view, N>& names) {
  const std::string name = text_in(value, where);
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i] == name) return static_cast<E>(i);
  }
  throw BadLine(where + ": unknown name \"" + name + "\"");
}

// Fields are read in turn, and the first bad one decides the message.
protocol::ItemView read_view(const json& v) {
  protocol::ItemView view;
  view.id = unsigned_in(field(v, "view", "id"), "view.id", std::numeric_limits<std::uint32_t>::max());
  view.def = text_in(field(v, "view", "def"), "view.def");
  view.count = static_cast<std::uint32_t>(
      unsigned_in(field(v, "view", "count"), "view.count", std::numeric_limits<std::uint32_t>::max()));
  view.quality = enum_in<catalog::Quality>(field(v, "view", "quality"), "view.quality",
                                           catalog::enum_text::QUALITY_NAMES);
  view.enchant = static_cast<std::uint8_t>(unsigned_in(field(v, "view", "enchant"), "view.enchant", 255));
  // Held in 32 bits here but limited to 65535.
  view.durability = static_cast<std::uint32_t>(
      unsigned_in(field(v, "view", "durability"), "view.durability", std::numeric_limits<std::uint16_t>::max()));
  return view;
}

std::uint8_t read_place(const json& p) {
  const std::uint64_t place = unsigned_in(p, "place", 255);
  // 255 is let through as a value of its own; anything else must be a worn-slot index, so 8 passes
  // and 9 does not.
  if (place != 255 && place >= enum_count<catalog::Slot>) throw BadLine("place: neither 255 nor a worn-slot index 0-8");
  return static_cast<std::uint8_t>(place);
}

// The order matters: read_hero compares the index, with 0 for Player up to 3 for Bag.
constexpr std::array<std::string_view, 4> KIND_NAMES{"Player", "Monster", "Npc", "Bag"};

// Builds the smallest game state the tooltip needs: the hero's level and, if given, the hero's own
// entity.
client::GameState read_hero(const json& h) {
  client::GameState gs;
  gs.own_stats.level = static_cast<std::uint8_t>(unsigned_in(field(h, "hero", "level"), "hero.level", 255));
  const json& own = field(h, "hero", "own");
  // Null stands for a client that has no entity of its own yet; own_id and the entity table then
  // keep their defaults.
  if (own.is_null()) return gs;
  const auto k = enum_in<std::uint8_t>(field(own, "hero.own", "kind"), "hero.own.kind", KIND_NAMES);
  // The key must be there for every kind. A Player needs a name in it, the others need null.
  const json& cls = field(own, "hero.own", "class");
  const auto karma = static_cast<std::uint8_t>(unsigned_in(field(own, "hero.own", "karma"), "hero.own.karma", 2));
  protocol::EntityInfo info;
  info.id = protocol::EntityId{1};
  if (k == 0) {
    if (cls.is_null()) throw BadLine("hero.own.class: a Player needs a class");
    info.kind = protocol::entity_kind::Player{
        protocol::Race::Human, enum_in<catalog::Class>(cls, "hero.own.class", catalog::enum_text::CLASS_NAMES)};
  } else {
    if (!cls.is_null()) throw BadLine("hero.own.class: only a Player has a class");
    if (k == 1) info.kind = protocol::entity_kind::Monster{};
    if (k == 2) info.kind = protocol::entity_kind::Npc{};
    if (k == 3) info.kind = protocol::entity_kind::Bag{};
  }
  client::EntityEntry entry = client::new_entity_entry(info);
  entry.state.karma = static_cast<protocol::Karma>(karma);
  // The entity is stored under the same id as own_id, so that a lookup by own_id finds it.
  gs.own_id = info.id;
  gs.entities[info.id] = std::move(entry);
  return gs;
}

// The colour must equal a constant exactly to count as warning or dim; any other colour is called
// body. The bytes printed beside the tone still tell such colours apart.
std::string_view tone_of(const client::Rgba& colour) {
  if (colour == client::inventory::TIP_WARNING) return "warning";
  if (colour == client::inventory::TIP_DIM) return "dim";
  return "body";
}

// Maps 0 to 1 onto 0 to 255, rounding halves up: 0.5 gives 127.5 and so 128. Clamping first keeps
// values outside the range from leaving the byte.
std::string byte_of(float channel) {
  const float v = std::round(std::clamp(channel, 0.0f, 1.0f) * 255.0f);
  return std::to_string(static_cast<int>(v));
}

void append_text_or_null(std::string& out, const std::optional<std::string>& text) {
  if (text) {
    catalog::append_json_text(out, *text);
  } else {
    out += "null";
  }
}

// Writes the tooltip with every key present and null where a part is missing, so a reader need not
// test for keys. Texts go through append_json_text, which makes them valid JSON strings.
std::string tooltip_json(const ItemTooltip& tip, const protocol::ItemView& view) {
  std::string out = "{\"header\":";
  if (tip.header) {
    out += "{\"def\":";
    catalog::append_json_text(out, tip.header->def);
    // The header colour is written as floats, while the lines below give theirs as bytes.
    out += ",\"colour\":[" + json_float(tip.header->colour.r) + "," + json_float(tip.header->colour.g) + "," +
           json_float(tip.header->colour.b) + "],\"quality\":";
    // The quality name comes from the input view, not from the tooltip.
    catalog::append_json_text(out, catalog::name(view.quality));
    out += ",\"icon\":";
    const std::optional<std::string_view> icon = client::ui::item_icon_key(tip.header->def);
    // The key is a view, so it is copied into a string to fit the helper; an item without an icon
    // gives null.
    append_text_or_null(out, icon ? std::optional<std::string>(std::string(*icon)) : std::nullopt);
    out += ",\"title\":";
    catalog::append_json_text(out, tip.header->title);
    out += "}";
  } else {
    out += "null";
  }
  out += ",\"lines\":[";
  for (std::size_t i = 0; i < tip.lines.size(); ++i) {
    const client::inventory::TooltipLine& l = tip.lines[i];
    if (i > 0) out += ",";
    out += "{\"text\":";
    catalog::append_json_text(out, l.text);
    out += ",\"tone\":\"" + std::string(tone_of(l.colour)) + "\",\"rgb\":[" + byte_of(l.colour.r) + "," +
           byte_of(l.colour.g) + "," + byte_of(l.colour.b) + "]}";
  }
  out += "],\"extra\":";
  append_text_or_null(out, tip.extra);
  out += ",\"footer\":";
  append_text_or_null(out, tip.footer);
  out += "}";
  return out;
}

std::string error_json(std::string_view message) {
  std::string out = "{\"error\":";
  catalog::append_json_text(out, message);
  out += "}";
  return out;
}

}  // namespace

// Answers one input line with one JSON object, either the tooltip or an error.
std::string tooltip_dump_line(std::string_view line) {
  json input;
  try {
    // Parsing has its own try block so that broken JSON is reported with the prefix "not JSON: ",
    // apart from sound JSON with wrong contents.
    input = json::parse(line.begin(), line.end());
  } catch (const json::parse_error& e) {
    return error_json(std::string("not JSON: ") + e.what());
  }
  try {
    if (!input.is_object()) throw BadLine("the line is not a JSON object");
    // View, place and hero are read in this order, so a line with several faults reports the
    // earliest.
    const protocol::ItemView view = read_view(field(input, "line", "view"));
    const std::uint8_t place = read_place(field(input, "line", "place"));
    const client::GameState gs = read_hero(field(input, "line", "hero"));
    return tooltip_json(client::inventory::build_item_tooltip(view, gs, place), view);
  } catch (const BadLine& e) {
    // BadLine does not derive from the JSON library's exception type, so the two need separate
    // handlers.
    return error_json(e.what());
  } catch (const json::exception& e) {
    return error_json(e.what());
  }
}

}  // namespace tw::tools
