/*
 * Turns each enumeration into its index and back, and into its texts. Everything hangs on one
 * number: index() casts the value, the from_index functions check a number against enum_count
 * before casting back, and the text functions use index() as a subscript into the arrays of
 * enum_text. A new value therefore goes at the end of its enumeration and needs a higher
 * enum_count, a larger array size and an entry in every array of that enumeration. The compiler
 * does not tie these together.
 */
#pragma once
// The seven small enumerations shared by the catalog's records, its rules and
// the wire. Declaration order is the wire index and the order of every table
// indexed by a value, so values are never reordered.
//
// Lookups, the same shape for every enumeration E:
//   index(E) -> std::uint8_t            the declaration index
//   <e>_from_index(std::uint8_t)        the value, none beyond the last index
//   from_index<E>(index), enum_count<E>, all_values<E>()
//                                       generic, from tw/common/enum_index.hpp
//   name(E)                             text name (JSON and diagnostics)
//   display_name(E), id_word(E)         Slot, Tier, WeaponKind, ArmourWeight
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "tw/common/enum_index.hpp"

namespace tw::catalog {

enum class Class : std::uint8_t { Knight, Cleric, Warrior, Wizard };
enum class Race : std::uint8_t { Human, Orc };
// Ring and Ring2 are separate values, 7 and 8, so each has its own entry in every slot table.
enum class Slot : std::uint8_t { Weapon, Offhand, Head, Body, Legs, Feet, Neck, Ring, Ring2 };
// The first enumerator is also what `Tier tier{}` in item.hpp starts as: Worn here, and likewise
// Weapon for Slot, Sword for WeaponKind and Heavy for ArmourWeight.
enum class Tier : std::uint8_t { Worn, Iron, Steel };
enum class Quality : std::uint8_t { Basic, Uncommon, Rare, Epic, Legendary };
enum class WeaponKind : std::uint8_t { Sword, Blunt, Dagger, Polearm, TwoHander, Staff };
enum class ArmourWeight : std::uint8_t { Heavy, Light, Robe };

using tw::all_values;
using tw::enum_count;
using tw::from_index;

}  // namespace tw::catalog

// The namespace is closed above because a specialization of tw::enum_count may not be declared
// inside tw::catalog. These counts must also stand before the from_index calls below, which would
// otherwise use the primary template.
template <>
inline constexpr std::uint8_t tw::enum_count<tw::catalog::Class> = 4;
template <>
inline constexpr std::uint8_t tw::enum_count<tw::catalog::Race> = 2;
template <>
inline constexpr std::uint8_t tw::enum_count<tw::catalog::Slot> = 9;
template <>
inline constexpr std::uint8_t tw::enum_count<tw::catalog::Tier> = 3;
template <>
inline constexpr std::uint8_t tw::enum_count<tw::catalog::Quality> = 5;
template <>
inline constexpr std::uint8_t tw::enum_count<tw::catalog::WeaponKind> = 6;
template <>
inline constexpr std::uint8_t tw::enum_count<tw::catalog::ArmourWeight> = 3;

namespace tw::catalog {

// A plain cast with no range check. The overloads share one name so that templates can call
// index(v) for whichever enumeration they hold.
constexpr std::uint8_t index(Class v) { return static_cast<std::uint8_t>(v); }
constexpr std::uint8_t index(Race v) { return static_cast<std::uint8_t>(v); }
constexpr std::uint8_t index(Slot v) { return static_cast<std::uint8_t>(v); }
constexpr std::uint8_t index(Tier v) { return static_cast<std::uint8_t>(v); }
constexpr std::uint8_t index(Quality v) { return static_cast<std::uint8_t>(v); }
constexpr std::uint8_t index(WeaponKind v) { return static_cast<std::uint8_t>(v); }
constexpr std::uint8_t index(ArmourWeight v) { return static_cast<std::uint8_t>(v); }

// A raw byte should enter through these functions rather than a cast, because the text functions
// subscript without a check. For Class, 3 gives Wizard and 4 gives an empty optional.
constexpr std::optional<Class> class_from_index(std::uint8_t i) { return from_index<Class>(i); }
constexpr std::optional<Race> race_from_index(std::uint8_t i) { return from_index<Race>(i); }
constexpr std::optional<Slot> slot_from_index(std::uint8_t i) { return from_index<Slot>(i); }
constexpr std::optional<Tier> tier_from_index(std::uint8_t i) { return from_index<Tier>(i); }
constexpr std::optional<Quality> quality_from_index(std::uint8_t i) { return from_index<Quality>(i); }
constexpr std::optional<WeaponKind> weapon_kind_from_index(std::uint8_t i) { return from_index<WeaponKind>(i); }
constexpr std::optional<ArmourWeight> armour_weight_from_index(std::uint8_t i) { return from_index<ArmourWeight>(i); }

namespace enum_text {
inline constexpr std::array<std::string_view, 4> CLASS_NAMES{"Knight", "Cleric", "Warrior", "Wizard"};
inline constexpr std::array<std::string_view, 2> RACE_NAMES{"Human", "Orc"};
// append_json writes enum values by these names, and ItemDef's fields include slots, tiers, weapon
// kinds and armour weights. Changing a spelling there changes the hashed text, and so the
// fingerprint.
inline constexpr std::array<std::string_view, 9> SLOT_NAMES{"Weapon", "Offhand", "Head", "Body", "Legs",
                                                            "Feet",   "Neck",    "Ring", "Ring2"};
// The array sizes are written out by hand. One entry too many fails to compile, but one too few
// leaves an empty text at the end.
inline constexpr std::array<std::string_view, 9> SLOT_DISPLAY{"Weapon", "Off-hand", "Head",   "Body",  "Legs",
                                                              "Feet",   "Neck",     "Ring 1", "Ring 2"};
inline constexpr std::array<std::string_view, 9> SLOT_ID_WORDS{"weapon", "off-hand", "head",   "body",  "legs",
                                                               "feet",   "neck",     "ring 1", "ring 2"};
inline constexpr std::array<std::string_view, 3> TIER_NAMES{"Worn", "Iron", "Steel"};
inline constexpr std::array<std::string_view, 3> TIER_ID_WORDS{"worn", "iron", "steel"};
inline constexpr std::array<std::string_view, 5> QUALITY_NAMES{"Basic", "Uncommon", "Rare", "Epic", "Legendary"};
inline constexpr std::array<std::string_view, 6> WEAPON_KIND_NAMES{"Sword",   "Blunt",     "Dagger",
                                                                   "Polearm", "TwoHander", "Staff"};
// Three kinds show a word unlike their text name: Blunt is Mace, Polearm is Spear and TwoHander is
// Greatsword.
inline constexpr std::array<std::string_view, 6> WEAPON_KIND_DISPLAY{"Sword", "Mace",       "Dagger",
                                                                     "Spear", "Greatsword", "Staff"};
// The weapon kinds keep their id words in a table of their own.
inline constexpr std::array<std::string_view, 6> WEAPON_KIND_ID_WORDS{"sword", "mace",       "dagger",
                                                                      "spear", "greatsword", "staff"};
inline constexpr std::array<std::string_view, 3> ARMOUR_WEIGHT_NAMES{"Heavy", "Light", "Robe"};
inline constexpr std::array<std::string_view, 3> ARMOUR_WEIGHT_ID_WORDS{"heavy", "light", "robe"};
}  // namespace enum_text

// The views point at string literals, so they stay valid for the whole run. append_json relies on
// this overload set, calling name(v) for any enumeration it meets.
constexpr std::string_view name(Class v) { return enum_text::CLASS_NAMES[index(v)]; }
constexpr std::string_view name(Race v) { return enum_text::RACE_NAMES[index(v)]; }
constexpr std::string_view name(Slot v) { return enum_text::SLOT_NAMES[index(v)]; }
constexpr std::string_view name(Tier v) { return enum_text::TIER_NAMES[index(v)]; }
constexpr std::string_view name(Quality v) { return enum_text::QUALITY_NAMES[index(v)]; }
constexpr std::string_view name(WeaponKind v) { return enum_text::WEAPON_KIND_NAMES[index(v)]; }
constexpr std::string_view name(ArmourWeight v) { return enum_text::ARMOUR_WEIGHT_NAMES[index(v)]; }

constexpr std::string_view display_name(Slot v) { return enum_text::SLOT_DISPLAY[index(v)]; }
// Tier and armour weight show as their text names.
constexpr std::string_view display_name(Tier v) { return enum_text::TIER_NAMES[index(v)]; }
constexpr std::string_view display_name(WeaponKind v) { return enum_text::WEAPON_KIND_DISPLAY[index(v)]; }
constexpr std::string_view display_name(ArmourWeight v) { return enum_text::ARMOUR_WEIGHT_NAMES[index(v)]; }

constexpr std::string_view id_word(Slot v) { return enum_text::SLOT_ID_WORDS[index(v)]; }
constexpr std::string_view id_word(Tier v) { return enum_text::TIER_ID_WORDS[index(v)]; }
// Polearm has index 3 and gives "spear", the word seen in the id iron_spear; its text name would
// give a different id.
constexpr std::string_view id_word(WeaponKind v) { return enum_text::WEAPON_KIND_ID_WORDS[index(v)]; }
constexpr std::string_view id_word(ArmourWeight v) { return enum_text::ARMOUR_WEIGHT_ID_WORDS[index(v)]; }

}  // namespace tw::catalog
