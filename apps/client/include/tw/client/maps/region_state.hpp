#pragma once
// The open state of each region as the maps see it: what the server last
// reported, else what the region's own rule says.
#include <cstdint>
#include <span>
#include <tuple>

#include "tw/protocol/unit_enums.hpp"
#include "tw/world/model.hpp"

namespace tw::client::maps {

using tw::protocol::RegionState;

// One entry of the server's region-state list: region x, region z, state.
// The same shape as the server's world message carries it.
using RegionStateEntry = std::tuple<std::int16_t, std::int16_t, RegionState>;

// The state of the first entry naming the region; without one, Open for a
// region that is always open and Sealed for one the server opens.
RegionState effective_region_state(const tw::world::Region& region, std::span<const RegionStateEntry> states);

}  // namespace tw::client::maps
