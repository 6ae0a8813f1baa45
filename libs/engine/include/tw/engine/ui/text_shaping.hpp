#pragma once
// Text without the world: shaping a Text into glyphs (once per content
// change), breaking the glyphs into lines for a width (once per layout), and
// placing them (for drawing and read-back).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tw/engine/ui/font_set.hpp"
#include "tw/engine/ui/text.hpp"

namespace tw::engine::ui {

struct ShapedGlyph {
  std::uint32_t glyph = 0;
  std::uint32_t face = 0;
  std::uint32_t span = 0;
  float size = 0.0f;     // logical px
  float advance = 0.0f;  // logical px, letter spacing included
  float x_offset = 0.0f;
  float y_offset = 0.0f;
  bool space = false;    // a break may follow it; it does not count at a line's end
  bool newline = false;  // a hard break (draws nothing)
};

struct ShapedText {
  std::vector<ShapedGlyph> glyphs;
  float line_height = 0.0f;  // logical px
  float ascent = 0.0f;
  float descent = 0.0f;
};

struct TextLine {
  std::size_t begin = 0;
  std::size_t end = 0;  // one past the last glyph
  float width = 0.0f;   // logical px, trailing spaces excluded
};

// Shapes every span with its face chain; with no face loaded the result is
// empty (no glyphs, no lines).
ShapedText shape_text(const FontSet& fonts, const Text& text);

// Breaks into lines no wider than max_width (logical px; infinity for no
// limit) at spaces and hard breaks; a word wider than the limit overflows.
// With wrap false only hard breaks end a line.
std::vector<TextLine> break_lines(const ShapedText& shaped, float max_width, bool wrap);

// The block size break_lines would give, without building the lines.
Vec2 measure_block(const ShapedText& shaped, float max_width, bool wrap);

// The block size of the lines: the widest line by the line count.
Vec2 block_size(const ShapedText& shaped, const std::vector<TextLine>& lines);

// Places the glyphs of the lines in a box of the given width (logical px),
// scaled to physical px.
TextLayoutInfo arrange_text(const ShapedText& shaped, const std::vector<TextLine>& lines, float box_width,
                            Justify justify, float scale);

}  // namespace tw::engine::ui
