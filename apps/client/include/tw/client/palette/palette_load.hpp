#pragma once
// Reading the palette file "look/palette.ron" under the assets folder, with
// the built-in palette as the fallback, and the sky colour.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "tw/client/palette/palette.hpp"
#include "tw/common/result.hpp"

namespace tw::client {

inline constexpr std::string_view PALETTE_FILE = "look/palette.ron";
// A palette of a few dozen colours is a few kilobytes; a larger file is
// damaged or not a palette.
inline constexpr std::uint64_t MAX_PALETTE_FILE_BYTES = 1024 * 1024;

// The palette of a whole text, or the reader's error "span: problem".
tw::Result<Palette, std::string> parse_palette(std::string_view text);

// The palette file of the assets folder; on any problem one line on standard
// error and the built-in palette.
Palette load_palette(const std::filesystem::path& assets_folder);

// "#"? then 3, 4, 6 or 8 hex digits: RGB, RGBA, RRGGBB or RRGGBBAA, as
// components 0..1 (alpha 1 when absent).
std::optional<std::array<float, 4>> parse_hex_color(std::string_view text);

// The day section's sky as non-linear sRGB components; magenta when it is no
// hexadecimal colour; the built-in sky without a palette.
std::array<float, 3> palette_color(const Palette* palette);

}  // namespace tw::client
