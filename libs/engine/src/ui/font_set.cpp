// Faces: a HarfBuzz font at units-per-em scale for shaping (so advances
// scale exactly with the font size) and a FreeType face for rasterising.

#include "tw/engine/ui/font_set.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ot.h>
#include <hb.h>

#include <cmath>
#include <cstring>

namespace tw::engine::ui {

// One loaded font. The bytes view points either into owned or at memory the caller keeps, and both
// libraries read from it for as long as the face exists.
struct Face {
  FontId id;
  std::string name;
  std::vector<std::uint8_t> owned;
  std::span<const std::uint8_t> bytes;
  hb_blob_t* blob = nullptr;
  hb_face_t* face = nullptr;
  hb_font_t* font = nullptr;
  FT_Face ft = nullptr;
  unsigned upem = 1000;
  FaceMetrics metrics;
};

struct FontSetImpl {
  FT_Library library = nullptr;
  std::vector<std::unique_ptr<Face>> faces;

  FontSetImpl() {
    // A failed start is remembered as a null library; load then reports it for each face instead
    // of the constructor failing.
    if (FT_Init_FreeType(&library) != 0) library = nullptr;
  }
  // FreeType faces are released before their library, because closing the library also frees the
  // faces still attached to it. The font bytes go last, with the members, after this body has run.
  ~FontSetImpl() {
    for (auto& f : faces) {
      if (f->font) hb_font_destroy(f->font);
      if (f->face) hb_face_destroy(f->face);
      if (f->blob) hb_blob_destroy(f->blob);
      if (f->ft) FT_Done_Face(f->ft);
    }
    if (library) FT_Done_FreeType(library);
  }
  FontSetImpl(const FontSetImpl&) = delete;
  FontSetImpl& operator=(const FontSetImpl&) = delete;

  // Takes ownership and returns the face's index. Faces are only ever appended, so an index stays
  // valid. On failure nothing is added and the Face is dropped.
  tw::Result<std::uint32_t, std::string> load(std::unique_ptr<Face> f) {
    if (!library) return tw::unexpected("cannot load the face " + f->name + ": FreeType did not start");
    if (f->bytes.empty()) return tw::unexpected("cannot load the face " + f->name + ": no bytes");
    FT_Error err = FT_New_Memory_Face(library, f->bytes.data(), static_cast<FT_Long>(f->bytes.size()), 0, &f->ft);
    if (err != 0) {
      f->ft = nullptr;
      return tw::unexpected("cannot load the face " + f->name + ": not a font file (FreeType error " +
                            std::to_string(err) + ")");
    }
    f->blob = hb_blob_create(reinterpret_cast<const char*>(f->bytes.data()), static_cast<unsigned>(f->bytes.size()),
                             HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    f->face = hb_face_create(f->blob, 0);
    f->upem = hb_face_get_upem(f->face);
    // The value is a divisor for the metrics below, so zero is replaced.
    if (f->upem == 0) f->upem = 1000;
    f->font = hb_font_create(f->face);
    hb_ot_font_set_funcs(f->font);
    int upem = static_cast<int>(f->upem);
    hb_font_set_scale(f->font, upem, upem);
    hb_font_extents_t ext{};
    hb_font_get_h_extents(f->font, &ext);
    f->metrics.ascender = static_cast<float>(ext.ascender) / static_cast<float>(upem);
    // HarfBuzz reports the descender as negative below the baseline; it is stored as a positive
    // share of the em. With 1000 units, -250 becomes 0.25.
    f->metrics.descender = -static_cast<float>(ext.descender) / static_cast<float>(upem);
    faces.push_back(std::move(f));
    return static_cast<std::uint32_t>(faces.size() - 1);
  }
};

FontSet::FontSet() : impl_(std::make_unique<FontSetImpl>()) {}
FontSet::~FontSet() = default;
FontSet::FontSet(FontSet&&) noexcept = default;
FontSet& FontSet::operator=(FontSet&&) noexcept = default;

// Does not copy the bytes: the caller must keep them alive and unchanged for the life of the set.
tw::Result<std::uint32_t, std::string> FontSet::add_static(FontId id, std::span<const std::uint8_t> bytes,
                                                           std::string name) {
  auto f = std::make_unique<Face>();
  f->id = id;
  f->name = std::move(name);
  f->bytes = bytes;
  return impl_->load(std::move(f));
}

tw::Result<std::uint32_t, std::string> FontSet::add(FontId id, std::vector<std::uint8_t> bytes, std::string name) {
  auto f = std::make_unique<Face>();
  f->id = id;
  f->name = std::move(name);
  f->owned = std::move(bytes);
  // The view is taken from the member after the move, since the parameter no longer holds the
  // data.
  f->bytes = f->owned;
  return impl_->load(std::move(f));
}

std::size_t FontSet::face_count() const { return impl_->faces.size(); }

// Searches from the newest face back, so registering an id again overrides the earlier face, whose
// index still works.
std::optional<std::uint32_t> FontSet::index_of(FontId id) const {
  for (std::size_t i = impl_->faces.size(); i-- > 0;) {
    if (impl_->faces[i]->id == id) return static_cast<std::uint32_t>(i);
  }
  return std::nullopt;
}

// As in the other accessors by index, at() throws std::out_of_range for an index that was never
// handed out.
const std::string& FontSet::name(std::uint32_t face) const { return impl_->faces.at(face)->name; }

std::uint32_t FontSet::glyph_index(std::uint32_t face, char32_t cp) const {
  hb_codepoint_t g = 0;
  // Zero is the font's missing-glyph slot, so a character without a glyph gives 0, not an error.
  if (!hb_font_get_nominal_glyph(impl_->faces.at(face)->font, static_cast<hb_codepoint_t>(cp), &g)) return 0;
  return g;
}

FaceMetrics FontSet::metrics(std::uint32_t face) const { return impl_->faces.at(face)->metrics; }

void* FontSet::hb_font(std::uint32_t face) const { return impl_->faces.at(face)->font; }

unsigned FontSet::units_per_em(std::uint32_t face) const { return impl_->faces.at(face)->upem; }

// Returns an empty bitmap when FreeType refuses the size or the glyph. Although const, it changes
// the size and glyph slot held by the FreeType face, so calls for one face must not overlap.
GlyphBitmap FontSet::rasterize(std::uint32_t face, std::uint32_t glyph, float size_px) const {
  GlyphBitmap out;
  Face& f = *impl_->faces.at(face);
  // FreeType takes sizes in 1/64 of a point, and at 72 dpi a point is one pixel: 16.5 pixels
  // become 1056.
  auto size26 = static_cast<FT_F26Dot6>(std::lround(static_cast<double>(size_px) * 64.0));
  if (size26 < 1) size26 = 1;
  if (FT_Set_Char_Size(f.ft, 0, size26, 72, 72) != 0) return out;
  if (FT_Load_Glyph(f.ft, glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) return out;
  const FT_Bitmap& bm = f.ft->glyph->bitmap;
  out.width = static_cast<int>(bm.width);
  out.height = static_cast<int>(bm.rows);
  out.left = f.ft->glyph->bitmap_left;
  out.top = f.ft->glyph->bitmap_top;
  out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
  for (int y = 0; y < out.height; ++y) {
    // Source rows are pitch bytes apart and may be padded, while the output is packed at exactly
    // width bytes per row. Copying is needed because the next glyph load reuses the slot's bitmap.
    const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
    std::memcpy(out.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width), row,
                static_cast<std::size_t>(out.width));
  }
  return out;
}

}  // namespace tw::engine::ui
