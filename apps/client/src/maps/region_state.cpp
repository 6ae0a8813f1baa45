/*
 * Finds a region's state: the first entry with its coordinates wins, and with no entry a region is
 * Open if its rule is Always and Sealed otherwise.
 */
#include "tw/client/maps/region_state.hpp"

#include <variant>

namespace tw::client::maps {

RegionState effective_region_state(const tw::world::Region& region, std::span<const RegionStateEntry> states) {
  for (const auto& [x, z, state] : states) {
    if (x == region.id.x && z == region.id.z) return state;
  }
  return std::holds_alternative<tw::world::Always>(region.open) ? RegionState::Open : RegionState::Sealed;
}

}  // namespace tw::client::maps
