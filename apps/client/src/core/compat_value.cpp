/*
 * Holds one number for the whole process: the first setter wins, later ones get false and change
 * nothing, and reads before that give 0.
 */
#include "tw/client/core/compat_value.hpp"

#include <atomic>

namespace tw::client {
namespace {
std::atomic<bool> g_set{false};
std::atomic<std::uint64_t> g_value{0};
}  // namespace

bool set_compatibility_value(std::uint64_t value) {
  bool expected = false;
  if (!g_set.compare_exchange_strong(expected, true)) return false;
  g_value.store(value, std::memory_order_release);
  return true;
}

std::uint64_t login_compatibility_value() { return g_value.load(std::memory_order_acquire); }

}  // namespace tw::client
