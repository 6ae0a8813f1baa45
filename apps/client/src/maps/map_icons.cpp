/*
 * Draws the map's small icons in code, without image files. Each public draw function hands
 * draw_icon a rule that gives a colour, or nothing, for a pixel centre; draw_icon asks it for each
 * pixel of the square and then has add_icon_rim put a one-pixel outline around what was filled.
 * The shapes stay clear of the image's border, which leaves room for that outline.
 */
#include <cmath>
#include <optional>
#include <vector>

#include "tw/client/maps/map_icons.hpp"

namespace tw::client::maps {

namespace {

constexpr Rgba ARROW_FILL{240, 196, 64, 255};
constexpr Rgba COMPASS_NORTH{196, 58, 40, 255};
constexpr Rgba COMPASS_CREAM{232, 216, 178, 255};
constexpr Rgba PACK_FILL{214, 64, 52, 255};
constexpr Rgba PIN_HEAD{236, 186, 64, 255};
constexpr Rgba PIN_STEM{60, 44, 30, 255};
constexpr Rgba PARTY_FILL{226, 236, 242, 255};

struct Pt {
  float x;
  float y;
};

// Cross product of the side a-b with a-p: its sign tells on which side of the line p lies, and 0
// means on it. For a (0,0), b (2,0) and p (1,1) it is 2.
float edge(Pt a, Pt b, Pt p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

// Inside or on an edge, whatever the winding of the corners.
bool in_triangle(Pt a, Pt b, Pt c, Pt p) {
  const float e0 = edge(a, b, p);
  const float e1 = edge(b, c, p);
  const float e2 = edge(c, a, p);
  return (e0 >= 0.0f && e1 >= 0.0f && e2 >= 0.0f) || (e0 <= 0.0f && e1 <= 0.0f && e2 <= 0.0f);
}

// Draws a square icon: `shade` gives the fill of the pixel centred at (cx, cy)
// or nothing; the rim is added afterwards.
template <class Shade>
RgbaImage draw_icon(std::uint32_t side, Shade shade) {
  RgbaImage img = RgbaImage::filled(side, side, Rgba{});
  for (std::uint32_t y = 0; y < side; ++y) {
    for (std::uint32_t x = 0; x < side; ++x) {
      const float cx = static_cast<float>(x) + 0.5f;
      const float cy = static_cast<float>(y) + 0.5f;
      if (auto c = shade(cx, cy)) img.set(x, y, *c);
    }
  }
  add_icon_rim(img);
  return img;
}

}  // namespace

void add_icon_rim(RgbaImage& image) {
  const std::uint32_t w = image.width;
  const std::uint32_t h = image.height;
  // The filled pixels are noted before any rim is drawn. Testing the image itself would count
  // fresh rim pixels as filled, and the rim would run on to the right and downwards.
  std::vector<bool> filled(static_cast<std::size_t>(w) * h);
  for (std::uint32_t y = 0; y < h; ++y) {
    for (std::uint32_t x = 0; x < w; ++x) filled[static_cast<std::size_t>(y) * w + x] = image.at(x, y).a != 0;
  }
  auto is_filled = [&](std::uint32_t x, std::uint32_t y) { return filled[static_cast<std::size_t>(y) * w + x]; };
  for (std::uint32_t y = 0; y < h; ++y) {
    for (std::uint32_t x = 0; x < w; ++x) {
      if (is_filled(x, y)) continue;
      // Each border test comes before its neighbour is read, so x - 1 cannot wrap below 0. Only
      // the four side neighbours count, so a pixel touching the shape at a corner stays as it is.
      const bool touches = (x > 0 && is_filled(x - 1, y)) || (x + 1 < w && is_filled(x + 1, y)) ||
                           (y > 0 && is_filled(x, y - 1)) || (y + 1 < h && is_filled(x, y + 1));
      if (touches) image.set(x, y, ICON_RIM);
    }
  }
}

RgbaImage draw_arrow_image() {
  return draw_icon(32, [](float cx, float cy) -> std::optional<Rgba> {
    const Pt p{cx, cy};
    // Two triangles share the line from the tip (16,3) to the notch (16,21), which makes an arrow
    // pointing up with a cut-in tail.
    const bool in = in_triangle({16, 3}, {16, 21}, {6, 28}, p) || in_triangle({16, 3}, {26, 28}, {16, 21}, p);
    if (in) return ARROW_FILL;
    return std::nullopt;
  });
}

RgbaImage draw_compass_image() {
  return draw_icon(64, [](float cx, float cy) -> std::optional<Rgba> {
    const float x = cx - 32.0f;
    const float y = cy - 32.0f;
    const float ax = std::fabs(x);
    const float ay = std::fabs(y);
    // A diamond 29 pixels long and 7 wide to each side of the centre. It is tested first so that
    // the vertical needle covers the other one and the ring. y grows downwards, so a negative y is
    // the north half.
    if (ay / 29.0f + ax / 7.0f <= 1.0f) return y < 0.0f ? COMPASS_NORTH : COMPASS_CREAM;
    const bool east_west = ax / 29.0f + ay / 7.0f <= 1.0f;
    const bool ring = std::fabs(std::sqrt(x * x + y * y) - 22.0f) < 1.2f;
    if (east_west || ring) return COMPASS_CREAM;
    return std::nullopt;
  });
}

RgbaImage draw_fallen_pack_image() {
  return draw_icon(24, [](float cx, float cy) -> std::optional<Rgba> {
    const float x = cx - 12.0f;
    const float y = cy - 12.0f;
    // Two strokes along the diagonals form an X; the limits of 9 on the next line cut off their
    // ends.
    const bool diagonal = std::fabs(x - y) < 2.6f || std::fabs(x + y) < 2.6f;
    if (diagonal && std::fabs(x) < 9.0f && std::fabs(y) < 9.0f) return PACK_FILL;
    return std::nullopt;
  });
}

RgbaImage draw_pin_image() {
  return draw_icon(24, [](float cx, float cy) -> std::optional<Rgba> {
    const float x = cx - 12.0f;
    const float y = cy;
    const float dy = y - 8.0f;
    // The head is tested before the stem, which starts at the head's centre, so the overlap keeps
    // the head's colour.
    if (std::sqrt(x * x + dy * dy) < 6.0f) return PIN_HEAD;
    if (std::fabs(x) < 1.2f && y >= 8.0f && y < 23.0f) return PIN_STEM;
    return std::nullopt;
  });
}

RgbaImage draw_party_image() {
  return draw_icon(16, [](float cx, float cy) -> std::optional<Rgba> {
    const float x = cx - 8.0f;
    const float y = cy - 8.0f;
    if (std::sqrt(x * x + y * y) <= 5.5f) return PARTY_FILL;
    return std::nullopt;
  });
}

}  // namespace tw::client::maps
