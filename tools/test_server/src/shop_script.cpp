/*
 * Plays a fixed grocer and a small inventory for sessions with the shop switched on. shop_enter
 * lays out the goods and announces the grocer, shop_receive answers Equip, Unequip, Talk and Buy,
 * and grocer_state gives his place for the snapshots. Items and worn gear are two lists that
 * pieces move between, and each change is answered with the whole inventory. With the shop off,
 * shop_receive and grocer_state give no value, which leaves the session to its own rules.
 */
#include "tw/test_server/shop_script.hpp"

#include <algorithm>
#include <type_traits>
#include <variant>

#include "tw/catalog/item.hpp"

namespace tw::test_server {

namespace s2c = protocol::s2c;
namespace c2s = protocol::c2s;
using protocol::S2C;
using protocol::Slot;

namespace {

constexpr float GROCER_NORTH_M = 6.0f;
// Both the dialog and the price lookup in buy read this table, so the price shown is the price
// charged.
const std::vector<std::pair<std::string, std::uint32_t>> GROCER_GOODS{
    {"healing_potion", 25}, {"mana_potion", 40}, {"worn_sword", 120}, {"worn_light_body", 100}};

protocol::ItemView item(protocol::ItemId id, std::string def, std::uint32_t count,
                        protocol::Quality quality = protocol::Quality::Basic, std::uint8_t enchant = 0,
                        std::uint32_t durability = 1000) {
  return protocol::ItemView{id, std::move(def), count, quality, enchant, durability};
}

S2C inventory_of(const ShopScript& shop) { return s2c::Inventory{shop.items, shop.worn, {}}; }

// Where the server puts a piece of gear; none for what is not worn.
std::optional<Slot> slot_for(const ShopScript& shop, std::string_view def_id) {
  const catalog::ItemDef* def = catalog::item_def(def_id);
  // An id that the catalog does not know is treated like an item that cannot be worn.
  if (def == nullptr) return std::nullopt;
  if (std::holds_alternative<catalog::item_kind::Weapon>(def->kind)) return Slot::Weapon;
  if (std::holds_alternative<catalog::item_kind::Shield>(def->kind)) return Slot::Offhand;
  std::optional<Slot> slot;
  if (const auto* a = std::get_if<catalog::item_kind::Armour>(&def->kind)) slot = a->slot;
  if (const auto* j = std::get_if<catalog::item_kind::Jewel>(&def->kind)) slot = j->slot;
  // Whichever ring slot the catalog names, the first ring goes to Ring, and while that is taken a
  // further one goes to Ring2, replacing what is there. An empty slot equals neither, so an item
  // that is not worn passes by and comes back as no slot.
  if (slot == Slot::Ring || slot == Slot::Ring2) {
    const bool first_taken = std::any_of(shop.worn.begin(), shop.worn.end(), [](const auto& w) { return w.first == Slot::Ring; });
    return first_taken ? Slot::Ring2 : Slot::Ring;
  }
  return slot;
}

// Moves the piece from items to worn, and a piece already in that slot goes back to items, so a
// swap loses nothing. Both refusals come before the first change.
std::vector<S2C> equip(ShopScript& shop, protocol::ItemId id) {
  const auto it = std::find_if(shop.items.begin(), shop.items.end(), [&](const auto& v) { return v.id == id; });
  if (it == shop.items.end()) return {s2c::System{"You do not have that."}};
  const std::optional<Slot> slot = slot_for(shop, it->def);
  if (!slot) return {s2c::System{"You cannot wear that."}};
  // Copied before the erase, which destroys the element and makes the iterator invalid.
  protocol::ItemView piece = *it;
  shop.items.erase(it);
  const auto worn = std::find_if(shop.worn.begin(), shop.worn.end(), [&](const auto& w) { return w.first == *slot; });
  if (worn != shop.worn.end()) {
    shop.items.push_back(worn->second);
    worn->second = piece;
  } else {
    shop.worn.emplace_back(*slot, piece);
  }
  return {inventory_of(shop)};
}

std::vector<S2C> unequip(ShopScript& shop, Slot slot) {
  const auto worn = std::find_if(shop.worn.begin(), shop.worn.end(), [&](const auto& w) { return w.first == slot; });
  // Taking off from an empty slot changes nothing and gets no answer.
  if (worn == shop.worn.end()) return {};
  shop.items.push_back(worn->second);
  shop.worn.erase(worn);
  return {inventory_of(shop)};
}

std::vector<S2C> buy(ShopScript& shop, const c2s::Buy& m) {
  const auto good = std::find_if(GROCER_GOODS.begin(), GROCER_GOODS.end(), [&](const auto& g) { return g.first == m.def; });
  // Another NPC, goods not in the table and a count of zero share one reply.
  if (m.npc != GROCER_ENTITY || good == GROCER_GOODS.end() || m.count == 0) return {s2c::System{"Not sold here."}};
  // Widened to 64 bits before multiplying: 40,000,000 swords at 120 cost 4,800,000,000, which
  // would wrap in 32 bits and let the purchase pass for too little.
  const std::uint64_t cost = std::uint64_t{good->second} * m.count;
  if (cost > shop.crowns) return {s2c::System{"Not enough crowns."}};
  // The check above keeps this from going below zero.
  shop.crowns -= cost;
  // Each purchase is a new stack with its own id, even if the same item is already there. For ids
  // to stay unique, next_item has to start above 9, the highest id that shop_enter gives out.
  shop.items.push_back(item(shop.next_item++, m.def, m.count));
  return {inventory_of(shop)};
}

}  // namespace

// Overwrites both lists, so entering the world again brings back this starting set and drops what
// was bought, while crowns already spent stay spent.
std::vector<S2C> shop_enter(ShopScript& shop, protocol::P2 spawn) {
  shop.items = {item(1, "healing_potion", 3),
                item(2, "iron_sword", 1, protocol::Quality::Rare, 2, 870),
                item(3, "worn_shield", 1, protocol::Quality::Uncommon),
                item(4, "iron_ore", 20),
                item(5, "worn_ring", 1, protocol::Quality::Epic, 0, 400),
                item(6, "crystal_iron", 2),
                item(7, "enchant_weapon_iron", 1),
                item(8, "worn_robe_body", 1)};
  shop.worn = {{Slot::Head, item(9, "worn_heavy_head", 1)}};
  protocol::EntityInfo grocer;
  grocer.id = GROCER_ENTITY;
  grocer.kind = protocol::entity_kind::Npc{protocol::NpcRole::Grocer};
  grocer.name = "Grocer Wilm";
  grocer.level = 10;
  grocer.size = 1.0f;
  (void)spawn;
  // The grocer's position is not part of this; it reaches the client with the snapshots, through
  // grocer_state.
  return {inventory_of(shop), s2c::Enter{grocer}};
}

std::optional<std::vector<S2C>> shop_receive(ShopScript& shop, const protocol::C2S& message) {
  if (!shop.on) return std::nullopt;
  return std::visit(
      [&shop](const auto& m) -> std::optional<std::vector<S2C>> {
        using M = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<M, c2s::Equip>) {
          return equip(shop, m.item);
        } else if constexpr (std::is_same_v<M, c2s::Unequip>) {
          return unequip(shop, m.slot);
        } else if constexpr (std::is_same_v<M, c2s::Talk>) {
          // An empty list and not nullopt: talking to anyone else is thereby answered with
          // silence, where nullopt would pass the message on to the session's own townsfolk.
          if (m.npc != GROCER_ENTITY) return std::vector<S2C>{};
          return std::vector<S2C>{s2c::NpcDialog{GROCER_ENTITY, protocol::NpcRole::Grocer,
                                                 protocol::npc_offer::Grocer{GROCER_GOODS}}};
        } else if constexpr (std::is_same_v<M, c2s::Buy>) {
          return buy(shop, m);
        } else {
          return std::nullopt;
        }
      },
      message);
}

// Worked out from the spawn point on each call, so he stays put: a spawn at z 100 puts him at z
// 94, with the same x.
std::optional<protocol::EntityState> grocer_state(const ShopScript& shop, protocol::P2 spawn) {
  if (!shop.on) return std::nullopt;
  protocol::EntityState st;
  st.id = GROCER_ENTITY;
  st.pos = protocol::P2{spawn.x, spawn.z - GROCER_NORTH_M};
  // Facing the hero, south.
  st.yaw = 3.14159265f;
  st.hp = 200;
  st.max_hp = 200;
  return st;
}

// The shop's purse, which buy draws on, counts only while the shop is on; otherwise the caller's
// figure comes back unchanged.
std::uint64_t shop_crowns(const ShopScript& shop, std::uint64_t otherwise) { return shop.on ? shop.crowns : otherwise; }

}  // namespace tw::test_server
