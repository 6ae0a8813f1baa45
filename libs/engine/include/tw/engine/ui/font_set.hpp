#pragma once
// FontSet: the faces text may use, loaded from bytes under fixed ids, shaped
// by HarfBuzz and rasterised by FreeType. A resource of the UI plugin.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tw/common/result.hpp"
#include "tw/engine/ui/text.hpp"

namespace tw::engine::ui {

struct FontSetImpl;

// A glyph's coverage bitmap (one byte per pixel) and its placement from the
// pen position: left bearing and the distance from the baseline up to its top.
struct GlyphBitmap {
  int width = 0;
  int height = 0;
  int left = 0;
  int top = 0;
  std::vector<std::uint8_t> pixels;
};

struct FaceMetrics {
  float ascender = 0.0f;   // per unit of font size (em)
  float descender = 0.0f;  // positive, per em
};

class FontSet {
 public:
  FontSet();
  ~FontSet();
  FontSet(FontSet&&) noexcept;
  FontSet& operator=(FontSet&&) noexcept;

  // Registers a face from bytes that outlive the set (embedded data), or
  // from bytes the set keeps. A second face under an id replaces the first
  // for new texts. The error names the face and what went wrong.
  tw::Result<std::uint32_t, std::string> add_static(FontId id, std::span<const std::uint8_t> bytes, std::string name);
  tw::Result<std::uint32_t, std::string> add(FontId id, std::vector<std::uint8_t> bytes, std::string name);

  std::size_t face_count() const;
  bool empty() const { return face_count() == 0; }
  // The index of the face registered under an id (the newest one).
  std::optional<std::uint32_t> index_of(FontId id) const;
  const std::string& name(std::uint32_t face) const;
  // The glyph of a code point in a face, 0 when the face lacks it.
  std::uint32_t glyph_index(std::uint32_t face, char32_t cp) const;
  FaceMetrics metrics(std::uint32_t face) const;
  // HarfBuzz font of the face, scaled to units per em (opaque here).
  void* hb_font(std::uint32_t face) const;
  unsigned units_per_em(std::uint32_t face) const;
  // Rasterises a glyph at a size in physical px.
  GlyphBitmap rasterize(std::uint32_t face, std::uint32_t glyph, float size_px) const;

 private:
  std::unique_ptr<FontSetImpl> impl_;
};

}  // namespace tw::engine::ui
