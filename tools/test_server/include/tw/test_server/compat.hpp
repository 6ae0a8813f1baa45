#pragma once
// The compatibility value a login must carry: FNV-1a-64 over the world
// fingerprint and the catalog fingerprint (8 bytes little-endian each) and
// the protocol version (4 bytes little-endian), in that order. The client
// computes it the same way from the same files.
#include <cstdint>

namespace tw::test_server {

std::uint64_t compatibility_value(std::uint64_t world_fingerprint, std::uint64_t catalog_fingerprint,
                                  std::uint32_t protocol_version);

}  // namespace tw::test_server
