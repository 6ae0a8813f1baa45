/*
 * Builds the list of map markers for the world's regions. Each region is first resolved to its
 * effective state; sealed ones give no marks, towns give their service points, and hunting regions
 * give drop points and hunting grounds whose labels depend on state and level band. The icon
 * lookups turn a marker's kind into a main and a fallback key.
 */
#include "tw/client/maps/region_marks.hpp"

#include <fmt/format.h>

namespace tw::client::maps {

using tw::world::Region;
using tw::world::RegionRole;

namespace {

struct PoiKeys {
  std::string_view icon;
  std::string_view fallback;
};

// Indexed by the numeric value of PoiKind, with no range check, so the rows must stay in the order
// of that enum and a new kind needs its row here.
constexpr PoiKeys POI_KEYS[] = {
    {"poi_square", "coin_gold"},
    {"poi_shrine", "resurrect"},
    {"poi_gatekeeper", "scroll"},
    {"poi_warehouse", "material_pouch"},
    {"poi_smith", "marker_workshop_anvil"},
    {"poi_grocer", "potion_hp"},
    {"poi_notice_board", "marker_sell_scale"},
    {"poi_waystone", "crystal"},
    {"poi_spot", "weapon"},
};

// Both edges are inclusive, so a point exactly on a border shared by two regions counts as inside
// both.
bool in_region_square(const Region& r, tw::P2 p) {
  const tw::P2 o = tw::world::region_origin(r.id);
  return o.x <= p.x && p.x <= o.x + tw::world::REGION_SIZE_M && o.z <= p.z && p.z <= o.z + tw::world::REGION_SIZE_M;
}

// The caller must have checked that r.town is set, since it is dereferenced here without a test.
void town_marks(const Region& r, std::vector<MapPoi>& out) {
  const tw::world::TownLayout& t = *r.town;
  const tw::P2 square_mid{(t.square.min.x + t.square.max.x) / 2.0f, (t.square.min.z + t.square.max.z) / 2.0f};
  out.push_back({fmt::format("{} town square", t.name), square_mid, 0, PoiKind::TownSquare});
  out.push_back({"Shrine (respawn, Scroll of Escape arrival)", t.shrine, 0, PoiKind::Shrine});
  out.push_back({"Gatekeeper (drops into the hunting lands)", t.gatekeeper, 0, PoiKind::Gatekeeper});
  out.push_back({"Warehouse", t.warehouse, 0, PoiKind::Warehouse});
  out.push_back({"Smith (repair, enchant)", t.smith, 0, PoiKind::Smith});
  out.push_back({"Grocer (potions, Worn gear)", t.grocer, 0, PoiKind::Grocer});
  // The board has one fixed world position, so this test keeps it from being listed for towns
  // elsewhere.
  if (in_region_square(r, NOTICE_BOARD_POS)) {
    out.push_back({"Crier Edda's notice board", NOTICE_BOARD_POS, 0, PoiKind::NoticeBoard});
  }
}

void hunting_marks(const Region& r, RegionState state, std::vector<MapPoi>& out) {
  // A region without a level band is treated as levels 1 to 20, for both the fee and the hunting
  // labels.
  const auto [lo, hi] = r.level_band.value_or(std::pair<std::uint8_t, std::uint8_t>{1, 20});
  const std::uint32_t fee = drop_point_fee(lo, hi);
  for (const tw::world::Intersection& i : r.intersections) {
    if (state == RegionState::Open) {
      out.push_back({fmt::format("{}: drop point, {} crowns, open", i.name, fee), i.pos, 0, PoiKind::DropPoint});
    } else {
      // Any state other than Open lands here, as Sealed regions were dropped by region_marks. The
      // mark stays on the map, but with 1 in place of 0 and no fee in its text.
      out.push_back(
          {fmt::format("{}: drop point, closed while the region is Quiet", i.name), i.pos, 1, PoiKind::DropPoint});
    }
  }
  for (const tw::world::Spot& s : r.spots) {
    out.push_back({fmt::format("{}: hunting, levels {}-{}", s.name, lo, hi), s.center, 0, PoiKind::HuntingGround});
  }
}

}  // namespace

std::string_view poi_icon_key(PoiKind kind) { return POI_KEYS[static_cast<std::size_t>(kind)].icon; }
std::string_view poi_fallback_icon_key(PoiKind kind) { return POI_KEYS[static_cast<std::size_t>(kind)].fallback; }

// The mean level is rounded down before it is multiplied: levels 1 and 20 give 21 / 2 = 10, so 10
// * 24 + 16 = 256.
std::uint32_t drop_point_fee(std::uint8_t lo, std::uint8_t hi) {
  return ((std::uint32_t{lo} + std::uint32_t{hi}) / 2u) * 24u + 16u;
}

std::vector<MapPoi> region_marks(std::span<const Region> regions, std::span<const RegionStateEntry> states) {
  std::vector<MapPoi> out;
  for (const Region& r : regions) {
    const RegionState state = effective_region_state(r, states);
    if (state == RegionState::Sealed) continue;
    // The two tests are independent, so a region with a town and the Hunting role gets both sets
    // of marks.
    if (r.town) town_marks(r, out);
    if (r.role == RegionRole::Hunting) hunting_marks(r, state, out);
  }
  return out;
}

}  // namespace tw::client::maps
