#pragma once
#include <cstdint>

namespace tw::protocol {

// Revision of the wire format this build speaks; sent in Login.
inline constexpr std::uint32_t PROTOCOL_VERSION = 11;

}  // namespace tw::protocol
