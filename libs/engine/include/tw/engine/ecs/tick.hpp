#pragma once
// Change ticks. The world's tick advances once per system run; a value is
// "added" or "changed" for a system when its tick is newer than the last run
// of that system. 64-bit ticks never wrap in practice.

#include <cstdint>

namespace tw::engine {

using Tick = std::uint64_t;

struct ComponentTicks {
  Tick added = 0;
  Tick changed = 0;
};

constexpr bool tick_is_newer(Tick tick, Tick last_run) { return tick > last_run; }

}  // namespace tw::engine
