/*
 * Draws a tinted, cloudy veil tile whose opacity comes from repeatable value noise. Each pixel
 * blends a coarse and a fine noise layer into an alpha value, and each layer interpolates between
 * hashed values at the corners of its lattice cell. No state is kept, so the same coordinates and
 * seeds give the same tile.
 */
#include <cmath>

#include "tw/client/maps/map_icons.hpp"
#include "tw/common/saturate.hpp"

namespace tw::client::maps {

// Unsigned arithmetic wraps by design here. The result is one of a thousand steps from 0 to 0.999,
// so 1 is not reached.
float lattice_value(std::uint32_t cx, std::uint32_t cy, std::uint32_t seed) {
  std::uint32_t h = cx * 2654435761u + cy * 2246822519u + seed;
  h ^= h >> 15;
  h *= 739982445u;
  h ^= h >> 12;
  return static_cast<float>(h % 1000u) / 1000.0f;
}

namespace {

// Eases t in the range 0 to 1 with zero slope at both ends, which hides creases at cell borders;
// 0.25 becomes 0.15625.
float smooth(float t) { return t * t * (3.0f - 2.0f * t); }

}  // namespace

float veil_noise_layer(std::uint32_t x, std::uint32_t y, std::uint32_t cell, std::uint32_t period, std::uint32_t seed) {
  const float fx = static_cast<float>(x) / static_cast<float>(cell);
  const float fy = static_cast<float>(y) / static_cast<float>(cell);
  const float flx = std::floor(fx);
  const float fly = std::floor(fy);
  const float sx = smooth(fx - flx);
  const float sy = smooth(fy - fly);
  // The lattice repeats after `period` points, which makes the tile seamless.
  const std::uint32_t x0 = static_cast<std::uint32_t>(flx) % period;
  const std::uint32_t y0 = static_cast<std::uint32_t>(fly) % period;
  // The right neighbour wraps as well: with a period of 4, point 3 blends towards point 0.
  const std::uint32_t x1 = (x0 + 1) % period;
  const std::uint32_t y1 = (y0 + 1) % period;
  const float v00 = lattice_value(x0, y0, seed);
  const float v10 = lattice_value(x1, y0, seed);
  const float v01 = lattice_value(x0, y1, seed);
  const float v11 = lattice_value(x1, y1, seed);
  const float upper = v00 + (v10 - v00) * sx;
  const float lower = v01 + (v11 - v01) * sx;
  return upper + (lower - upper) * sy;
}

std::uint8_t veil_alpha(std::uint32_t x, std::uint32_t y) {
  // Cell times period is 32 * 4 = 128 here and 16 * 8 = 128 below, so both layers repeat after the
  // same 128 pixels. Changing one number alone would break that match.
  const float coarse = veil_noise_layer(x, y, 32, 4, VEIL_COARSE_SEED);
  const float fine = veil_noise_layer(x, y, 16, 8, VEIL_FINE_SEED);
  // The weights add up to 1, so alpha runs from 60 to just under 230, and the limits below only
  // matter if these numbers change.
  float a = (0.65f * coarse + 0.35f * fine) * 170.0f + 60.0f;
  if (a < 0.0f) a = 0.0f;
  if (a > 255.0f) a = 255.0f;
  return tw::saturating_cast<std::uint8_t>(a);
}

RgbaImage draw_veil_image() {
  RgbaImage img = RgbaImage::filled(VEIL_SIDE, VEIL_SIDE, Rgba{});
  for (std::uint32_t y = 0; y < VEIL_SIDE; ++y) {
    for (std::uint32_t x = 0; x < VEIL_SIDE; ++x) {
      img.set(x, y, Rgba{VEIL_TINT.r, VEIL_TINT.g, VEIL_TINT.b, veil_alpha(x, y)});
    }
  }
  return img;
}

}  // namespace tw::client::maps
