#pragma once
// The compatibility value that the login carries: FNV-1a-64 over the world
// fingerprint and the catalog fingerprint (8 bytes little-endian each) and the
// protocol version (4 bytes little-endian). The game server computes its own
// the same way and refuses a client built for other data.
#include <cstdint>

namespace tw::client {

std::uint64_t compatibility_value(std::uint64_t world_fingerprint, std::uint64_t catalog_fingerprint,
                                  std::uint32_t protocol_version);

// Sets the process's value; only the first call has an effect.
bool set_compatibility_value(std::uint64_t value);
// The value for the login; 0 while it has not been set.
std::uint64_t login_compatibility_value();

}  // namespace tw::client
