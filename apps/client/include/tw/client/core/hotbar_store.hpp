#pragma once
// The hotbar layouts of every hero, kept in "hotbar.txt" in the configuration
// folder and saved after every change. Store slot s (0..10) is bar position
// s + 1; position 0 is always the attack and is not stored.
#include <array>
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tw::client {

inline constexpr std::size_t HOTBAR_STORE_SLOTS = 11;
inline constexpr std::string_view HOTBAR_FILE_NAME = "hotbar.txt";
// The one-character labels of the keys of store slots 0..10.
inline constexpr std::array<char, HOTBAR_STORE_SLOTS> HOTBAR_KEY_LABELS{'2', '3', '4', '5', '6', '7',
                                                                        '8', '9', '0', '-', '='};
// The items that a hotbar file may name.
inline constexpr std::array<std::string_view, 3> HOTBAR_ITEMS{"healing_potion", "greater_healing_potion",
                                                              "mana_potion"};

struct HotbarSkill {
  std::string id;
  friend bool operator==(const HotbarSkill&, const HotbarSkill&) = default;
};
struct HotbarItem {
  std::string id;
  friend bool operator==(const HotbarItem&, const HotbarItem&) = default;
};
struct HotbarEmpty {
  friend bool operator==(const HotbarEmpty&, const HotbarEmpty&) = default;
};
using HotbarEntry = std::variant<HotbarSkill, HotbarItem, HotbarEmpty>;
using HotbarSlots = std::array<HotbarEntry, HOTBAR_STORE_SLOTS>;

inline HotbarSlots empty_hotbar_slots() {
  HotbarSlots slots;
  slots.fill(HotbarEmpty{});
  return slots;
}

struct CharacterBar {
  HotbarSlots slots = empty_hotbar_slots();
  // The class skills offered when the bar was last stored.
  std::vector<std::string> placed;
};

struct HotbarStore {
  std::optional<std::filesystem::path> path;
  std::map<std::string, CharacterBar> bars;  // keyed by name_key
};

HotbarStore load_hotbar(const std::optional<std::filesystem::path>& config_folder);
void save_hotbar(const HotbarStore& store);
// The effective slots of a character given its class skills (ids, in order).
HotbarSlots character_hotbar_entry(const HotbarStore& store, std::string_view name,
                                   const std::vector<std::string>& skills);
HotbarSlots default_hotbar(const std::vector<std::string>& skills);
void set_character_hotbar(HotbarStore& store, std::string_view name, const std::vector<std::string>& skills,
                          const HotbarSlots& slots);
void set_hotbar_slot(HotbarStore& store, std::string_view name, const std::vector<std::string>& skills,
                     std::size_t slot, const HotbarEntry& entry);
void reset_character_hotbar(HotbarStore& store, std::string_view name);
void clear_hotbar_slot(HotbarStore& store, std::string_view name, const std::vector<std::string>& skills,
                       std::size_t slot);

// The file text of a store, as `save_hotbar` writes it.
std::string hotbar_file_text(const HotbarStore& store);

}  // namespace tw::client
