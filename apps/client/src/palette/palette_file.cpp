/*
 * Parses the text of a palette file into a Palette. The field lists given by fields() are turned
 * into a FieldTable of names and reading closures, which the Reader's record parser then drives; a
 * nested section builds its own table in the same way.
 */
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "tw/client/palette/palette_load.hpp"
#include "tw/world/notation.hpp"

namespace tw::client {
namespace {

using tw::world::FieldRule;
using tw::world::Reader;

// A record's field names and one reader per field, from its field list.
struct FieldTable {
  // names[i] belongs to readers[i], so both must be pushed together.
  std::vector<std::string_view> names;
  std::vector<std::function<bool()>> readers;

  bool read(Reader& r, std::string_view record_name) {
    return r.read_record(
        record_name, names.size(), [&](std::size_t i) { return FieldRule{names[i]}; },
        [&](std::size_t i) { return readers[i](); });
  }
};

template <class Section>
bool read_section(Reader& r, Section& section) {
  FieldTable table;
  fields(section, [&](std::string_view name, std::string& colour) {
    table.names.push_back(name);
    // Holds references to the reader and the section's string, so the table must not outlive
    // either.
    table.readers.push_back([&r, &colour] { return r.read_text(colour); });
  });
  return table.read(r, section_record_name<Section>);
}

}  // namespace

tw::Result<Palette, std::string> parse_palette(std::string_view text) {
  Reader r(text);
  Palette palette;
  FieldTable table;
  fields(palette, [&](std::string_view name, auto& value) {
    table.names.push_back(name);
    if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::uint32_t>) {
      table.readers.push_back([&r, &value] { return r.read_u32(value); });
    } else {
      table.readers.push_back([&r, &value] { return read_section(r, value); });
    }
  });
  // The chain stops at the first step that fails, and r then holds the error to describe.
  if (!r.begin_document() || !table.read(r, "Palette") || !r.end_document()) {
    return tw::unexpected(tw::world::describe(r.error()));
  }
  return palette;
}

}  // namespace tw::client
