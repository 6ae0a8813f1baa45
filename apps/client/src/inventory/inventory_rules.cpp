// What acting on a cell and dropping one cell onto another do, and the slots
// an item would occupy.
#include <variant>

#include "tw/catalog/item.hpp"
#include "tw/client/inventory/inventory_interaction.hpp"

namespace tw::client::inventory {

namespace kind = catalog::item_kind;
namespace c2s = protocol::c2s;
using protocol::Slot;

namespace {

// Linear search by id. The result points into gs.inventory_items, so it must not be kept once that
// vector changes; null means the id is no longer in the backpack.
const ItemView* backpack_item(const GameState& gs, protocol::ItemId id) {
  for (const ItemView& item : gs.inventory_items) {
    if (item.id == id) return &item;
  }
  return nullptr;
}

// The caller must already know the item is gear. Equip carries the item id alone, so nothing here
// picks a slot.
DropOutcome equip_or_refuse(const GameState& gs, protocol::ItemId id) {
  if (!gs.own_stats.safe) return drop::Refuse{std::string(REFUSE_TOWN_ONLY)};
  return drop::Send{C2S{c2s::Equip{id}}};
}

}  // namespace

// Shared by right click and double click. It only decides; carry_out in the system does the
// sending. std::monostate means nothing happens and nothing is said.
DropOutcome act_on_cell(const GameState& gs, const InvCell& cell) {
  switch (cell.kind) {
    case InvCellKind::Worn:
      if (!worn_item(gs, cell.worn_slot())) return std::monostate{};
      if (!gs.own_stats.safe) return drop::Refuse{std::string(REFUSE_TOWN_ONLY)};
      return drop::Send{C2S{c2s::Unequip{cell.worn_slot()}}};
    case InvCellKind::Item: {
      const ItemView* item = backpack_item(gs, cell.item);
      const catalog::ItemDef* def = item ? catalog::item_def(item->def) : nullptr;
      // An item that has left the backpack and one whose definition is unknown both end here, so
      // item is non-null below.
      if (!def) return std::monostate{};
      if (is_gear(def->kind)) return equip_or_refuse(gs, item->id);
      // Recipes and potions skip the own_stats.safe check that gear goes through.
      if (std::holds_alternative<kind::Recipe>(def->kind) || std::holds_alternative<kind::Potion>(def->kind)) {
        return drop::Send{C2S{c2s::UseItem{item->id}}};
      }
      return std::monostate{};
    }
    case InvCellKind::Reserved:
    case InvCellKind::Empty:
    case InvCellKind::Trash: return std::monostate{};
  }
  return std::monostate{};
}

// Has no side effects, so the system calls it each frame to colour the cell under a drag and again
// on release to act. One function for both keeps the colour and the result in step.
DropOutcome drop_outcome(const GameState& gs, const InvCell& from, const InvCell& to) {
  if (from.kind == InvCellKind::Worn) {
    // Dragging an empty worn slot carries nothing.
    if (!worn_item(gs, from.worn_slot())) return std::monostate{};
    switch (to.kind) {
      case InvCellKind::Item:
      case InvCellKind::Empty:
        if (!gs.own_stats.safe) return drop::Refuse{std::string(REFUSE_TOWN_ONLY)};
        // Which backpack cell was the target does not matter: the message names only the worn
        // slot.
        return drop::Send{C2S{c2s::Unequip{from.worn_slot()}}};
      case InvCellKind::Trash: return drop::Refuse{std::string(REFUSE_TAKE_OFF)};
      case InvCellKind::Worn:
      case InvCellKind::Reserved: return std::monostate{};
    }
    return std::monostate{};
  }
  // Reserved, empty and trash cells cannot be dragged from.
  if (from.kind != InvCellKind::Item) return std::monostate{};
  const ItemView* item = backpack_item(gs, from.item);
  switch (to.kind) {
    case InvCellKind::Worn:
    case InvCellKind::Reserved: {
      const catalog::ItemDef* def = item ? catalog::item_def(item->def) : nullptr;
      // A vanished item, an unknown definition and a non-gear item all get the same refusal.
      if (!def || !is_gear(def->kind)) return drop::Refuse{std::string(REFUSE_CANNOT_WEAR)};
      return equip_or_refuse(gs, item->id);
    }
    case InvCellKind::Trash:
      if (!item) return std::monostate{};
      // Nothing is sent yet: this opens the destroy window for the whole stack count.
      return drop::OpenDestroy{item->id, item->count};
    case InvCellKind::Item:
    // Backpack cells cannot be rearranged by dragging.
    case InvCellKind::Empty: return std::monostate{};
  }
  return std::monostate{};
}

// The outer list holds alternatives, the inner list slots filled together. A two-handed weapon
// gives one group of two slots, a ring two groups of one, and an unknown or unwearable item none.
std::vector<std::vector<Slot>> slots_for_item(std::string_view def_id) {
  const catalog::ItemDef* def = catalog::item_def(def_id);
  if (!def) return {};
  if (const auto* w = std::get_if<kind::Weapon>(&def->kind)) {
    if (is_two_handed(w->kind)) return {{Slot::Weapon, Slot::Offhand}};
    return {{Slot::Weapon}};
  }
  if (std::holds_alternative<kind::Shield>(def->kind)) return {{Slot::Offhand}};
  std::optional<Slot> slot;
  if (const auto* a = std::get_if<kind::Armour>(&def->kind)) slot = a->slot;
  if (const auto* j = std::get_if<kind::Jewel>(&def->kind)) slot = j->slot;
  if (!slot) return {};
  // A ring may go on either finger whichever ring slot its definition names, so both are offered.
  if (*slot == Slot::Ring || *slot == Slot::Ring2) return {{Slot::Ring}, {Slot::Ring2}};
  return {{*slot}};
}

// Follows the order of slots, not of worn. Unfilled slots add nothing, so the result can be
// shorter than slots.
std::vector<ItemView> worn_items_in_slots(const std::vector<std::pair<Slot, ItemView>>& worn,
                                          const std::vector<Slot>& slots) {
  std::vector<ItemView> out;
  for (Slot slot : slots) {
    for (const auto& [s, item] : worn) {
      if (s == slot) {
        out.push_back(item);
        break;
      }
    }
  }
  return out;
}

}  // namespace tw::client::inventory
