#pragma once
// The top-down picture of the world that every map shows: four metres to a
// pixel, 256 pixels to a region, north up.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "tw/client/maps/region_state.hpp"
#include "tw/client/maps/rgba_image.hpp"
#include "tw/world/model.hpp"

namespace tw::client::maps {

inline constexpr Rgba MAP_BACKGROUND{58, 48, 38, 255};
inline constexpr std::uint32_t REGION_PIXELS = 256;
inline constexpr float PIXELS_PER_METRE = 0.25f;
inline constexpr std::uint32_t METRES_PER_PIXEL = 4;

// Rows from north (smallest z) to south, each row from west to east.
using MapRaster = RgbaImage;

// Smallest and largest world x and z covered by the regions.
struct MapBounds {
  float min_x = 0.0f;
  float min_z = 0.0f;
  float max_x = 0.0f;
  float max_z = 0.0f;
  friend bool operator==(const MapBounds&, const MapBounds&) = default;
};

// None for a world without regions.
std::optional<MapBounds> map_bounds(const tw::world::World& world);

// Pure; a world without regions gives a 0 x 0 raster with no pixels.
MapRaster rasterize_world_map(const tw::world::World& world, std::span<const RegionStateEntry> states);

// Pixel size the raster of the world would have (0 x 0 without regions),
// computed wide so that regions far apart cannot overflow it.
struct MapSize {
  std::uint64_t width = 0;
  std::uint64_t height = 0;
};
MapSize map_raster_size(const tw::world::World& world);

// The largest raster the map image file is drawn for: regions scattered far
// apart would otherwise ask for gigabytes of pixels.
inline constexpr std::uint64_t MAX_MAP_FILE_PIXELS = std::uint64_t{1} << 26;

// The redraw rule of the shared map image: the raster is drawn again only when
// the region states differ from those of the last drawing.
struct RasterRefresh {
  std::optional<MapRaster> raster;  // present when drawn by this call
  bool redrawn = false;             // drawn, and a drawing existed before
};
RasterRefresh refresh_map_raster(std::optional<std::vector<RegionStateEntry>>& cache, const tw::world::World& world,
                                 std::span<const RegionStateEntry> states);

}  // namespace tw::client::maps
