#pragma once
// Images on nodes: an ImageNode draws an engine image (Assets<Image>, RGBA8;
// a camera's render-target image too) stretched, nine-sliced or tiled over
// its node.

#include <cstdint>
#include <optional>
#include <vector>

#include "tw/engine/assets/handle.hpp"
#include "tw/engine/color/color.hpp"
#include "tw/engine/image/image.hpp"
#include "tw/engine/math/vec2.hpp"

namespace tw::engine::ui {

struct ImageRect {
  Vec2 min;  // image px
  Vec2 max;
  friend constexpr bool operator==(const ImageRect&, const ImageRect&) = default;
};

enum class ImageMode : std::uint8_t { Stretch, Sliced, Tiled };

// Nine-slice: the insets (image px) cut the image into corners, sides and a
// centre. Corners keep their size scaled by at most max_corner_scale
// (smaller when the node is too small for them); sides and centre stretch.
struct TextureSlicer {
  float left = 0.0f;
  float right = 0.0f;
  float top = 0.0f;
  float bottom = 0.0f;
  float max_corner_scale = 1.0f;
  static TextureSlicer all(float inset) { return {inset, inset, inset, inset, 1.0f}; }
  friend constexpr bool operator==(const TextureSlicer&, const TextureSlicer&) = default;
};

struct ImageNode {
  Handle<Image> image;
  // Multiplies the pixels; values above 1 brighten and clamp at the output.
  Color color = Color::srgb(1.0f, 1.0f, 1.0f);
  std::optional<ImageRect> rect;  // the part of the image to use
  ImageMode mode = ImageMode::Stretch;
  TextureSlicer slicer;
  // Tiled: the tile size in logical px is the image (or rect) size × scale.
  float tile_scale = 1.0f;
  bool flip_x = false;
  bool flip_y = false;

  friend bool operator==(const ImageNode&, const ImageNode&) = default;
};

}  // namespace tw::engine::ui
