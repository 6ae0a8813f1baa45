#pragma once
#include <cstdint>

namespace tw::protocol {

// Signed 16-bit values travel zigzag-mapped so small magnitudes stay short.
constexpr std::uint16_t zigzag_encode(std::int16_t v) {
  const auto u = static_cast<std::uint16_t>(v);
  const auto sign = static_cast<std::uint16_t>(v < 0 ? 0xFFFFu : 0u);
  return static_cast<std::uint16_t>(static_cast<std::uint16_t>(u << 1) ^ sign);
}
constexpr std::int16_t zigzag_decode(std::uint16_t u) {
  const auto neg = static_cast<std::uint16_t>(0u - (u & 1u));
  return static_cast<std::int16_t>(static_cast<std::uint16_t>((u >> 1) ^ neg));
}

}  // namespace tw::protocol
