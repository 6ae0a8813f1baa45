#pragma once
// An engine image: width × height pixels, RGBA with 8 bits per channel
// (sRGB-encoded or linear) or 32-bit floats, with optional explicit mip
// levels stored one after the other from the largest, and the sampler the
// renderer uses for it. The CPU data stays readable; changing it through
// Assets<Image>::get_mut uploads it again on the next frame.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tw/common/result.hpp"
#include "tw/engine/color/color.hpp"

namespace tw::engine {

enum class ImageFormat : std::uint8_t {
  Rgba8UnormSrgb,  // colour images: bytes hold sRGB-encoded values
  Rgba8Unorm,      // data images (normal maps): bytes hold linear values
  Rgba32Float,     // float images: four floats per pixel
};

enum class AddressMode : std::uint8_t { ClampToEdge, Repeat, MirrorRepeat };
enum class FilterMode : std::uint8_t { Nearest, Linear };

struct ImageSampler {
  AddressMode address_mode_u = AddressMode::ClampToEdge;
  AddressMode address_mode_v = AddressMode::ClampToEdge;
  AddressMode address_mode_w = AddressMode::ClampToEdge;
  FilterMode mag_filter = FilterMode::Linear;
  FilterMode min_filter = FilterMode::Linear;
  FilterMode mipmap_filter = FilterMode::Linear;
  float lod_min_clamp = 0.0f;
  float lod_max_clamp = 32.0f;
  std::uint16_t anisotropy_clamp = 1;  // 1 = off; at most 8 is used

  static constexpr ImageSampler linear_repeat() {
    ImageSampler s;
    s.address_mode_u = AddressMode::Repeat;
    s.address_mode_v = AddressMode::Repeat;
    return s;
  }
  friend constexpr bool operator==(const ImageSampler&, const ImageSampler&) = default;
};

struct Image {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  ImageFormat format = ImageFormat::Rgba8UnormSrgb;
  // Mip levels in `data`, largest first. With one level and generate_mips
  // the renderer builds the rest of the chain itself.
  std::uint32_t mip_level_count = 1;
  bool generate_mips = false;
  ImageSampler sampler{};
  // The images a camera renders into are made on the GPU; their CPU data is
  // only filled by screenshots.
  bool render_target = false;
  std::vector<std::uint8_t> data;

  // A blank image of the given size and format, every pixel `fill` (RGBA8) or zero (float).
  static Image new_fill(std::uint32_t width, std::uint32_t height, ImageFormat format,
                        std::array<std::uint8_t, 4> fill = {0, 0, 0, 0});
  // An sRGB RGBA8 image that a camera can render into.
  static Image new_render_target(std::uint32_t width, std::uint32_t height);

  std::size_t bytes_per_pixel() const { return format == ImageFormat::Rgba32Float ? 16 : 4; }
  std::size_t level_size_bytes(std::uint32_t level) const;
  std::size_t expected_size_bytes() const;
  // The RGBA8 pixel at (x, y) of level 0 (top row first); nullopt outside or for float images.
  std::optional<std::array<std::uint8_t, 4>> pixel_rgba8(std::uint32_t x, std::uint32_t y) const;
  void set_pixel_rgba8(std::uint32_t x, std::uint32_t y, std::array<std::uint8_t, 4> rgba);
  std::optional<std::array<float, 4>> pixel_f32(std::uint32_t x, std::uint32_t y) const;
  void set_pixel_f32(std::uint32_t x, std::uint32_t y, std::array<float, 4> rgba);
};

// No image the game uses is wider or taller than this. A few compressed
// bytes can declare a picture of gigabytes; the size is checked before any
// pixel memory is taken.
inline constexpr std::uint32_t MAX_IMAGE_SIDE = 4096;

// Decodes PNG or JPEG bytes into an RGBA8 image (sRGB or linear), refusing
// an image wider or taller than `max_side` before decoding it.
// Errors name the problem; `what` names the source in the message.
tw::Result<Image, std::string> decode_image(std::span<const std::uint8_t> bytes, bool srgb, const std::string& what,
                                            std::uint32_t max_side = MAX_IMAGE_SIDE);

}  // namespace tw::engine
