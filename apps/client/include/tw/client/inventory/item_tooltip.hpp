#pragma once
// What the player reads when hovering an item: a title in the colour of its
// quality, the lines that say what it is, what it gives, who may use it and
// what happens to it on death, and a footer with weight and sell price. Also
// the numeric stat list that the inventory compares against worn gear, and
// the two class rules behind the class line. Pure functions of their inputs.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tw/catalog/enums.hpp"
#include "tw/catalog/item.hpp"
#include "tw/client/game/game_state.hpp"

namespace tw::client::inventory {

// Tooltip text colours.
inline constexpr Rgba TIP_BODY = Rgba::srgb_u8(232, 226, 214);
inline constexpr Rgba TIP_DIM = Rgba::srgb_u8(176, 168, 152);
inline constexpr Rgba TIP_WARNING = Rgba::srgb_u8(232, 106, 90);

// The place of an item in the backpack; any other value is a worn slot.
inline constexpr std::uint8_t PLACE_BACKPACK = 255;

// One line. A plain line is a text in a colour; a compare line (built only by
// the inventory's comparison) also has a label, and its text is the value.
struct TooltipLine {
  std::string text;
  Rgba colour;
  std::optional<std::string> label;
  friend bool operator==(const TooltipLine&, const TooltipLine&) = default;
};

struct TooltipHeader {
  std::string title;
  std::string def;
  Rgba colour;
  friend bool operator==(const TooltipHeader&, const TooltipHeader&) = default;
};

struct ItemTooltip {
  std::vector<TooltipLine> lines;
  std::optional<std::string> extra;
  std::optional<TooltipHeader> header;
  std::optional<std::string> footer;
  friend bool operator==(const ItemTooltip&, const ItemTooltip&) = default;
};

// Weapons, shields, armour and jewels.
bool is_gear(const catalog::ItemKind& kind);
// Spears, greatswords and staves are held in two hands.
bool is_two_handed(catalog::WeaponKind kind);

// A value within 0.05 of a whole number as that number, else with one decimal.
std::string short_number(float value);

// The classes of `classes`, in its order, that may use the weapon kind or armour weight.
std::vector<catalog::Class> classes_allowed_weapon(catalog::WeaponKind kind, const std::vector<catalog::Class>& classes);
std::vector<catalog::Class> classes_allowed_armour(catalog::ArmourWeight weight,
                                                   const std::vector<catalog::Class>& classes);

// The content of the tooltip of an item lying at `place` (PLACE_BACKPACK or a worn slot index).
ItemTooltip build_item_tooltip(const ItemView& item, const GameState& gs, std::uint8_t place);

// The main stat (with its enchant bonus) then the trait, each when the item has one.
std::vector<std::pair<std::string, float>> item_stat_lines(const ItemView& item);

}  // namespace tw::client::inventory
