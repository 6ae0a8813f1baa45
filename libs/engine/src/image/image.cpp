/*
 * Builds CPU-side images and gives bounds-checked access to their pixels. The size helpers decide
 * how long the byte buffer must be for the dimensions, format and mip count. The accessors compute
 * offsets from the start of that buffer, row by row, so they address mip level 0. Reads that do
 * not fit return nullopt and such writes do nothing.
 */
#include "tw/engine/image/image.hpp"

#include <algorithm>
#include <cstring>

namespace tw::engine {

Image Image::new_fill(std::uint32_t width, std::uint32_t height, ImageFormat format, std::array<std::uint8_t, 4> fill) {
  Image img;
  img.width = width;
  img.height = height;
  img.format = format;
  // The size is computed from the dimensions and format, so those must be set first.
  img.data.resize(img.expected_size_bytes());
  // The four fill bytes are no float pixel, so an Rgba32Float image ignores them and keeps the
  // zeros from resize.
  if (format != ImageFormat::Rgba32Float) {
    for (std::size_t i = 0; i + 3 < img.data.size(); i += 4) std::memcpy(&img.data[i], fill.data(), 4);
  }
  return img;
}

Image Image::new_render_target(std::uint32_t width, std::uint32_t height) {
  Image img = new_fill(width, height, ImageFormat::Rgba8UnormSrgb);
  img.render_target = true;
  return img;
}

std::size_t Image::level_size_bytes(std::uint32_t level) const {
  // A side never shrinks below 1: 5 x 1 at level 1 gives 2 x 1.
  std::size_t w = std::max<std::size_t>(1, width >> level);
  std::size_t h = std::max<std::size_t>(1, height >> level);
  return w * h * bytes_per_pixel();
}

std::size_t Image::expected_size_bytes() const {
  std::size_t total = 0;
  // A mip count of 0 is treated as 1.
  for (std::uint32_t l = 0; l < std::max<std::uint32_t>(1, mip_level_count); ++l) total += level_size_bytes(l);
  return total;
}

std::optional<std::array<std::uint8_t, 4>> Image::pixel_rgba8(std::uint32_t x, std::uint32_t y) const {
  if (format == ImageFormat::Rgba32Float || x >= width || y >= height) return std::nullopt;
  // Widened before multiplying, so large images do not wrap at 32 bits. In a 4-wide image, (1, 1)
  // starts at byte 20.
  std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
  if (i + 4 > data.size()) return std::nullopt;
  return std::array<std::uint8_t, 4>{data[i], data[i + 1], data[i + 2], data[i + 3]};
}

void Image::set_pixel_rgba8(std::uint32_t x, std::uint32_t y, std::array<std::uint8_t, 4> rgba) {
  if (format == ImageFormat::Rgba32Float || x >= width || y >= height) return;
  std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
  if (i + 4 > data.size()) return;
  std::memcpy(&data[i], rgba.data(), 4);
}

std::optional<std::array<float, 4>> Image::pixel_f32(std::uint32_t x, std::uint32_t y) const {
  if (format != ImageFormat::Rgba32Float || x >= width || y >= height) return std::nullopt;
  std::size_t i = (static_cast<std::size_t>(y) * width + x) * 16;
  if (i + 16 > data.size()) return std::nullopt;
  std::array<float, 4> out{};
  std::memcpy(out.data(), &data[i], 16);
  return out;
}

void Image::set_pixel_f32(std::uint32_t x, std::uint32_t y, std::array<float, 4> rgba) {
  if (format != ImageFormat::Rgba32Float || x >= width || y >= height) return;
  std::size_t i = (static_cast<std::size_t>(y) * width + x) * 16;
  if (i + 16 > data.size()) return;
  std::memcpy(&data[i], rgba.data(), 16);
}

}  // namespace tw::engine
