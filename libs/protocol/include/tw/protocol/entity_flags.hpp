#pragma once
// Status bits of an entity state. The server sets them; several may be set
// at once.
#include <cstdint>

namespace tw::protocol {

inline constexpr std::uint16_t FLAG_MOVING = 0x0001;
inline constexpr std::uint16_t FLAG_DEAD = 0x0002;
inline constexpr std::uint16_t FLAG_CASTING = 0x0004;
inline constexpr std::uint16_t FLAG_ESCAPING = 0x0008;
// Also set on the body of a player who has disconnected.
inline constexpr std::uint16_t FLAG_ASLEEP = 0x0010;
inline constexpr std::uint16_t ASLEEP = FLAG_ASLEEP;
inline constexpr std::uint16_t FLAG_SITTING = 0x0020;
// A player sitting behind an open shop.
inline constexpr std::uint16_t FLAG_SHOP = 0x0040;
inline constexpr std::uint16_t FLAG_NO_JUMP = 0x0100;
inline constexpr std::uint16_t FLAG_JUMPING = 0x0400;

constexpr bool is_moving(std::uint16_t flags) { return (flags & FLAG_MOVING) != 0; }
constexpr bool is_dead(std::uint16_t flags) { return (flags & FLAG_DEAD) != 0; }
constexpr bool is_casting(std::uint16_t flags) { return (flags & FLAG_CASTING) != 0; }
constexpr bool is_escaping(std::uint16_t flags) { return (flags & FLAG_ESCAPING) != 0; }
constexpr bool is_asleep(std::uint16_t flags) { return (flags & FLAG_ASLEEP) != 0; }
constexpr bool has_open_shop(std::uint16_t flags) { return (flags & FLAG_SHOP) != 0; }
constexpr bool is_jumping(std::uint16_t flags) { return (flags & FLAG_JUMPING) != 0; }

// Sitting counts only while the entity is neither dead nor asleep.
constexpr bool is_sitting(std::uint16_t flags) {
  return (flags & (FLAG_DEAD | FLAG_ASLEEP | FLAG_SITTING)) == FLAG_SITTING;
}

// The own hero may jump only while it is not casting, escaping, asleep,
// sitting, keeping a shop or in the no-jump state.
constexpr bool may_jump(std::uint16_t flags) {
  return (flags & (FLAG_CASTING | FLAG_ESCAPING | FLAG_ASLEEP | FLAG_SITTING | FLAG_SHOP | FLAG_NO_JUMP)) == 0;
}

// The pose an entity shows: the first state that holds, in this order.
enum class StatePose : std::uint8_t { Dead, Escaping, Asleep, Sitting, Casting, Moving, Idle };

constexpr StatePose pose_of(std::uint16_t flags) {
  if (is_dead(flags)) return StatePose::Dead;
  if (is_escaping(flags)) return StatePose::Escaping;
  if (is_asleep(flags)) return StatePose::Asleep;
  if ((flags & (FLAG_SITTING | FLAG_SHOP)) != 0) return StatePose::Sitting;
  if (is_casting(flags)) return StatePose::Casting;
  if (is_moving(flags)) return StatePose::Moving;
  return StatePose::Idle;
}

}  // namespace tw::protocol
