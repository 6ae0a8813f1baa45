/*
 * Hashes 20 bytes with FNV-1a: two 64-bit fingerprints, then the 32-bit version, little-endian;
 * reordering the calls changes the value.
 */
#include "tw/protocol/compatibility.hpp"

#include "tw/common/fnv.hpp"

namespace tw::protocol {

std::uint64_t compatibility_value(std::uint64_t world_fingerprint, std::uint64_t catalog_fingerprint,
                                  std::uint32_t protocol_version) {
  Fnv1a h;
  h.u64_le(world_fingerprint);
  h.u64_le(catalog_fingerprint);
  h.u32_le(protocol_version);
  return h.h;
}

}  // namespace tw::protocol
