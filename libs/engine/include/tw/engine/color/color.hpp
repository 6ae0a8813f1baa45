#pragma once
// Colours. `Color` holds non-linear sRGB components from 0 to 1 with a
// linear alpha (what artists and palettes write); `LinearRgba` holds linear
// light, where values above 1 are allowed (emission, vertex colours that
// brighten). The clear colour resource is what every frame starts from.

#include <cmath>

namespace tw::engine {

// The sRGB transfer function and its inverse, per component.
inline float srgb_to_linear(float c) {
  if (c <= 0.04045f) return c / 12.92f;
  return std::pow((c + 0.055f) / 1.055f, 2.4f);
}
inline float linear_to_srgb(float c) {
  if (c <= 0.0031308f) return c * 12.92f;
  return 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

struct LinearRgba {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 1.0f;

  static constexpr LinearRgba rgb(float r, float g, float b) { return LinearRgba{r, g, b, 1.0f}; }
  static constexpr LinearRgba WHITE() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
  static constexpr LinearRgba BLACK() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
  friend constexpr bool operator==(const LinearRgba&, const LinearRgba&) = default;
};

struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 1.0f;

  static constexpr Color srgb(float r, float g, float b) { return Color{r, g, b, 1.0f}; }
  static constexpr Color srgba(float r, float g, float b, float a) { return Color{r, g, b, a}; }
  static constexpr Color srgb_u8(unsigned r, unsigned g, unsigned b) {
    return Color{static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, 1.0f};
  }
  static Color from_linear(LinearRgba c) {
    return Color{linear_to_srgb(c.r), linear_to_srgb(c.g), linear_to_srgb(c.b), c.a};
  }
  static constexpr Color WHITE() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
  static constexpr Color BLACK() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
  LinearRgba to_linear() const { return LinearRgba{srgb_to_linear(r), srgb_to_linear(g), srgb_to_linear(b), a}; }
  constexpr Color with_alpha(float alpha) const { return Color{r, g, b, alpha}; }
  friend constexpr bool operator==(const Color&, const Color&) = default;
};

// The colour the window is cleared to at the start of every frame, and the
// background of 3D cameras that set no colour of their own.
struct ClearColor {
  Color color = Color::srgb(0.17f, 0.17f, 0.17f);
};

}  // namespace tw::engine
