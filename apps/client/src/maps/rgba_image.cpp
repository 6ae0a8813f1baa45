/*
 * Creates an image of a given size with every pixel set to one colour, stored row after row as
 * four bytes in r, g, b, a order.
 */
#include "tw/client/maps/rgba_image.hpp"

namespace tw::client::maps {

RgbaImage RgbaImage::filled(std::uint32_t width, std::uint32_t height, Rgba fill) {
  RgbaImage img;
  img.width = width;
  img.height = height;
  // Widened before multiplying, so large sides do not wrap at 32 bits.
  const std::size_t n = static_cast<std::size_t>(width) * height;
  img.pixels.resize(n * 4);
  for (std::size_t i = 0; i < n; ++i) {
    img.pixels[i * 4] = fill.r;
    img.pixels[i * 4 + 1] = fill.g;
    img.pixels[i * 4 + 2] = fill.b;
    img.pixels[i * 4 + 3] = fill.a;
  }
  return img;
}

}  // namespace tw::client::maps
