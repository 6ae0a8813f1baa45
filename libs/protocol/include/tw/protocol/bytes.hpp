#pragma once
// The byte buffers that encoded messages and frames live in.
#include <cstdint>
#include <span>
#include <vector>

namespace tw::protocol {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

}  // namespace tw::protocol
