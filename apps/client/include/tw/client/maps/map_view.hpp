#pragma once
// The world map's zoom levels and the rule that keeps its view on the map.
#include <cstdint>

#include "tw/client/maps/map_raster.hpp"

namespace tw::client::maps {

inline constexpr std::uint8_t ZOOM_FIT = 0;
inline constexpr std::uint8_t ZOOM_REGION = 1;
inline constexpr std::uint8_t ZOOM_CLOSE = 2;

struct MapView {
  std::uint8_t level = ZOOM_FIT;
  float centre_x = 0.0f;
  float centre_z = 0.0f;
  friend bool operator==(const MapView&, const MapView&) = default;
};

// Logical pixels per metre at a zoom level for a viewport of w x h.
float map_scale(std::uint8_t level, float w, float h, const MapBounds& bounds);

struct MapCentre {
  float x = 0.0f;
  float z = 0.0f;
  friend bool operator==(const MapCentre&, const MapCentre&) = default;
};

// On each axis: the middle of the map when the viewport spans all of it, else
// the centre held so that the viewport stays on the map.
MapCentre clamp_map_centre(float cx, float cz, float scale, float w, float h, const MapBounds& bounds);

// One zoom step (+1 in, -1 out) that keeps the world point under the pointer
// in place; pointer and viewport in pixels from the viewport's top-left.
MapView zoom_map_view(std::uint8_t level, float centre_x, float centre_z, float pointer_x, float pointer_y, int step,
                      float w, float h, const MapBounds& bounds);

}  // namespace tw::client::maps
