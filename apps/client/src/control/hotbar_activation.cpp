/*
 * Reads, edits and triggers the hero's hotbar. Stored bars are found by the hero's own name, and
 * the skill list for the hero's class and level goes along with each lookup or change. Editing
 * counts positions from 0, which is the fixed attack, while activation takes the stored index,
 * which is one lower. Items and skills for friends or the hero are sent at once; a skill for an
 * enemy or a corpse is left as a pending action.
 */
#include "tw/client/control/hotbar_activation.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "tw/catalog/item.hpp"
#include "tw/catalog/skill.hpp"
#include "tw/client/control/targeting.hpp"

namespace tw::client {
namespace {

// Gives null while the own entity is unknown or unnamed; callers then use the default bar or do
// nothing. The pointer leads into the entity itself, so it must not outlive it.
const std::string* own_name(const GameState& gs) {
  const EntityEntry* own = own_entity(gs);
  if (own == nullptr || own->info.name.empty()) return nullptr;
  return &own->info.name;
}

std::string item_name(const std::string& id) {
  const catalog::ItemDef* def = catalog::item_def(id);
  return def ? std::string(def->name) : id;
}

}  // namespace

std::vector<std::string> own_skill_list(const GameState& gs) {
  std::vector<std::string> out;
  const EntityEntry* own = own_entity(gs);
  if (own == nullptr) return out;
  const auto* player = std::get_if<protocol::entity_kind::Player>(&own->info.kind);
  if (player == nullptr) return out;
  // Level 0 counts as 1, so the lookup is made for at least the first level. An own entity that is
  // not a player has already returned an empty list.
  const std::uint8_t level = std::max<std::uint8_t>(gs.own_stats.level, 1);
  for (const catalog::SkillDef* def : catalog::skills_for_class(player->class_, level)) out.push_back(def->id);
  return out;
}

HotbarSlots current_hotbar(const GameState& gs) {
  const std::string* name = own_name(gs);
  if (name == nullptr) return default_hotbar({});
  return character_hotbar_entry(gs.hotbar, *name, own_skill_list(gs));
}

std::string hotbar_entry_name(const HotbarEntry& entry) {
  if (const auto* item = std::get_if<HotbarItem>(&entry)) return item_name(item->id);
  if (const auto* skill = std::get_if<HotbarSkill>(&entry)) {
    const catalog::SkillDef* def = catalog::skill_def(skill->id);
    return def ? std::string(def->name) : skill->id;
  }
  return {};
}

// Position p is stored at index p - 1: position 3 goes to index 2, which the keyboard code binds
// to the 4 key. The highest valid position is HOTBAR_STORE_SLOTS itself, and anything above it is
// ignored.
void assign_hotbar_slot(GameState& gs, std::size_t position, const HotbarEntry& entry) {
  if (position == 0) {
    push_system_line(gs, "Slot 1 is always the attack.");
    return;
  }
  if (position > HOTBAR_STORE_SLOTS) return;
  const std::string* name = own_name(gs);
  if (name == nullptr) return;
  const std::string shown = hotbar_entry_name(entry);
  const std::string key_name = *name;
  set_hotbar_slot(gs.hotbar, key_name, own_skill_list(gs), position - 1, entry);
  push_system_text(gs, fmt::format("{} is on key {}.", shown, HOTBAR_KEY_LABELS[position - 1]));
  gs.dirty = true;
}

void remove_hotbar_slot(GameState& gs, std::size_t position) {
  if (position == 0 || position > HOTBAR_STORE_SLOTS) return;
  const std::string* name = own_name(gs);
  if (name == nullptr) return;
  const auto skills = own_skill_list(gs);
  HotbarSlots bar = character_hotbar_entry(gs.hotbar, *name, skills);
  // Clearing a slot that is already empty stops here, so nothing is stored and no redraw is asked
  // for.
  if (std::holds_alternative<HotbarEmpty>(bar[position - 1])) return;
  bar[position - 1] = HotbarEmpty{};
  const std::string key_name = *name;
  set_character_hotbar(gs.hotbar, key_name, skills, bar);
  gs.dirty = true;
}

void activate_hotbar_slot(GameState& gs, const ServerConnection& connection, std::size_t slot, bool ctrl) {
  if (slot >= HOTBAR_STORE_SLOTS) return;
  // The bar comes back by value, so the entry is copied out; the pointers taken from it below lead
  // into this copy.
  const HotbarEntry entry = current_hotbar(gs)[slot];
  if (const auto* item = std::get_if<HotbarItem>(&entry)) {
    // The bar names a kind of item, while the server wants one particular item, so the first match
    // in inventory order supplies its id.
    auto it = std::find_if(gs.inventory_items.begin(), gs.inventory_items.end(),
                           [&](const ItemView& v) { return v.def == item->id; });
    if (it == gs.inventory_items.end()) {
      push_system_text(gs, fmt::format("You have no {}.", item_name(item->id)));
      return;
    }
    send_c2s(connection, C2S{protocol::c2s::UseItem{it->id}});
    return;
  }
  const auto* skill = std::get_if<HotbarSkill>(&entry);
  if (skill == nullptr) return;
  const catalog::SkillDef* def = catalog::skill_def(skill->id);
  if (def == nullptr) return;
  switch (def->target) {
    case catalog::SkillTarget::Friend: {
      // Starts with the hero and changes only if the target is a known player. With a monster
      // targeted, or a target no longer among the entities, the skill therefore goes to the hero.
      std::optional<EntityId> target = gs.own_id;
      if (gs.target) {
        auto it = gs.entities.find(*gs.target);
        if (it != gs.entities.end() && std::holds_alternative<protocol::entity_kind::Player>(it->second.info.kind)) {
          target = gs.target;
        }
      }
      send_c2s(connection, C2S{protocol::c2s::UseSkill{skill->id, target, false}});
      return;
    }
    case catalog::SkillTarget::Myself:
      send_c2s(connection, C2S{protocol::c2s::UseSkill{skill->id, gs.own_id, false}});
      return;
    case catalog::SkillTarget::Enemy:
    case catalog::SkillTarget::Corpse:
      if (gs.target) {
        // Replaces an earlier pending action. act_on_arrival runs later in the same control chain
        // and picks it up; ctrl is stored now because the key may be up by then.
        gs.pending = PendingAction{pending_action::UseSkill{skill->id, *gs.target, ctrl}};
      } else {
        push_system_line(gs, "Select a target first.");
        gs.no_target_toast_at = gs.clock;
      }
      return;
  }
}

}  // namespace tw::client
