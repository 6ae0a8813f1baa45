/*
 * Gives access to font files linked into the program and registers them with a FontSet. Each face
 * maps to a byte range, a file name and a FontId, and register_embedded_fonts joins the three.
 * Without TW_EMBEDDED_FONTS the ranges are empty and registration adds nothing.
 */
#include "tw/engine/ui/embedded_fonts.hpp"

#include "tw/engine/log/log.hpp"

#if TW_EMBEDDED_FONTS
extern "C" {
// Each font is bracketed by a start and an end symbol, and its size is the distance between them.
// The names need C linkage to match the symbols that supply the data.
extern const unsigned char tw_font_sans_regular[];
extern const unsigned char tw_font_sans_regular_end[];
extern const unsigned char tw_font_sans_semibold[];
extern const unsigned char tw_font_sans_semibold_end[];
extern const unsigned char tw_font_mono_regular[];
extern const unsigned char tw_font_mono_regular_end[];
extern const unsigned char tw_font_display_regular[];
extern const unsigned char tw_font_display_regular_end[];
}
#endif

namespace tw::engine::ui {
namespace {
#if TW_EMBEDDED_FONTS
std::span<const std::uint8_t> range(const unsigned char* b, const unsigned char* e) {
  return {reinterpret_cast<const std::uint8_t*>(b), static_cast<std::size_t>(e - b)};
}
#endif
}  // namespace

std::span<const std::uint8_t> embedded_font(EmbeddedFace face) {
#if TW_EMBEDDED_FONTS
  switch (face) {
    case EmbeddedFace::SansRegular: return range(tw_font_sans_regular, tw_font_sans_regular_end);
    case EmbeddedFace::SansSemiBold: return range(tw_font_sans_semibold, tw_font_sans_semibold_end);
    case EmbeddedFace::MonoRegular: return range(tw_font_mono_regular, tw_font_mono_regular_end);
    case EmbeddedFace::DisplayRegular: return range(tw_font_display_regular, tw_font_display_regular_end);
  }
#else
  (void)face;
#endif
  // An empty span stands for "not available", both in builds without the fonts and for an unlisted
  // face value.
  return {};
}

std::string_view embedded_font_file(EmbeddedFace face) {
  switch (face) {
    case EmbeddedFace::SansRegular: return "NotoSans_400Regular.ttf";
    case EmbeddedFace::SansSemiBold: return "NotoSans_600SemiBold.ttf";
    case EmbeddedFace::MonoRegular: return "NotoSansMono_400Regular.ttf";
    case EmbeddedFace::DisplayRegular: return "Cinzel_400Regular.ttf";
  }
  return "";
}

// Returns how many faces were added. A face without bytes is skipped silently, while one that
// fails to load is logged and the rest still get their turn.
std::size_t register_embedded_fonts(FontSet& fonts) {
  struct Entry {
    EmbeddedFace face;
    FontId id;
  };
  const Entry entries[] = {{EmbeddedFace::SansRegular, faces::SANS_REGULAR},
                           {EmbeddedFace::SansSemiBold, faces::SANS_SEMIBOLD},
                           {EmbeddedFace::MonoRegular, faces::MONO_REGULAR},
                           {EmbeddedFace::DisplayRegular, faces::DISPLAY_REGULAR}};
  std::size_t n = 0;
  for (const Entry& e : entries) {
    auto bytes = embedded_font(e.face);
    if (bytes.empty()) continue;
    // The set keeps only a view of the bytes, which suits data that lasts as long as the program.
    auto r = fonts.add_static(e.id, bytes, std::string(embedded_font_file(e.face)));
    if (r) {
      ++n;
    } else {
      tw::log::error("tw::engine::ui", r.error());
    }
  }
  return n;
}

}  // namespace tw::engine::ui
