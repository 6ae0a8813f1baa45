#include <atomic>

#include "tw/engine/assets/assets.hpp"

namespace tw::engine {

std::uint64_t next_asset_id() {
  // Shared by every store of every world in the process; atomic because
  // loader threads reserve handles too.
  static std::atomic<std::uint64_t> counter{0};
  return ++counter;
}

}  // namespace tw::engine
