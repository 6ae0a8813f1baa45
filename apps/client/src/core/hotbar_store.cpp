/*
 * Keeps each character's hotbar in a tab-separated text file and works out which bar to show for
 * the skills the hero has now. Loading skips lines it cannot use, and hotbar_file_text writes the
 * same two line forms back. Slot changes start from character_hotbar_entry, so a bar not yet
 * stored begins as the default, and end in set_character_hotbar, which saves the whole store.
 */
#include "tw/client/core/hotbar_store.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <system_error>

#include "tw/catalog/skill.hpp"
#include "tw/client/core/file_access.hpp"
#include "tw/client/core/name_key.hpp"
#include "tw/common/utf8.hpp"

namespace tw::client {
namespace {

// Empty pieces are kept, which the field counts in load_hotbar rely on: two separators in a row
// still give three pieces, and an empty text gives one.
std::vector<std::string_view> split(std::string_view text, char sep) {
  std::vector<std::string_view> out;
  for (;;) {
    std::size_t at = text.find(sep);
    out.push_back(text.substr(0, at));
    if (at == std::string_view::npos) break;
    text.remove_prefix(at + 1);
  }
  return out;
}

// An optional "+", then decimal digits only, no overflow past `max`.
std::optional<std::size_t> parse_slot_number(std::string_view text, std::size_t max) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::size_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::size_t>(c - '0');
    // Tested after each digit, so value never grows far past max and a long number cannot
    // overflow.
    if (value > max) return std::nullopt;
  }
  return value;
}

bool is_hotbar_item(std::string_view id) {
  return std::find(HOTBAR_ITEMS.begin(), HOTBAR_ITEMS.end(), id) != HOTBAR_ITEMS.end();
}

bool skill_in(const std::vector<std::string>& list, const std::string& id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

}  // namespace

HotbarStore load_hotbar(const std::optional<std::filesystem::path>& config_folder) {
  HotbarStore store;
  if (!config_folder) return store;
  store.path = *config_folder / HOTBAR_FILE_NAME;
  auto text = read_file_bytes(*store.path);
  // The path is already set here, so a store left empty by a missing or invalid file can still be
  // saved.
  if (!text || !tw::utf8_valid(*text)) return store;
  for (std::string_view line : split(*text, '\n')) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::vector<std::string_view> f = split(line, '\t');
    if (f.size() == 5 && f[1] == "slot") {
      auto slot = parse_slot_number(f[2], HOTBAR_STORE_SLOTS - 1);
      if (!slot) continue;
      HotbarEntry entry;
      if (f[3] == "item" && is_hotbar_item(f[4])) {
        entry = HotbarItem{std::string(f[4])};
      } else if (f[3] == "skill" && tw::catalog::skill_def(f[4]) != nullptr) {
        entry = HotbarSkill{std::string(f[4])};
      } else {
        continue;
      }
      // If a slot is listed twice, the later line wins.
      store.bars[name_key(f[0])].slots[*slot] = std::move(entry);
    } else if (f.size() == 3 && f[1] == "placed") {
      std::vector<std::string> placed;
      for (std::string_view piece : split(f[2], ',')) {
        // A bar with no placed skills is written with an empty field, which split returns as one
        // empty piece.
        if (!piece.empty()) placed.emplace_back(piece);
      }
      store.bars[name_key(f[0])].placed = std::move(placed);
    }
  }
  return store;
}

std::string hotbar_file_text(const HotbarStore& store) {
  std::string text;
  for (const auto& [key, bar] : store.bars) {
    std::string placed;
    for (std::size_t i = 0; i < bar.placed.size(); ++i) {
      if (i > 0) placed += ',';
      placed += bar.placed[i];
    }
    // Written even when there are no ids: a fully cleared bar then still has an entry after
    // loading and does not fall back to the default.
    text += fmt::format("{}\tplaced\t{}\n", key, placed);
    for (std::size_t s = 0; s < bar.slots.size(); ++s) {
      if (const auto* item = std::get_if<HotbarItem>(&bar.slots[s])) {
        text += fmt::format("{}\tslot\t{}\titem\t{}\n", key, s, item->id);
      } else if (const auto* skill = std::get_if<HotbarSkill>(&bar.slots[s])) {
        text += fmt::format("{}\tslot\t{}\tskill\t{}\n", key, s, skill->id);
      }
    }
  }
  return text;
}

// Saving is best effort: a failure to make the folder or write the file is not reported.
void save_hotbar(const HotbarStore& store) {
  if (!store.path) return;
  std::error_code ec;
  if (store.path->has_parent_path()) std::filesystem::create_directories(store.path->parent_path(), ec);
  (void)write_file_bytes(*store.path, hotbar_file_text(store));
}

HotbarSlots default_hotbar(const std::vector<std::string>& skills) {
  HotbarSlots slots = empty_hotbar_slots();
  // Skills beyond the number of slots are left out, and spare slots stay empty.
  for (std::size_t i = 0; i < skills.size() && i < slots.size(); ++i) slots[i] = HotbarSkill{skills[i]};
  return slots;
}

HotbarSlots character_hotbar_entry(const HotbarStore& store, std::string_view name,
                                   const std::vector<std::string>& skills) {
  auto found = store.bars.find(name_key(name));
  if (found == store.bars.end()) return default_hotbar(skills);
  HotbarSlots slots = found->second.slots;
  // Skills the hero does not have (yet) show as empty; the stored bar keeps them.
  for (auto& e : slots) {
    if (const auto* skill = std::get_if<HotbarSkill>(&e); skill && !skill_in(skills, skill->id)) e = HotbarEmpty{};
  }
  for (const std::string& id : skills) {
    const bool on_bar = std::any_of(slots.begin(), slots.end(), [&](const HotbarEntry& e) {
      const auto* skill = std::get_if<HotbarSkill>(&e);
      return skill && skill->id == id;
    });
    // A skill that was placed before but is off the bar was removed, so it is not put back. With
    // skills a, b and c, placed a and b, and only a on the bar, b stays off and c takes the first
    // empty slot.
    if (on_bar || skill_in(found->second.placed, id)) continue;
    auto free = std::find_if(slots.begin(), slots.end(),
                             [](const HotbarEntry& e) { return std::holds_alternative<HotbarEmpty>(e); });
    if (free != slots.end()) *free = HotbarSkill{id};
  }
  return slots;
}

void set_character_hotbar(HotbarStore& store, std::string_view name, const std::vector<std::string>& skills,
                          const HotbarSlots& slots) {
  // Records all the given skills as placed, so character_hotbar_entry does not add them again
  // later.
  store.bars[name_key(name)] = CharacterBar{slots, skills};
  save_hotbar(store);
}

void set_hotbar_slot(HotbarStore& store, std::string_view name, const std::vector<std::string>& skills,
                     std::size_t slot, const HotbarEntry& entry) {
  if (slot >= HOTBAR_STORE_SLOTS) return;
  HotbarSlots bar = character_hotbar_entry(store, name, skills);
  auto same = std::find(bar.begin(), bar.end(), entry);
  // An entry already on the bar swaps places with the target: putting a in slot 2 of a, b, c gives
  // c, b, a. This must run before the target is overwritten.
  if (same != bar.end()) *same = bar[slot];
  bar[slot] = entry;
  set_character_hotbar(store, name, skills, bar);
}

void reset_character_hotbar(HotbarStore& store, std::string_view name) {
  // With the entry gone, the next read gives the default bar; nothing is saved if none was stored.
  if (store.bars.erase(name_key(name)) > 0) save_hotbar(store);
}

void clear_hotbar_slot(HotbarStore& store, std::string_view name, const std::vector<std::string>& skills,
                       std::size_t slot) {
  if (slot >= HOTBAR_STORE_SLOTS) return;
  HotbarSlots bar = character_hotbar_entry(store, name, skills);
  // The save below marks the hero's skills as placed, so a skill cleared here stays off the bar.
  bar[slot] = HotbarEmpty{};
  set_character_hotbar(store, name, skills, bar);
}

}  // namespace tw::client
