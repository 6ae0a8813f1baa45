#pragma once
// The hotbar's skill keys and the title the hotbar editor's skills list
// shows for them; and the order of the friends window.
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tw/engine/input/key_code.hpp"
#include "tw/protocol/records.hpp"

namespace tw::client::inventory {

struct HotbarKey {
  engine::KeyCode code;
  std::string_view label;
};

// Slots 1 to 11 of the hotbar; key 1 is the attack and not among them.
inline const std::array<HotbarKey, 11> HOTBAR_KEYS{{
    {engine::KeyCode::Digit2, "2"},
    {engine::KeyCode::Digit3, "3"},
    {engine::KeyCode::Digit4, "4"},
    {engine::KeyCode::Digit5, "5"},
    {engine::KeyCode::Digit6, "6"},
    {engine::KeyCode::Digit7, "7"},
    {engine::KeyCode::Digit8, "8"},
    {engine::KeyCode::Digit9, "9"},
    {engine::KeyCode::Digit0, "0"},
    {engine::KeyCode::Minus, "-"},
    {engine::KeyCode::Equal, "="},
}};

// The labels made only of the digits 0 to 9 (an empty label counts), in table order.
std::vector<std::string_view> digit_key_labels(std::span<const HotbarKey> keys);
// The other labels, in table order.
std::vector<std::string_view> other_key_labels(std::span<const HotbarKey> keys);
// "Skills (keys {first}-{last}[, other]...; 1 attacks)".
std::string skills_list_title(std::span<const HotbarKey> keys);

// Online friends first, then by lower-cased name; equal keys keep the list order.
std::vector<protocol::FriendView> sorted_friends(const std::vector<protocol::FriendView>& friends);

}  // namespace tw::client::inventory
