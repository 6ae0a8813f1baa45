#pragma once
// The protocol's own enumerations without data. Each travels as its
// declaration index; values are never reordered.
#include <array>
#include <cstdint>
#include <string_view>

#include "tw/protocol/enum_traits.hpp"

namespace tw::protocol {

// A player's karma standing; the client colours names by it.
enum class Karma : std::uint8_t { White, Purple, Red };
// What a player shop found on the notice board does.
enum class ShopKind : std::uint8_t { Sells, Buys, Crafts };
// Open state of one region as the server reports it.
enum class RegionState : std::uint8_t { Sealed, Open, Quiet };
// The service of a non-player character.
enum class NpcRole : std::uint8_t { Gatekeeper, Grocer, Smith, Warehouse, Guard, Crier };
// Chat channels of both directions; System marks lines no player wrote.
enum class ChatChannel : std::uint8_t { Say, Shout, Party, Whisper, Trade, System };

}  // namespace tw::protocol

template <>
inline constexpr std::uint8_t tw::enum_count<tw::protocol::Karma> = 3;
template <>
inline constexpr std::uint8_t tw::enum_count<tw::protocol::ShopKind> = 3;
template <>
inline constexpr std::uint8_t tw::enum_count<tw::protocol::RegionState> = 3;
template <>
inline constexpr std::uint8_t tw::enum_count<tw::protocol::NpcRole> = 6;
template <>
inline constexpr std::uint8_t tw::enum_count<tw::protocol::ChatChannel> = 6;

namespace tw::protocol {

constexpr std::uint8_t index(Karma v) { return static_cast<std::uint8_t>(v); }
constexpr std::uint8_t index(ShopKind v) { return static_cast<std::uint8_t>(v); }
constexpr std::uint8_t index(RegionState v) { return static_cast<std::uint8_t>(v); }
constexpr std::uint8_t index(NpcRole v) { return static_cast<std::uint8_t>(v); }
constexpr std::uint8_t index(ChatChannel v) { return static_cast<std::uint8_t>(v); }

namespace unit_enum_text {
inline constexpr std::array<std::string_view, 3> KARMA{"White", "Purple", "Red"};
inline constexpr std::array<std::string_view, 3> SHOP_KIND{"Sells", "Buys", "Crafts"};
inline constexpr std::array<std::string_view, 3> REGION_STATE{"Sealed", "Open", "Quiet"};
inline constexpr std::array<std::string_view, 6> NPC_ROLE{"Gatekeeper", "Grocer", "Smith",
                                                          "Warehouse",  "Guard",  "Crier"};
inline constexpr std::array<std::string_view, 6> CHAT_CHANNEL{"Say", "Shout", "Party", "Whisper", "Trade", "System"};
}  // namespace unit_enum_text

// Value names, as the text form prints them.
constexpr std::string_view name(Karma v) { return unit_enum_text::KARMA[index(v)]; }
constexpr std::string_view name(ShopKind v) { return unit_enum_text::SHOP_KIND[index(v)]; }
constexpr std::string_view name(RegionState v) { return unit_enum_text::REGION_STATE[index(v)]; }
constexpr std::string_view name(NpcRole v) { return unit_enum_text::NPC_ROLE[index(v)]; }
constexpr std::string_view name(ChatChannel v) { return unit_enum_text::CHAT_CHANNEL[index(v)]; }

}  // namespace tw::protocol
