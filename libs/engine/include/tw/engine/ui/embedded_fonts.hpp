#pragma once
// The faces compiled into the program at build time (fetched by
// scripts/setup.sh). A build that found none has empty byte ranges: text
// then measures as empty and nothing is drawn.

#include <cstdint>
#include <span>
#include <string_view>

#include "tw/engine/ui/font_set.hpp"

namespace tw::engine::ui {

enum class EmbeddedFace : std::uint8_t { SansRegular, SansSemiBold, MonoRegular, DisplayRegular };

std::span<const std::uint8_t> embedded_font(EmbeddedFace face);
std::string_view embedded_font_file(EmbeddedFace face);

// The ids under which the UI plugin registers the embedded faces; the
// regular sans is the default face.
namespace faces {
inline constexpr FontId SANS_REGULAR = DEFAULT_FONT;
inline constexpr FontId SANS_SEMIBOLD{0x5457'5549'0000'0001ull, 1};
inline constexpr FontId MONO_REGULAR{0x5457'5549'0000'0001ull, 2};
inline constexpr FontId DISPLAY_REGULAR{0x5457'5549'0000'0001ull, 3};
}  // namespace faces

// Registers every embedded face under its id; returns how many were
// registered (0 when the build had none).
std::size_t register_embedded_fonts(FontSet& fonts);

}  // namespace tw::engine::ui
