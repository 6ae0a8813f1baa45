// RGBA images with anti-aliased shape filling, letters from a type face, and
// PNG encoding.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vecmath.hpp"

namespace tw::asset_gen {

struct Image {
  int w = 0, h = 0;
  std::vector<float> px;  // straight (not premultiplied) RGBA, 0..1

  Image(int width, int height);
  Rgba get(int x, int y) const;
  void set(int x, int y, Rgba c);
  // Source-over blend of `c` with coverage `k` (0..1).
  void blend(int x, int y, Rgba c, float k);
  // Fills every pixel whose area the predicate covers (4 x 4 samples per
  // pixel), restricted to the box [x0, x1) x [y0, y1).
  void fill(const std::function<bool(float, float)>& inside, Rgba c, float x0, float y0, float x1, float y1);
  void fill(const std::function<bool(float, float)>& inside, Rgba c) { fill(inside, c, 0, 0, float(w), float(h)); }
  // The same with a colour that varies with the pixel centre.
  void fill_shaded(const std::function<bool(float, float)>& inside, const std::function<Rgba(float, float)>& colour,
                   float x0, float y0, float x1, float y1);
  // Per-pixel colour from a function of the pixel centre.
  void shade(const std::function<Rgba(float, float)>& f);

  void circle(float cx, float cy, float r, Rgba c);
  void ring(float cx, float cy, float r_out, float r_in, Rgba c);
  void rounded_rect(float x0, float y0, float x1, float y1, float radius, Rgba c);
  void segment(float ax, float ay, float bx, float by, float r, Rgba c);
  void polygon(const std::vector<std::pair<float, float>>& pts, Rgba c);

  std::vector<std::uint8_t> png() const;
};

// Letters drawn with a type face. Without a usable face every call draws
// nothing, so images still come out (shapes only).
class Lettering {
 public:
  explicit Lettering(const std::filesystem::path& font_file);
  ~Lettering();
  Lettering(const Lettering&) = delete;
  Lettering& operator=(const Lettering&) = delete;
  bool available() const { return face_ != nullptr; }
  // Draws `text` centred on (cx, cy) with letters `px` pixels high, with a
  // dark outline so it reads on any background.
  void draw(Image& img, const std::string& text, float cx, float cy, float px, Rgba colour, Rgba outline) const;

 private:
  void* library_ = nullptr;
  void* face_ = nullptr;
};

}  // namespace tw::asset_gen
