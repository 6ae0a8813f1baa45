#pragma once
// Text on a node: spans, each with its own faces, size and colour; the line
// height, letter spacing, justification and wrapping of the whole block; an
// optional drop shadow. A node with Text is a leaf: its size comes from the
// text unless its style fixes it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tw/engine/color/color.hpp"
#include "tw/engine/math/vec2.hpp"

namespace tw::engine::ui {

// A registered face. The all-zero id is the default face: the one used for
// a span that names none, and the last fallback of every span.
struct FontId {
  std::uint64_t hi = 0;
  std::uint64_t lo = 0;
  friend constexpr bool operator==(const FontId&, const FontId&) = default;
};
inline constexpr FontId DEFAULT_FONT{};

struct TextSpan {
  std::string text;
  // The faces to draw with, in order: a character missing from one comes
  // from the next, then from the default face, then from any loaded face.
  std::vector<FontId> faces;
  float font_size = 16.0f;  // logical px, fractional sizes allowed
  Color color = Color::srgb(1.0f, 1.0f, 1.0f);

  friend bool operator==(const TextSpan&, const TextSpan&) = default;
};

enum class Justify : std::uint8_t { Left, Center, Right };
enum class LineBreak : std::uint8_t { WordWrap, NoWrap };

struct Text {
  std::vector<TextSpan> spans;
  std::optional<float> line_height;  // px; default 1.2 × the largest span size
  float letter_spacing = 0.0f;       // px added after every character
  Justify justify = Justify::Left;
  LineBreak linebreak = LineBreak::WordWrap;

  static Text plain(std::string text, float font_size, Color color, std::vector<FontId> faces = {}) {
    Text t;
    t.spans.push_back(TextSpan{std::move(text), std::move(faces), font_size, color});
    return t;
  }
  // The whole text of all spans.
  std::string joined() const {
    std::string out;
    for (const TextSpan& s : spans) out += s.text;
    return out;
  }
  friend bool operator==(const Text&, const Text&) = default;
};

struct TextShadow {
  Color color = Color::srgba(0.0f, 0.0f, 0.0f, 0.75f);
  Vec2 offset{1.0f, 1.0f};  // logical px
  friend bool operator==(const TextShadow&, const TextShadow&) = default;
};

// Identifies one rasterised glyph: face index in the FontSet, glyph id and
// size in quarter pixels (physical).
struct GlyphKey {
  std::uint32_t face = 0;
  std::uint32_t glyph = 0;
  std::uint32_t size_q = 0;
  friend constexpr bool operator==(const GlyphKey&, const GlyphKey&) = default;
};

struct PositionedGlyph {
  GlyphKey key;
  Vec2 pen;  // baseline origin, physical px from the node's content-box corner
  std::uint32_t span = 0;
  // Where the glyph atlas last had this glyph: a hint that spares the
  // lookup while it still holds (the atlas checks it).
  mutable std::uint32_t atlas_slot = UINT32_MAX;
};

// Read-back of a laid-out text (written by the layout system).
struct TextLayoutInfo {
  Vec2 size;                       // the block, physical px
  std::vector<float> line_widths;  // physical px, one per line
  std::vector<PositionedGlyph> glyphs;
};

}  // namespace tw::engine::ui
