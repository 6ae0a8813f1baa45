#pragma once
// A small picture held in memory: 8-bit sRGB RGBA, rows from the top, each
// row from the left. The maps draw their icons and their raster into these.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tw::client::maps {

struct Rgba {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 0;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4 bytes

  friend bool operator==(const RgbaImage&, const RgbaImage&) = default;

  // A picture of the given size with every pixel set to `fill`.
  static RgbaImage filled(std::uint32_t width, std::uint32_t height, Rgba fill);

  Rgba at(std::uint32_t x, std::uint32_t y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
    return Rgba{pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
  }
  void set(std::uint32_t x, std::uint32_t y, Rgba c) {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
    pixels[i] = c.r;
    pixels[i + 1] = c.g;
    pixels[i + 2] = c.b;
    pixels[i + 3] = c.a;
  }
};

}  // namespace tw::client::maps
