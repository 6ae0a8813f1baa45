#include "tw/engine/ui/glyph_atlas.hpp"

#include <algorithm>
#include <cstring>

namespace tw::engine::ui {
namespace {
constexpr int PAD = 1;  // a clear pixel around each glyph keeps filtering from bleeding
}

GlyphAtlas::GlyphAtlas(int width, int height, int max_side, std::uint64_t keep_frames)
    : width_(width),
      height_(height),
      max_side_(max_side),
      keep_frames_(keep_frames),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0) {}

void GlyphAtlas::begin_frame(std::uint64_t frame) {
  frame_ = frame;
  if (full_ && last_fonts_) {
    full_ = false;
    // Packing again helps only when something can go.
    bool any_old = false;
    for (const auto& [k, e] : entries_) any_old = any_old || e.last_used + keep_frames_ < frame_;
    if (any_old) repack(*last_fonts_);
  }
}

bool GlyphAtlas::place(int w, int h, int& x, int& y) {
  const int pw = w + PAD;
  const int ph = h + PAD;
  for (Shelf& s : shelves_) {
    if (ph <= s.height && s.height <= ph + ph / 2 + 2 && s.x + pw <= width_) {
      x = s.x;
      y = s.y;
      s.x += pw;
      return true;
    }
  }
  int top = shelves_.empty() ? 0 : shelves_.back().y + shelves_.back().height;
  if (top + ph > height_ || pw > width_) return false;
  shelves_.push_back(Shelf{top, ph, pw});
  x = 0;
  y = top;
  return true;
}

bool GlyphAtlas::grow() {
  if (height_ >= max_side_) return false;
  height_ = std::min(height_ * 2, max_side_);
  pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
  ++revision_;
  return true;
}

void GlyphAtlas::repack(const FontSet& fonts) {
  std::vector<std::pair<GlyphKey, std::uint64_t>> keep;
  for (const auto& [k, e] : entries_) {
    if (e.last_used + keep_frames_ >= frame_) keep.emplace_back(k, e.last_used);
  }
  entries_.clear();
  shelves_.clear();
  std::fill(pixels_.begin(), pixels_.end(), 0);
  ++revision_;
  for (const auto& [k, used] : keep) {
    if (const AtlasEntry* e = get(fonts, k)) {
      entries_[k].last_used = used;
      (void)e;
    }
  }
}

const AtlasEntry* GlyphAtlas::get(const FontSet& fonts, GlyphKey key) {
  last_fonts_ = &fonts;
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    it->second.last_used = frame_;
    return it->second.width > 0 ? &it->second : nullptr;
  }
  if (key.face >= fonts.face_count()) return nullptr;
  GlyphBitmap bm = fonts.rasterize(key.face, key.glyph, static_cast<float>(key.size_q) / 4.0f);
  AtlasEntry e;
  e.left = bm.left;
  e.top = bm.top;
  e.last_used = frame_;
  if (bm.width > 0 && bm.height > 0) {
    int x = 0;
    int y = 0;
    while (!place(bm.width, bm.height, x, y)) {
      if (!grow()) {
        full_ = true;
        return nullptr;
      }
    }
    e.x = x;
    e.y = y;
    e.width = bm.width;
    e.height = bm.height;
    for (int row = 0; row < bm.height; ++row) {
      std::memcpy(pixels_.data() + static_cast<std::size_t>(y + row) * static_cast<std::size_t>(width_) +
                      static_cast<std::size_t>(x),
                  bm.pixels.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(bm.width),
                  static_cast<std::size_t>(bm.width));
    }
    ++revision_;
  }
  auto [ins, ok] = entries_.emplace(key, e);
  (void)ok;
  return ins->second.width > 0 ? &ins->second : nullptr;
}

}  // namespace tw::engine::ui
