#pragma once
// The compatibility value a login carries in its `world_hash` field: FNV-1a-64
// over the world fingerprint and the catalog fingerprint (8 bytes
// little-endian each) and the protocol version (4 bytes little-endian), in
// that order. Client and server each compute it from their own data; a
// mismatch means they were built for different worlds or content.
#include <cstdint>

namespace tw::protocol {

std::uint64_t compatibility_value(std::uint64_t world_fingerprint, std::uint64_t catalog_fingerprint,
                                  std::uint32_t protocol_version);

}  // namespace tw::protocol
