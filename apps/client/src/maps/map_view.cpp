/*
 * Turns a zoom level into a scale in screen units per world unit, and keeps the map centre where
 * the view does not run past the world bounds. A zoom step takes the scale before and after,
 * shifts the centre so the pointer keeps its world point, then clamps that centre at the new
 * scale.
 */
#include "tw/client/maps/map_view.hpp"

#include <algorithm>
#include <cstdint>

namespace tw::client::maps {

namespace {

float clamp_axis(float c, float side, float scale, float lo, float hi) {
  // Half of the visible span in world units: a side of 500 at scale 2 shows 250, so half is 125.
  const float half = side / 2.0f / scale;
  // When the view spans the whole range, a would reach or pass b, so the axis is centred instead.
  if (2.0f * half >= hi - lo) return (lo + hi) / 2.0f;
  const float a = lo + half;
  const float b = hi - half;
  if (c < a) c = a;
  if (c > b) c = b;
  return c;
}

}  // namespace

float map_scale(std::uint8_t level, float w, float h, const MapBounds& b) {
  switch (level) {
    case ZOOM_FIT: return std::min(w / (b.max_x - b.min_x), h / (b.max_z - b.min_z));
    case ZOOM_REGION: return std::min(w, h) / 1024.0f;
    default: return std::min(w, h) / 250.0f;
  }
}

MapCentre clamp_map_centre(float cx, float cz, float scale, float w, float h, const MapBounds& b) {
  return MapCentre{clamp_axis(cx, w, scale, b.min_x, b.max_x), clamp_axis(cz, h, scale, b.min_z, b.max_z)};
}

MapView zoom_map_view(std::uint8_t level, float centre_x, float centre_z, float pointer_x, float pointer_y, int step,
                      float w, float h, const MapBounds& bounds) {
  // The sum is taken in 64 bits so that a large step cannot overflow before the clamp.
  const std::int64_t wanted = std::clamp<std::int64_t>(std::int64_t{level} + step, 0, 2);
  const auto next = static_cast<std::uint8_t>(wanted);
  // At either end of the range, such as level 2 with step 1, the centre comes back as given,
  // without clamping.
  if (next == level) return MapView{level, centre_x, centre_z};
  const float old_scale = map_scale(level, w, h, bounds);
  const float new_scale = map_scale(next, w, h, bounds);
  // Keep the world point under the pointer where it is.
  const float ox = pointer_x - w / 2.0f;
  const float oz = pointer_y - h / 2.0f;
  // With the pointer 100 right of the middle and the scale going from 1 to 2, the centre moves by
  // 100 - 50 = 50.
  const float cx = centre_x + ox / old_scale - ox / new_scale;
  const float cz = centre_z + oz / old_scale - oz / new_scale;
  const MapCentre c = clamp_map_centre(cx, cz, new_scale, w, h, bounds);
  return MapView{next, c.x, c.z};
}

}  // namespace tw::client::maps
