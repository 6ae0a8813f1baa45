#include "tw/client/core/compat_value.hpp"

#include <atomic>

#include "tw/common/fnv.hpp"

namespace tw::client {
namespace {
std::atomic<bool> g_set{false};
std::atomic<std::uint64_t> g_value{0};
}  // namespace

std::uint64_t compatibility_value(std::uint64_t world_fingerprint, std::uint64_t catalog_fingerprint,
                                  std::uint32_t protocol_version) {
  tw::Fnv1a h;
  h.u64_le(world_fingerprint);
  h.u64_le(catalog_fingerprint);
  h.u32_le(protocol_version);
  return h.h;
}

bool set_compatibility_value(std::uint64_t value) {
  bool expected = false;
  if (!g_set.compare_exchange_strong(expected, true)) return false;
  g_value.store(value, std::memory_order_release);
  return true;
}

std::uint64_t login_compatibility_value() { return g_value.load(std::memory_order_acquire); }

}  // namespace tw::client
