#pragma once
// The interface as a list of quads, built on the CPU from the laid-out
// nodes in stacking order (no GPU needed); the GL pass draws it in one
// instanced call per run of quads that share an image.

#include <cstdint>
#include <vector>

#include "tw/engine/ui/image_node.hpp"

namespace tw::engine {
class World;
}

namespace tw::engine::ui {

enum class QuadMode : std::uint8_t {
  Box = 0,        // rounded fill and per-side borders (also outlines: a border without fill)
  Gradient = 1,   // rounded fill from a gradient ramp, along an angle
  ConicRing = 2,  // the border ring coloured from a ramp around the centre
  Shadow = 3,     // a blurred rounded box, cut away under the node's own box
  Image = 4,      // an image's pixels times the colour
  Glyph = 5,      // glyph coverage from the atlas times the colour
};

// One instance. Positions are target pixels (y down); `local` coordinates
// of a quad run from (0, 0) to `size`, mapped by the 2×3 matrix `m`.
struct UiQuad {
  float m[6];  // a, b, c, d, tx, ty
  float size[2];
  float uv[4];             // u0, v0, u1, v1
  float color[4];          // straight sRGB colour (fill, tint or glyph colour)
  float radii[4];          // top-left, top-right, bottom-right, bottom-left (local px)
  float border[4];         // left, top, right, bottom widths (local px); Shadow: the node box (x0, y0, x1, y1)
  float border_color[16];  // top, right, bottom, left
  float clip[4];           // min x, min y, max x, max y (target px)
  float params[4];         // mode, ramp row, angle or blur, unused
};

struct UiBatch {
  Handle<Image> image;  // the image bound for this run (none: a white texel)
  std::uint32_t first = 0;
  std::uint32_t count = 0;
};

// 256 texels a row, RGBA8, straight alpha, sRGB.
inline constexpr int RAMP_WIDTH = 256;

struct UiDrawList {
  std::vector<UiQuad> quads;
  std::vector<UiBatch> batches;
  std::vector<std::uint8_t> ramps;  // rows of RAMP_WIDTH × 4 bytes
  int ramp_rows = 0;
  void clear() {
    quads.clear();
    batches.clear();
    ramps.clear();
    ramp_rows = 0;
  }
};

// Fills the list from the world's laid-out, visible nodes (UiStack order).
// Glyphs are rasterised into the TextPipeline's atlas as needed.
void build_ui_draw_list(World& world, UiDrawList& out);

}  // namespace tw::engine::ui
