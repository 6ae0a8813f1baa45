#pragma once
// The in-memory world: regions with their height and ground grids, landmarks,
// towns, spots and roads. Built once from the description files (or the
// built-in world), then shared read-only; only the navigation grid is filled
// in later, once, by the first path query.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tw/common/plane.hpp"
// RegionRole and OpenRule come from the description records and are copied
// into the region unchanged.
#include "tw/world/world_spec.hpp"

namespace tw::world {

using tw::P2;

// Defined with the line-of-sight code and the navigation code; the world only
// holds them.
struct SightIndex;
struct NavGrid;

// Metres per region side, grid points per side and spacing of the grids.
inline constexpr float REGION_SIZE_M = 1024.0f;
inline constexpr int GRID_SIDE = 257;
inline constexpr std::size_t GRID_POINTS = 66049;  // GRID_SIDE * GRID_SIDE
inline constexpr float GRID_SPACING_M = 4.0f;
static_assert(static_cast<std::size_t>(GRID_SIDE) * GRID_SIDE == GRID_POINTS);

// The deepest water below the water level a player may wade, in metres.
inline constexpr float FORD_DEPTH_M = 0.7f;
// The steepest walkable slope, rise over run.
inline constexpr float MAX_SLOPE = 1.0f;

// Address of a region in the square region lattice.
struct RegionId {
  std::int16_t x = 0;
  std::int16_t z = 0;
  friend bool operator==(const RegionId&, const RegionId&) = default;
};

// World point of a region's low corner, computed in f32.
inline P2 region_origin(RegionId id) {
  return P2{static_cast<float>(id.x) * REGION_SIZE_M, static_cast<float>(id.z) * REGION_SIZE_M};
}

// Index of grid point (ix, iz) in `heights` and `ground`: rows of constant iz,
// x fastest.
constexpr std::size_t grid_index(int ix, int iz) {
  return static_cast<std::size_t>(ix) + static_cast<std::size_t>(GRID_SIDE) * static_cast<std::size_t>(iz);
}

// Ground kind of one grid point; the byte values are stored and compared.
enum class Ground : std::uint8_t {
  Grass = 0,
  Dirt = 1,
  Road = 2,
  Rock = 3,
  Sand = 4,
  Paved = 5,
  Water = 6,
  Forest = 7,
};

// "Grass", "Dirt", ... exactly as the kinds are named.
const char* ground_name(Ground g);

struct Intersection {
  std::string id;
  std::string name;
  P2 pos;
};

struct SpotMonster {
  std::string kind;
  std::uint32_t count = 0;
  std::uint8_t level = 0;
};

struct Spot {
  std::string id;
  std::string name;
  std::vector<SpotMonster> monsters;  // empty until spawn data are merged in
  P2 center;
  float radius = 0.0f;     // metres; 0 until spawn data are merged in
  float respawn_s = 0.0f;  // seconds; 0 until spawn data are merged in
};

struct Landmark {
  std::string kind;
  P2 pos;                       // footprint centre, world metres
  float yaw = 0.0f;             // radians about the vertical axis
  std::array<float, 3> size{};  // x (width), y (height), z (depth)
  bool blocks = false;          // stops sight lines and walking
};

// Service points and outline of a region's town, in world metres.
struct TownLayout {
  std::string name;
  std::vector<P2> guards;
  std::vector<P2> gates;
  Rect walls;   // min corner, max corner
  Rect square;  // min corner, max corner
  P2 shrine;
  P2 gatekeeper;
  P2 grocer;
  P2 smith;
  P2 warehouse;
};

// One road of the world, kept for drawing and for queries.
struct WorldRoad {
  std::vector<P2> points;  // world metres, corners already rounded
  RegionId region;
  float width = 0.0f;  // full width, metres
};

struct Region {
  std::string name;
  std::vector<Intersection> intersections;
  std::vector<Spot> spots;
  std::vector<Landmark> landmarks;  // file landmarks first, then generated props
  std::vector<float> heights;       // GRID_POINTS entries
  std::vector<Ground> ground;       // GRID_POINTS entries
  std::optional<TownLayout> town;
  OpenRule open;
  RegionId id;
  std::optional<RegionId> home;
  std::optional<std::pair<std::uint8_t, std::uint8_t>> level_band;  // (low, high)
  RegionRole role = RegionRole::Town;
};

// The slot that holds a world's navigation grid: empty when the world is
// assembled, filled by the first caller while concurrent first callers wait,
// then read by everybody. Movable so a World can be returned by value before
// it is shared; it must not be moved while other threads use it.
class NavCell {
 public:
  NavCell() : state_(std::make_unique<State>()) {}
  NavCell(NavCell&&) noexcept = default;
  NavCell& operator=(NavCell&&) noexcept = default;

  // The grid, built by `build` (returning std::shared_ptr<const NavGrid>) on
  // the first call. A build that throws leaves the slot empty for a retry.
  template <class Build>
  const NavGrid& get_or_build(Build&& build) const {
    std::call_once(state_->once, [&] {
      state_->grid = build();
      state_->built.store(true, std::memory_order_release);
    });
    return *state_->grid;
  }

  bool is_built() const { return state_ && state_->built.load(std::memory_order_acquire); }

  // The grid when it has been built, else null.
  const NavGrid* get() const { return is_built() ? state_->grid.get() : nullptr; }

 private:
  struct State {
    std::once_flag once;
    std::shared_ptr<const NavGrid> grid;
    std::atomic<bool> built{false};
  };
  std::unique_ptr<State> state_;
};

struct World {
  std::vector<Region> regions;
  // One per region, same index as `regions`. Held by pointer so this header
  // does not need the sight index's definition.
  std::vector<std::shared_ptr<const SightIndex>> sight;
  std::vector<WorldRoad> roads;
  std::uint64_t fingerprint = 0;
  std::optional<std::uint64_t> spawns_fingerprint;
  NavCell nav;
  float water_level = 0.0f;
};

// Why a world could not be loaded. Every kind carries one text.
struct WorldError {
  enum class Kind : std::uint8_t { Io, Parse, Invalid };
  Kind kind = Kind::Invalid;
  std::string text;

  static WorldError io(std::string t) { return {Kind::Io, std::move(t)}; }
  static WorldError parse(std::string t) { return {Kind::Parse, std::move(t)}; }
  static WorldError invalid(std::string t) { return {Kind::Invalid, std::move(t)}; }
};

// "world io: {}", "world parse: {}" or "world invalid: {}".
std::string world_error_text(const WorldError& e);

}  // namespace tw::world
