#pragma once
// GlyphAtlas: rasterised glyphs packed into one coverage image (one byte a
// pixel) on shelves. It grows on demand up to a limit; when full, glyphs
// unused for a number of frames are dropped at the next frame's start and
// the rest are packed again.

#include <cstdint>
#include <vector>

#include "tw/engine/ui/font_set.hpp"
#include "tw/engine/ui/text.hpp"

namespace tw::engine::ui {

struct AtlasEntry {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int left = 0;  // bitmap placement from the pen position
  int top = 0;
  std::uint64_t last_used = 0;
};

struct GlyphKeyHash {
  std::size_t operator()(const GlyphKey& k) const noexcept {
    std::uint64_t h =
        (static_cast<std::uint64_t>(k.face) << 48) ^ (static_cast<std::uint64_t>(k.size_q) << 32) ^ k.glyph;
    h ^= h >> 29;
    h *= 0xbf58476d1ce4e5b9ull;
    h ^= h >> 32;
    return static_cast<std::size_t>(h);
  }
};

class GlyphAtlas {
 public:
  GlyphAtlas() : GlyphAtlas(512, 512) {}
  explicit GlyphAtlas(int width, int height = 512, int max_side = 4096, std::uint64_t keep_frames = 120);

  // Starts a frame: a full atlas drops what was unused for keep_frames.
  void begin_frame(std::uint64_t frame);
  // The glyph's entry, rasterised and packed when new; null when it has no
  // pixels or does not fit this frame. The pointer holds until the next get.
  const AtlasEntry* get(const FontSet& fonts, GlyphKey key);
  // The same, trying `slot` (an earlier answer's position) first and
  // updating it.
  const AtlasEntry* get(const FontSet& fonts, GlyphKey key, std::uint32_t& slot);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  // Changes whenever the pixels or the size change (for uploads).
  std::uint64_t revision() const { return revision_; }
  std::size_t glyph_count() const { return entries_.size(); }

 private:
  bool place(int w, int h, int& x, int& y);
  bool grow();
  void repack(const FontSet& fonts);

  struct Shelf {
    int y = 0;
    int height = 0;
    int x = 0;
  };
  int width_;
  int height_;
  int max_side_;
  std::uint64_t keep_frames_;
  std::uint64_t frame_ = 0;
  std::uint64_t revision_ = 1;
  bool full_ = false;
  const FontSet* last_fonts_ = nullptr;
  std::vector<std::uint8_t> pixels_;
  std::vector<Shelf> shelves_;
  // Entries with their keys, found through an open-addressing table of
  // entry positions + 1 (0: empty) whose size is a power of two.
  std::vector<AtlasEntry> entries_;
  std::vector<GlyphKey> keys_;
  std::vector<std::uint32_t> table_;
  std::uint32_t* slot_for(GlyphKey key);
  void add_entry(GlyphKey key, const AtlasEntry& e);
};

}  // namespace tw::engine::ui
