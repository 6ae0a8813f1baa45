#pragma once
// TextPipeline (resource): the shaped form of every text node, reshaped only
// when its content changes (not its colours), and the glyph atlas.

#include <cstdint>
#include <unordered_map>

#include "tw/engine/ecs/entity.hpp"
#include "tw/engine/ui/glyph_atlas.hpp"
#include "tw/engine/ui/text.hpp"
#include "tw/engine/ui/text_shaping.hpp"

namespace tw::engine::ui {

struct CachedText {
  Text source;  // as shaped (colours may be stale: they do not matter here)
  ShapedText shaped;
  bool seen = false;               // still on a node this frame
  std::uint64_t shaped_frame = 0;  // the pipeline frame of the last shaping
  // The placement last written to the node's TextLayoutInfo.
  bool arranged = false;
  float arranged_width = 0.0f;
  float arranged_scale = 0.0f;
  Justify arranged_justify = Justify::Left;
  LineBreak arranged_linebreak = LineBreak::WordWrap;
  // The last few measurements (width limit → block size), kept while the
  // shaped text stays.
  static constexpr std::uint8_t MEASURES = 3;
  float measured_limit[MEASURES] = {};
  Vec2 measured_size[MEASURES];
  bool measured_wrap[MEASURES] = {};
  std::uint8_t measured_count = 0;
  std::uint8_t measured_next = 0;
};

struct TextPipeline {
  std::unordered_map<Entity, CachedText> texts;
  GlyphAtlas atlas;
  std::uint64_t frame = 0;
  bool warned_no_fonts = false;
  std::uint64_t shaped_count = 0;  // texts shaped so far (for tests and tuning)
};

// The cached text of a node, reshaped when what shaping depends on changed.
CachedText& shaped_for(TextPipeline& pipeline, const FontSet& fonts, Entity e, const Text& text);

}  // namespace tw::engine::ui
