/*
 * Hands out the bytes and file name of each interface face. With TW_EMBEDDED_FONTS the bytes are
 * linked into the program; without it every face gives an empty span, which load_ui_fonts takes to
 * mean that the face is not in this build.
 */
#include "tw/client/ui/skin/embedded_fonts.hpp"

#if TW_EMBEDDED_FONTS
extern "C" {
// Each pair marks the first byte and the one past the last. C linkage keeps the symbol names
// unmangled for the linker.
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

namespace tw::client::ui {
namespace {
#if TW_EMBEDDED_FONTS
// Views the data without copying it; e must not lie before b.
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
  // Also reached for a value outside the enumerators.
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

}  // namespace tw::client::ui
