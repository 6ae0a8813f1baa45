#pragma once
// Colours as non-linear sRGB components from 0 to 1 with a linear alpha, and
// the clear colour resource that every frame starts from.

namespace tw::engine {

struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 1.0f;

  static constexpr Color srgb(float r, float g, float b) { return Color{r, g, b, 1.0f}; }
  static constexpr Color srgba(float r, float g, float b, float a) { return Color{r, g, b, a}; }
  friend constexpr bool operator==(const Color&, const Color&) = default;
};

// The colour the window is cleared to at the start of every frame.
struct ClearColor {
  Color color = Color::srgb(0.17f, 0.17f, 0.17f);
};

}  // namespace tw::engine
