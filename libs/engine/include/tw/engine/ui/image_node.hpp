#pragma once
// Images on nodes: the pixels live in the UiImages resource under handles;
// an ImageNode draws one stretched, nine-sliced or tiled over its node.

#include <cstdint>
#include <optional>
#include <vector>

#include "tw/engine/color/color.hpp"
#include "tw/engine/math/vec2.hpp"

namespace tw::engine::ui {

struct ImageHandle {
  std::uint32_t id = 0;  // 0: no image
  friend constexpr bool operator==(const ImageHandle&, const ImageHandle&) = default;
};

// Straight-alpha sRGB pixels, four bytes each, rows top to bottom.
struct UiImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;
};

class UiImages {
 public:
  ImageHandle add(UiImage image) {
    images_.push_back(Slot{std::move(image), 1});
    return ImageHandle{static_cast<std::uint32_t>(images_.size())};
  }
  // Replaces the pixels of an image (the GPU copy follows).
  bool replace(ImageHandle h, UiImage image) {
    if (h.id == 0 || h.id > images_.size()) return false;
    images_[h.id - 1].image = std::move(image);
    ++images_[h.id - 1].revision;
    return true;
  }
  const UiImage* get(ImageHandle h) const {
    return (h.id == 0 || h.id > images_.size()) ? nullptr : &images_[h.id - 1].image;
  }
  std::uint64_t revision(ImageHandle h) const {
    return (h.id == 0 || h.id > images_.size()) ? 0 : images_[h.id - 1].revision;
  }
  std::size_t size() const { return images_.size(); }

 private:
  struct Slot {
    UiImage image;
    std::uint64_t revision = 1;
  };
  std::vector<Slot> images_;
};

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
  ImageHandle image;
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
