/*
 * Caches rasterized glyphs in one shared pixel buffer and finds them again through an
 * open-addressing hash table. A lookup that misses rasterizes the glyph, packs it onto a
 * horizontal shelf, doubling the buffer's height when no shelf has room, and records it. When the
 * height limit is reached the lookup fails and sets full_, and the next begin_frame repacks,
 * dropping glyphs unused for longer than keep_frames_. revision_ rises whenever the pixels or
 * their layout change.
 */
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

// Linear probing: returns the key's slot, or the empty one where it belongs. Slots hold index + 1
// so that 0 can mean empty. The mask needs a power-of-two size, and the probe ends only because
// add_entry keeps empty slots.
std::uint32_t* GlyphAtlas::slot_for(GlyphKey key) {
  if (table_.empty()) table_.assign(1024, 0);
  const std::size_t mask = table_.size() - 1;
  for (std::size_t i = GlyphKeyHash{}(key)&mask;; i = (i + 1) & mask) {
    std::uint32_t& slot = table_[i];
    if (slot == 0 || keys_[slot - 1] == key) return &slot;
  }
}

void GlyphAtlas::add_entry(GlyphKey key, const AtlasEntry& e) {
  if ((entries_.size() + 1) * 2 > table_.size()) {
    // Keep the table at most half full.
    table_.assign(std::max<std::size_t>(1024, table_.size() * 2), 0);
    for (std::uint32_t i = 0; i < keys_.size(); ++i) *slot_for(keys_[i]) = i + 1;
  }
  // Looked up after the possible rehash, which would leave an earlier pointer dangling.
  std::uint32_t* slot = slot_for(key);
  entries_.push_back(e);
  keys_.push_back(key);
  *slot = static_cast<std::uint32_t>(entries_.size());
}

void GlyphAtlas::begin_frame(std::uint64_t frame) {
  frame_ = frame;
  if (full_ && last_fonts_) {
    full_ = false;
    // Packing again helps only when something can go.
    bool any_old = false;
    // With keep_frames_ 60, a glyph last used in frame 100 stays through frame 160 and counts as
    // old from 161.
    for (const AtlasEntry& e : entries_) any_old = any_old || e.last_used + keep_frames_ < frame_;
    if (any_old) repack(*last_fonts_);
  }
}

bool GlyphAtlas::place(int w, int h, int& x, int& y) {
  const int pw = w + PAD;
  const int ph = h + PAD;
  for (Shelf& s : shelves_) {
    // The upper bound stops small glyphs wasting tall shelves: a padded height of 11 accepts
    // shelves 11 to 18 high.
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
  // The width never changes, so existing rows keep their offsets and placed glyphs stay valid.
  pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
  ++revision_;
  return true;
}

void GlyphAtlas::repack(const FontSet& fonts) {
  std::vector<std::pair<GlyphKey, std::uint64_t>> keep;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].last_used + keep_frames_ >= frame_) keep.emplace_back(keys_[i], entries_[i].last_used);
  }
  entries_.clear();
  keys_.clear();
  std::fill(table_.begin(), table_.end(), 0u);
  shelves_.clear();
  std::fill(pixels_.begin(), pixels_.end(), 0);
  ++revision_;
  for (const auto& [k, used] : keep) {
    get(fonts, k);
    // get stamped the glyph with the current frame; restoring its real age lets it still expire.
    // The slot is empty if the glyph no longer fitted.
    if (std::uint32_t* slot = slot_for(k); *slot != 0) entries_[*slot - 1].last_used = used;
  }
}

const AtlasEntry* GlyphAtlas::get(const FontSet& fonts, GlyphKey key, std::uint32_t& slot) {
  // A repack renumbers entries, so the remembered index counts only if its key still matches.
  if (slot < keys_.size() && keys_[slot] == key) {
    AtlasEntry& found = entries_[slot];
    found.last_used = frame_;
    return found.width > 0 ? &found : nullptr;
  }
  const AtlasEntry* e = get(fonts, key);
  if (std::uint32_t* s = slot_for(key); *s != 0) slot = *s - 1;
  return e;
}

// The result points into entries_, so a later insertion or repack can invalidate it.
const AtlasEntry* GlyphAtlas::get(const FontSet& fonts, GlyphKey key) {
  last_fonts_ = &fonts;
  if (std::uint32_t* slot = slot_for(key); *slot != 0) {
    AtlasEntry& found = entries_[*slot - 1];
    found.last_used = frame_;
    return found.width > 0 ? &found : nullptr;
  }
  if (key.face >= fonts.face_count()) return nullptr;
  // size_q counts quarter units: 50 gives 12.5.
  GlyphBitmap bm = fonts.rasterize(key.face, key.glyph, static_cast<float>(key.size_q) / 4.0f);
  AtlasEntry e;
  e.left = bm.left;
  e.top = bm.top;
  e.last_used = frame_;
  // A glyph without pixels takes no space but is still recorded, so it is not rasterized again.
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
  add_entry(key, e);
  return entries_.back().width > 0 ? &entries_.back() : nullptr;
}

}  // namespace tw::engine::ui
