#pragma once
// The item table: every kind of item in the game, built once on first use
// and read-only afterwards. Its records, their order and their values are
// shared with the server through the catalog fingerprint.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "tw/catalog/enums.hpp"

namespace tw::catalog {

// The variants of ItemKind. Each knows its text name and lists its fields in
// declaration order (the order of the JSON keys).
namespace item_kind {
struct Weapon {
  static constexpr std::string_view NAME = "Weapon";
  WeaponKind kind{};
  std::uint32_t power = 0;
  friend bool operator==(const Weapon&, const Weapon&) = default;
};
struct Shield {
  static constexpr std::string_view NAME = "Shield";
  std::uint32_t defence = 0;
  friend bool operator==(const Shield&, const Shield&) = default;
};
struct Armour {
  static constexpr std::string_view NAME = "Armour";
  Slot slot{};
  ArmourWeight weight{};
  std::uint32_t defence = 0;
  friend bool operator==(const Armour&, const Armour&) = default;
};
struct Jewel {
  static constexpr std::string_view NAME = "Jewel";
  Slot slot{};
  std::uint32_t mdef = 0;
  friend bool operator==(const Jewel&, const Jewel&) = default;
};
struct Material {
  static constexpr std::string_view NAME = "Material";
  friend bool operator==(const Material&, const Material&) = default;
};
struct Component {
  static constexpr std::string_view NAME = "Component";
  friend bool operator==(const Component&, const Component&) = default;
};
struct Crystal {
  static constexpr std::string_view NAME = "Crystal";
  friend bool operator==(const Crystal&, const Crystal&) = default;
};
struct Recipe {
  static constexpr std::string_view NAME = "Recipe";
  std::string recipe;
  friend bool operator==(const Recipe&, const Recipe&) = default;
};
struct Potion {
  static constexpr std::string_view NAME = "Potion";
  std::uint32_t hp = 0;
  std::uint32_t mp = 0;
  friend bool operator==(const Potion&, const Potion&) = default;
};
struct EnchantScroll {
  static constexpr std::string_view NAME = "EnchantScroll";
  bool weapon = false;
  Tier tier{};
  friend bool operator==(const EnchantScroll&, const EnchantScroll&) = default;
};

template <class V>
void fields(const Weapon& k, V&& v) {
  v("kind", k.kind);
  v("power", k.power);
}
template <class V>
void fields(const Shield& k, V&& v) {
  v("defence", k.defence);
}
template <class V>
void fields(const Armour& k, V&& v) {
  v("slot", k.slot);
  v("weight", k.weight);
  v("defence", k.defence);
}
template <class V>
void fields(const Jewel& k, V&& v) {
  v("slot", k.slot);
  v("mdef", k.mdef);
}
template <class V>
void fields(const Recipe& k, V&& v) {
  v("recipe", k.recipe);
}
template <class V>
void fields(const Potion& k, V&& v) {
  v("hp", k.hp);
  v("mp", k.mp);
}
template <class V>
void fields(const EnchantScroll& k, V&& v) {
  v("weapon", k.weapon);
  v("tier", k.tier);
}
}  // namespace item_kind

// What an item is; the variant index is the declaration index.
using ItemKind = std::variant<item_kind::Weapon, item_kind::Shield, item_kind::Armour, item_kind::Jewel,
                              item_kind::Material, item_kind::Component, item_kind::Crystal, item_kind::Recipe,
                              item_kind::Potion, item_kind::EnchantScroll>;

// Text name of the kind's variant ("Weapon", "EnchantScroll", ...).
std::string_view name(const ItemKind& kind);

// Gear (weapons, shields, armour, jewels) never stacks; everything else does.
bool is_stackable(const ItemKind& kind);

struct ItemDef {
  std::string id;
  std::string name;
  ItemKind kind;
  std::optional<Tier> tier;
  std::uint32_t weight = 0;
  bool stackable = false;
  std::uint32_t price = 0;
  bool in_grocer = false;
  friend bool operator==(const ItemDef&, const ItemDef&) = default;
};

template <class V>
void fields(const ItemDef& r, V&& v) {
  v("id", r.id);
  v("name", r.name);
  v("kind", r.kind);
  v("tier", r.tier);
  v("weight", r.weight);
  v("stackable", r.stackable);
  v("price", r.price);
  v("in_grocer", r.in_grocer);
}

// The whole table in table order. The first call builds it.
std::span<const ItemDef> all_items();

// The record whose id equals `id` byte for byte, or null.
const ItemDef* item_def(std::string_view id);

// "{tier}_{kind}", e.g. iron_spear.
std::string weapon_item_id(Tier tier, WeaponKind kind);
// "{tier}_{weight}_{slot}", e.g. worn_robe_feet.
std::string armour_item_id(Tier tier, ArmourWeight weight, Slot slot);
// "{material}_pack", e.g. coal_pack.
std::string pack_item_id(std::string_view material_id);

// A record with `stackable` following from the kind and `in_grocer` false.
ItemDef make_item(std::string id, std::string name, ItemKind kind, std::optional<Tier> tier, std::uint32_t weight,
                  std::uint32_t price);

}  // namespace tw::catalog
