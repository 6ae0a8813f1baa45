/*
 * Turns an item's kind into its name and stacking rule, and composes the ids and base records from
 * which the item table is assembled. The table builder starts each record with make_item and then
 * switches in_grocer on where it applies.
 */
#include <string>
#include <utility>
#include <variant>

#include "tw/catalog/item.hpp"

namespace tw::catalog {

std::string_view name(const ItemKind& kind) {
  return std::visit([](const auto& k) { return std::decay_t<decltype(k)>::NAME; }, kind);
}

bool is_stackable(const ItemKind& kind) {
  // Stacking is decided by exclusion, so a kind added to the variant stacks unless it is listed
  // here.
  return !(std::holds_alternative<item_kind::Weapon>(kind) || std::holds_alternative<item_kind::Shield>(kind) ||
           std::holds_alternative<item_kind::Armour>(kind) || std::holds_alternative<item_kind::Jewel>(kind));
}

std::string weapon_item_id(Tier tier, WeaponKind kind) {
  std::string id(id_word(tier));
  id += '_';
  id += id_word(kind);
  return id;
}

std::string armour_item_id(Tier tier, ArmourWeight weight, Slot slot) {
  std::string id(id_word(tier));
  id += '_';
  id += id_word(weight);
  id += '_';
  id += id_word(slot);
  return id;
}

std::string pack_item_id(std::string_view material_id) {
  std::string id(material_id);
  id += "_pack";
  return id;
}

ItemDef make_item(std::string id, std::string name, ItemKind kind, std::optional<Tier> tier, std::uint32_t weight,
                  std::uint32_t price) {
  ItemDef def;
  def.id = std::move(id);
  def.name = std::move(name);
  // Must be read before the next line moves kind away.
  def.stackable = is_stackable(kind);
  def.kind = std::move(kind);
  def.tier = tier;
  def.weight = weight;
  def.price = price;
  def.in_grocer = false;
  return def;
}

}  // namespace tw::catalog
