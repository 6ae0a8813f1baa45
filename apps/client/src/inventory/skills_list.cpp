// The hotbar's skill keys as the title of the hotbar editor's skills list.
#include <algorithm>

#include <fmt/format.h>

#include "tw/client/inventory/inventory_windows.hpp"
#include "tw/client/inventory/skills_list.hpp"

namespace tw::client::inventory {

// Keeps the labels made up of digits alone, in the order of the keys. An empty label passes too,
// because all_of is true on an empty range. The result holds views, so the labels' text must
// outlive it.
std::vector<std::string_view> digit_key_labels(std::span<const HotbarKey> keys) {
  std::vector<std::string_view> out;
  for (const HotbarKey& k : keys) {
    if (std::all_of(k.label.begin(), k.label.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      out.push_back(k.label);
    }
  }
  return out;
}

// Uses the same test negated, so each key lands in exactly one of the two lists; a mixed label
// such as "F1" belongs here.
std::vector<std::string_view> other_key_labels(std::span<const HotbarKey> keys) {
  std::vector<std::string_view> out;
  for (const HotbarKey& k : keys) {
    if (!std::all_of(k.label.begin(), k.label.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      out.push_back(k.label);
    }
  }
  return out;
}

std::string skills_list_title(std::span<const HotbarKey> keys) {
  const std::vector<std::string_view> digits = digit_key_labels(keys);
  // Only the first and last digit labels are shown, so the keys must come in ascending order
  // without gaps for the range to be true. One digit key "2" reads "2-2", none reads "-".
  std::string range = digits.empty() ? std::string("-") : fmt::format("{}-{}", digits.front(), digits.back());
  for (std::string_view other : other_key_labels(keys)) range += fmt::format(", {}", other);
  return fmt::format("Skills (keys {}; 1 attacks)", range);
}

}  // namespace tw::client::inventory

namespace tw::client::ui {

std::string build_skills_list() { return inventory::skills_list_title(inventory::HOTBAR_KEYS); }

}  // namespace tw::client::ui
