/*
 * Holds the palette as plain text values and lets other code walk it by name without knowing its
 * members. Calling fields on a Palette hands the visitor the version and then each section by
 * reference; the walk stops at that level, so a visitor that wants the colours calls fields again
 * on the section it received. The key passed to the visitor names the member, while
 * section_record_name gives the record name for the section's type. The references are mutable, so
 * one walk can fill a palette or read it.
 */
#pragma once
// The colour palette: a version and nine named sections of colour texts. Only
// the day section's sky is interpreted (as the sky colour); every other colour
// is carried as written.
#include <cstdint>
#include <string>
#include <string_view>

namespace tw::client {

struct Signal {
  std::string gold, ember, verdigris;
  // Equality compares the texts character by character, not the colours they describe: "#fff" and
  // "#FFFFFF" name the same colour but are unequal here.
  friend bool operator==(const Signal&, const Signal&) = default;
};
struct Day {
  std::string sunlight, sky, sky_zenith, meadow, forest, limestone, road_earth, basalt, hold_stone, slate, water;
  friend bool operator==(const Day&, const Day&) = default;
};
struct Dark {
  std::string night_ink, indigo, mist, sun_disc, rim, ash;
  friend bool operator==(const Dark&, const Dark&) = default;
};
struct Fire {
  std::string flame, embers_bed;
  friend bool operator==(const Fire&, const Fire&) = default;
};
struct Spells {
  std::string knight, warrior, cleric, wizard, ranger, enchant_low, enchant_high;
  friend bool operator==(const Spells&, const Spells&) = default;
};
struct Tiers {
  std::string worn, iron, steel, silver, runed, dragon_scale, dragon_red, gilt;
  friend bool operator==(const Tiers&, const Tiers&) = default;
};
struct Names {
  std::string white, purple, karma_red;
  friend bool operator==(const Names&, const Names&) = default;
};
struct PaletteQuality {
  std::string basic, uncommon, rare, epic, legendary;
  friend bool operator==(const PaletteQuality&, const PaletteQuality&) = default;
};
struct Ui {
  std::string panel, text, text_dim, title, accent, edge, danger, success, system;
  friend bool operator==(const Ui&, const Ui&) = default;
};

struct Palette {
  // Needs its initialiser, since a plain integer would otherwise stay indeterminate; the section
  // strings start out empty by themselves.
  std::uint32_t version = 0;
  Signal signal;
  Day day;
  Dark dark;
  Fire fire;
  Spells spells;
  Tiers tiers;
  Names names;
  PaletteQuality quality;
  Ui ui;
  // The version counts too: identical colours under versions 1 and 2 compare unequal.
  friend bool operator==(const Palette&, const Palette&) = default;
};

// The record name each section carries in the palette file.
template <class Section>
inline constexpr std::string_view section_record_name = "";
// Specialisations match the exact type, so code that deduces the section from a const or reference
// type must strip those first or it gets the primary template's value.
template <>
inline constexpr std::string_view section_record_name<Signal> = "Signal";
template <>
inline constexpr std::string_view section_record_name<Day> = "Day";
template <>
inline constexpr std::string_view section_record_name<Dark> = "Dark";
template <>
inline constexpr std::string_view section_record_name<Fire> = "Fire";
template <>
inline constexpr std::string_view section_record_name<Spells> = "Spells";
template <>
inline constexpr std::string_view section_record_name<Tiers> = "Tiers";
template <>
inline constexpr std::string_view section_record_name<Names> = "Names";
// The record name differs from the C++ type name here, and the key in Palette is the lower-case
// "quality".
template <>
inline constexpr std::string_view section_record_name<PaletteQuality> = "Quality";
template <>
inline constexpr std::string_view section_record_name<Ui> = "Ui";

// The fields of each record in declaration order: the one list that reading,
// writing and the error messages go by.
template <class R, class V>
void fields(R& r, V&& v);

// Overload resolution prefers this to the general template for a mutable Signal. A const Signal
// would select the general one, which has no body here.
template <class V>
void fields(Signal& r, V&& v) {
  // A new colour needs a member and a call like this; without the call it still compiles and takes
  // part in equality, but no visitor sees it.
  v("gold", r.gold);
  v("ember", r.ember);
  v("verdigris", r.verdigris);
}
template <class V>
void fields(Day& r, V&& v) {
  v("sunlight", r.sunlight);
  v("sky", r.sky);
  v("sky_zenith", r.sky_zenith);
  v("meadow", r.meadow);
  v("forest", r.forest);
  v("limestone", r.limestone);
  v("road_earth", r.road_earth);
  v("basalt", r.basalt);
  v("hold_stone", r.hold_stone);
  v("slate", r.slate);
  v("water", r.water);
}
template <class V>
void fields(Dark& r, V&& v) {
  v("night_ink", r.night_ink);
  v("indigo", r.indigo);
  v("mist", r.mist);
  v("sun_disc", r.sun_disc);
  v("rim", r.rim);
  v("ash", r.ash);
}
template <class V>
void fields(Fire& r, V&& v) {
  v("flame", r.flame);
  v("embers_bed", r.embers_bed);
}
template <class V>
void fields(Spells& r, V&& v) {
  v("knight", r.knight);
  v("warrior", r.warrior);
  v("cleric", r.cleric);
  v("wizard", r.wizard);
  v("ranger", r.ranger);
  v("enchant_low", r.enchant_low);
  v("enchant_high", r.enchant_high);
}
template <class V>
void fields(Tiers& r, V&& v) {
  v("worn", r.worn);
  v("iron", r.iron);
  v("steel", r.steel);
  v("silver", r.silver);
  v("runed", r.runed);
  v("dragon_scale", r.dragon_scale);
  v("dragon_red", r.dragon_red);
  v("gilt", r.gilt);
}
template <class V>
void fields(Names& r, V&& v) {
  v("white", r.white);
  v("purple", r.purple);
  v("karma_red", r.karma_red);
}
template <class V>
void fields(PaletteQuality& r, V&& v) {
  v("basic", r.basic);
  v("uncommon", r.uncommon);
  v("rare", r.rare);
  v("epic", r.epic);
  v("legendary", r.legendary);
}
template <class V>
void fields(Ui& r, V&& v) {
  // The visitor is called as an lvalue, so it keeps its state between calls: a counter starting at
  // 0 gives panel 0 and system 8.
  v("panel", r.panel);
  v("text", r.text);
  v("text_dim", r.text_dim);
  v("title", r.title);
  v("accent", r.accent);
  v("edge", r.edge);
  v("danger", r.danger);
  v("success", r.success);
  v("system", r.system);
}
template <class V>
void fields(Palette& r, V&& v) {
  // The one member that is a number and not a section, so the visitor must accept a std::uint32_t&
  // as well as the section types.
  v("version", r.version);
  v("signal", r.signal);
  v("day", r.day);
  v("dark", r.dark);
  v("fire", r.fire);
  v("spells", r.spells);
  v("tiers", r.tiers);
  v("names", r.names);
  v("quality", r.quality);
  v("ui", r.ui);
}

// The built-in palette, a new one on each call.
Palette default_palette();

}  // namespace tw::client
