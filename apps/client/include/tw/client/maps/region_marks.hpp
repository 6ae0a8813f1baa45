#pragma once
// The places of interest of the maps: the town's services, the crier's notice
// board, drop points and hunting grounds of every region that is not sealed.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tw/client/maps/region_state.hpp"
#include "tw/common/plane.hpp"
#include "tw/world/model.hpp"

namespace tw::client::maps {

enum class PoiKind : std::uint8_t {
  TownSquare = 0,
  Shrine = 1,
  Gatekeeper = 2,
  Warehouse = 3,
  Smith = 4,
  Grocer = 5,
  NoticeBoard = 6,
  DropPoint = 7,
  HuntingGround = 8,
};

struct MapPoi {
  std::string label;
  tw::P2 pos;
  std::uint8_t closed = 0;  // 1 for a drop point of a region that is not Open
  PoiKind kind = PoiKind::TownSquare;
  friend bool operator==(const MapPoi&, const MapPoi&) = default;
};

// The crier's notice board stands at one fixed world point.
inline constexpr tw::P2 NOTICE_BOARD_POS{474.0f, 508.5f};

// Image keys of a mark: the first choice and the one used when it is missing.
std::string_view poi_icon_key(PoiKind kind);
std::string_view poi_fallback_icon_key(PoiKind kind);

// Drop-point fee of a hunting region with level band (lo, hi).
std::uint32_t drop_point_fee(std::uint8_t lo, std::uint8_t hi);

std::vector<MapPoi> region_marks(std::span<const tw::world::Region> regions, std::span<const RegionStateEntry> states);

}  // namespace tw::client::maps
