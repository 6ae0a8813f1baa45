#include "tw/client/maps/compass_words.hpp"

#include <cmath>

#include <fmt/format.h>

#include "tw/common/plane.hpp"

namespace tw::client::maps {

std::string compass_words(float dx, float dz) {
  const float d = ground_length(dx, dz);
  if (d < 3.0f) return "here";
  const char* north_south = dz > 0.4f * d ? "south" : dz < -0.4f * d ? "north" : "";
  const char* east_west = dx < -0.4f * d ? "west" : dx > 0.4f * d ? "east" : "";
  const bool both = *north_south != '\0' && *east_west != '\0';
  // Whole metres, an exact half going to the even neighbour.
  return fmt::format("{:.0f} m {}{}{}", d, north_south, both ? "-" : "", east_west);
}

}  // namespace tw::client::maps
