#pragma once
// Walking routes: a 2 m raster of walkable cells over all regions, searched
// with A* on integer costs (100 per metre) and smoothed against the real
// walkability test. The world's raster is built once, on first use.
#include <cstdint>
#include <optional>
#include <vector>

#include "tw/world/model.hpp"

namespace tw::world {

struct NavGrid {
  P2 origin;                        // low corner of the covered box
  float cell = 2.0f;                // metres per cell side
  std::uint64_t cols = 0;           // cells along x
  std::uint64_t rows = 0;           // cells along z
  std::vector<std::uint8_t> cells;  // row * cols + col; 1 = walkable at the centre
};

struct NavPath {
  float cost = 0.0f;       // metres
  std::vector<P2> points;  // cell centres from the start cell to the goal cell
};

inline constexpr float NAV_CELL_M = 2.0f;
inline constexpr std::uint64_t FIND_PATH_BUDGET = 8000000;

// The world's grid, built by the first caller while concurrent first callers
// wait; the same grid afterwards.
const NavGrid& nav_grid(const World& world);

NavGrid build_nav_grid(const World& world, float min_x, float min_z, float max_x, float max_z, float cell);
P2 cell_centre(const NavGrid& grid, std::uint64_t index);
std::optional<std::uint64_t> nearest_walkable_cell(const NavGrid& grid, float x, float z);
std::optional<NavPath> astar(const NavGrid& grid, P2 start, P2 goal, std::uint64_t budget, bool heuristic);
std::optional<std::vector<P2>> grid_path(const NavGrid& grid, P2 start, P2 goal, std::uint64_t budget);
std::optional<float> path_cost(const NavGrid& grid, P2 start, P2 goal);
std::uint64_t walkable_cell_count(const NavGrid& grid);

std::optional<std::vector<P2>> find_path(const World& world, P2 from, P2 to);
bool corridor_walkable(const World& world, P2 a, P2 b, float half_width);
std::vector<P2> straighten_path(const World& world, const std::vector<P2>& points);

}  // namespace tw::world
