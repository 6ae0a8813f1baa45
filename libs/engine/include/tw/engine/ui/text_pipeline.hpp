#pragma once
// TextPipeline (resource): the shaped form of every text node, reshaped only
// when its content changes (not its colours), and the glyph atlas.
//
// Shapes are shared by content: a window rebuilt with new nodes but the same
// strings, or a list whose rows repeat a label, shapes each distinct text once.

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "tw/engine/ecs/entity.hpp"
#include "tw/engine/ui/glyph_atlas.hpp"
#include "tw/engine/ui/text.hpp"
#include "tw/engine/ui/text_shaping.hpp"

namespace tw::engine::ui {

// One distinct shaping input and its result, shared by every node that
// shows it. What it measured at a few widths is kept with it: nodes with the
// same text ask for the same widths.
struct ShapedEntry {
  Text source;  // as first shaped (its colours do not matter here)
  ShapedText shaped;
  std::uint64_t used_frame = 0;  // the pipeline frame a node last took it
  static constexpr std::uint8_t MEASURES = 3;
  float measured_limit[MEASURES] = {};
  Vec2 measured_size[MEASURES];
  bool measured_wrap[MEASURES] = {};
  std::uint8_t measured_count = 0;
  std::uint8_t measured_next = 0;
};

struct CachedText {
  std::shared_ptr<ShapedEntry> entry;  // never null once shaped_for returned it
  bool seen = false;                   // still on a node this frame
  std::uint64_t shaped_frame = 0;      // the pipeline frame its shaping input last changed
  // The placement last written to the node's TextLayoutInfo.
  bool arranged = false;
  float arranged_width = 0.0f;
  float arranged_scale = 0.0f;
  Justify arranged_justify = Justify::Left;
  LineBreak arranged_linebreak = LineBreak::WordWrap;

  const ShapedText& shaped() const { return entry->shaped; }
};

struct TextPipeline {
  std::unordered_map<Entity, CachedText> texts;
  // Shapes by a hash of their shaping input; entries with the same hash are
  // told apart by comparing the input itself.
  std::unordered_multimap<std::uint64_t, std::shared_ptr<ShapedEntry>> shapes;
  std::size_t shapes_face_count = 0;  // the font set's face count the shapes were made with
  GlyphAtlas atlas;
  std::uint64_t frame = 0;
  bool warned_no_fonts = false;
  std::uint64_t shaped_count = 0;  // texts shaped so far (for tests and tuning)
};

// The cached text of a node, reshaped when what shaping depends on changed.
CachedText& shaped_for(TextPipeline& pipeline, const FontSet& fonts, Entity e, const Text& text);

}  // namespace tw::engine::ui
