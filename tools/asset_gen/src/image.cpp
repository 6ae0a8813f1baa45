/*
 * Draws anti-aliased shapes and letters into a float RGBA buffer and encodes the result as PNG.
 * Each shape is reduced to an inside test and a bounding box, which pass through fill to
 * fill_shaded; that counts covered samples and hands colour and coverage to blend. shade bypasses
 * this path and overwrites pixels through set. Lettering has FreeType render glyph bitmaps and
 * sends their grey levels through the same blend. Values stay floats until png turns them into
 * bytes.
 */
#include "image.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>

namespace tw::asset_gen {
namespace {

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Even-odd rule: counts the edges crossed by a ray going from the point towards +x. For the square
// (0,0) (4,0) (4,4) (0,4) and the point (1,1), only the edge at x = 4 lies to the right, so the
// count is odd and the point is inside.
bool in_polygon(const std::vector<std::pair<float, float>>& pts, float x, float y) {
  bool in = false;
  std::size_t n = pts.size();
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    auto [xi, yi] = pts[i];
    auto [xj, yj] = pts[j];
    // The strict comparison on both ends counts a corner shared by two edges once, and skips
    // horizontal edges, so yj - yi is not zero when the division runs.
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
  }
  return in;
}

}  // namespace

Image::Image(int width, int height) : w(width), h(height), px(static_cast<std::size_t>(width * height * 4), 0.0f) {}

// Rows are stored one after another with four floats per pixel: with w = 10, pixel (3, 2) starts
// at (20 + 3) * 4 = 92. Neither get nor set checks its range, so the caller must, as blend does.
Rgba Image::get(int x, int y) const {
  std::size_t i = static_cast<std::size_t>((y * w + x) * 4);
  return {px[i], px[i + 1], px[i + 2], px[i + 3]};
}

void Image::set(int x, int y, Rgba c) {
  std::size_t i = static_cast<std::size_t>((y * w + x) * 4);
  px[i] = c.r;
  px[i + 1] = c.g;
  px[i + 2] = c.b;
  px[i + 3] = c.a;
}

void Image::blend(int x, int y, Rgba c, float k) {
  // Shapes, outlines and glyphs may hang over the border; their outside pixels are dropped here.
  if (x < 0 || y < 0 || x >= w || y >= h) return;
  float a = clamp01(c.a * k);
  if (a <= 0) return;
  Rgba d = get(x, y);
  // Colours are stored straight, so the weighted sum has to be divided by the new alpha. Alpha 0.5
  // over alpha 0.5 gives 0.75, with the new colour weighing 0.5 / 0.75 and the old one 0.25 /
  // 0.75.
  float out_a = a + d.a * (1 - a);
  if (out_a <= 0) return;
  auto ch = [&](float s, float dst) { return (s * a + dst * d.a * (1 - a)) / out_a; };
  set(x, y, {ch(c.r, d.r), ch(c.g, d.g), ch(c.b, d.b), out_a});
}

void Image::fill(const std::function<bool(float, float)>& inside, Rgba c, float x0, float y0, float x1, float y1) {
  fill_shaded(
      inside, [c](float, float) { return c; }, x0, y0, x1, y1);
}

void Image::fill_shaded(const std::function<bool(float, float)>& inside,
                        const std::function<Rgba(float, float)>& colour, float x0, float y0, float x1, float y1) {
  // Rounds the box outwards so that partly covered border pixels are tested, then clips it to the
  // image. A box that is inverted or wholly outside leaves the loops nothing to do.
  int ix0 = std::max(0, static_cast<int>(std::floor(x0))), iy0 = std::max(0, static_cast<int>(std::floor(y0)));
  int ix1 = std::min(w, static_cast<int>(std::ceil(x1))), iy1 = std::min(h, static_cast<int>(std::ceil(y1)));
  for (int y = iy0; y < iy1; ++y) {
    for (int x = ix0; x < ix1; ++x) {
      int hits = 0;
      // Samples sit at 0.125, 0.375, 0.625 and 0.875 along each axis. Four hits out of sixteen
      // give a coverage of 0.25.
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
          if (inside(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4.0f,
                     static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4.0f))
            ++hits;
      if (hits > 0)
        blend(x, y, colour(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f),
              static_cast<float>(hits) / 16.0f);
    }
  }
}

// Replaces alpha as well as colour, so anything drawn earlier is lost.
void Image::shade(const std::function<Rgba(float, float)>& f) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) set(x, y, f(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
}

void Image::circle(float cx, float cy, float r, Rgba c) {
  fill([=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; }, c, cx - r, cy - r,
       cx + r + 1, cy + r + 1);
}

void Image::ring(float cx, float cy, float r_out, float r_in, Rgba c) {
  fill(
      [=](float x, float y) {
        float d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        return d2 <= r_out * r_out && d2 >= r_in * r_in;
      },
      c, cx - r_out, cy - r_out, cx + r_out + 1, cy + r_out + 1);
}

void Image::rounded_rect(float x0, float y0, float x1, float y1, float radius, Rgba c) {
  fill(
      [=](float x, float y) {
        // qx and qy measure how far the point lies beyond the rectangle shrunk by the radius, and
        // are 0 within it. Only near a corner are both positive: with x0 = y0 = 0 and radius 4,
        // the point (1, 1) gives 3 and 3, and 18 > 16 puts it outside.
        float qx = std::max({x0 + radius - x, x - (x1 - radius), 0.0f});
        float qy = std::max({y0 + radius - y, y - (y1 - radius), 0.0f});
        return x >= x0 && x <= x1 && y >= y0 && y <= y1 && qx * qx + qy * qy <= radius * radius;
      },
      c, x0, y0, x1 + 1, y1 + 1);
}

void Image::segment(float ax, float ay, float bx, float by, float r, Rgba c) {
  fill(
      [=](float x, float y) {
        float dx = bx - ax, dy = by - ay;
        float len2 = dx * dx + dy * dy;
        // t is the nearest point along the segment; clamping it to 0..1 gives round ends. A
        // segment of zero length uses t = 0 and becomes a disc.
        float t = len2 > 0 ? clamp01(((x - ax) * dx + (y - ay) * dy) / len2) : 0.0f;
        float ex = x - (ax + t * dx), ey = y - (ay + t * dy);
        return ex * ex + ey * ey <= r * r;
      },
      c, std::min(ax, bx) - r, std::min(ay, by) - r, std::max(ax, bx) + r + 1, std::max(ay, by) + r + 1);
}

void Image::polygon(const std::vector<std::pair<float, float>>& pts, Rgba c) {
  // Starting from an inverted box means an empty point list draws nothing.
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (auto [x, y] : pts) {
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
  }
  fill([&pts](float x, float y) { return in_polygon(pts, x, y); }, c, x0, y0, x1 + 1, y1 + 1);
}

std::vector<std::uint8_t> Image::png() const {
  std::vector<std::uint8_t> bytes(px.size());
  for (std::size_t i = 0; i < px.size(); ++i)
    bytes[i] = static_cast<std::uint8_t>(std::lround(clamp01(px[i]) * 255.0f));
  std::vector<std::uint8_t> out;
  // The callback is a plain function pointer and cannot capture, so the output vector travels
  // through the context argument.
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) {
        auto* o = static_cast<std::vector<std::uint8_t>*>(ctx);
        auto* d = static_cast<std::uint8_t*>(data);
        o->insert(o->end(), d, d + size);
      },
      &out, w, h, 4, bytes.data(), w * 4);
  return out;
}

// The members are set only once both library and face are open. Any failure leaves them null,
// which makes available() false and draw a no-op.
Lettering::Lettering(const std::filesystem::path& font_file) {
  if (font_file.empty() || !std::filesystem::exists(font_file)) return;
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) return;
  FT_Face face = nullptr;
  if (FT_New_Face(lib, font_file.string().c_str(), 0, &face) != 0) {
    FT_Done_FreeType(lib);
    return;
  }
  library_ = lib;
  face_ = face;
}

Lettering::~Lettering() {
  // The face goes first, because closing the library also destroys the faces it still owns.
  if (face_ != nullptr) FT_Done_Face(static_cast<FT_Face>(face_));
  if (library_ != nullptr) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

// Although const, this changes the face's size and its single glyph slot, so one Lettering must
// not draw on two threads at once.
void Lettering::draw(Image& img, const std::string& text, float cx, float cy, float px, Rgba colour,
                     Rgba outline) const {
  if (face_ == nullptr || text.empty()) return;
  FT_Face face = static_cast<FT_Face>(face_);
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::lround(px)));
  // Measure: sum of advances and the cap height, to centre the run.
  float width = 0;
  for (char ch : text) {
    if (FT_Load_Char(face, static_cast<unsigned char>(ch), FT_LOAD_DEFAULT) != 0) continue;
    // Advances are in 1/64 pixel: 640 means 10 pixels.
    width += static_cast<float>(face->glyph->advance.x) / 64.0f;
  }
  float cap = px * 0.72f;
  float pen = cx - width * 0.5f;
  // y grows downwards, so the baseline lies half a capital's height below the centre. With px = 28
  // and cy = 50, cap is 20.16 and the baseline 60.08.
  float baseline = cy + cap * 0.5f;
  float ring = std::max(1.0f, px / 14.0f);
  // The outline of the whole run is laid down before any letter is filled; otherwise the outline
  // of one letter would cover the edge of its neighbour.
  for (int pass = 0; pass < 2; ++pass) {
    float pen_x = pen;
    for (char ch : text) {
      if (FT_Load_Char(face, static_cast<unsigned char>(ch), FT_LOAD_RENDER) != 0) continue;
      FT_GlyphSlot g = face->glyph;
      int left = static_cast<int>(std::lround(pen_x)) + g->bitmap_left;
      // bitmap_top counts upwards from the baseline, hence the subtraction.
      int top = static_cast<int>(std::lround(baseline)) - g->bitmap_top;
      for (unsigned row = 0; row < g->bitmap.rows; ++row) {
        for (unsigned col = 0; col < g->bitmap.width; ++col) {
          // pitch is the byte distance between rows and can be larger than the width.
          float k = static_cast<float>(g->bitmap.buffer[row * static_cast<unsigned>(g->bitmap.pitch) + col]) / 255.0f;
          if (k <= 0) continue;
          int x = left + static_cast<int>(col), y = top + static_cast<int>(row);
          if (pass == 0) {
            // Stamps each glyph pixel over a square: px = 28 gives ring 2, so 5 x 5 pixels.
            // Overlapping stamps build up towards full opacity.
            int rr = static_cast<int>(ring);
            for (int dy = -rr; dy <= rr; ++dy)
              for (int dx = -rr; dx <= rr; ++dx) img.blend(x + dx, y + dy, outline, k * 0.6f);
          } else {
            img.blend(x, y, colour, k);
          }
        }
      }
      // The pen stays fractional and is rounded per glyph, so rounding errors do not add up along
      // the text.
      pen_x += static_cast<float>(g->advance.x) / 64.0f;
    }
  }
}

}  // namespace tw::asset_gen
