#pragma once
// The faces the engine's own tests and benchmarks draw text with. The engine
// ships no faces: these are read at run time from the font folder that
// scripts/setup.sh fills (the same files the client compiles in), so the
// tests measure and draw text as the client does.

#include <cstddef>

#include "tw/engine/ui/font_set.hpp"

namespace tw::engine::testing {

// The ids the test faces are registered under; the regular sans is the
// default face, so a text that names none is drawn in it.
namespace faces {
inline constexpr ui::FontId SANS_REGULAR = ui::DEFAULT_FONT;
inline constexpr ui::FontId SANS_SEMIBOLD{0x5457'5549'0000'0001ull, 1};
inline constexpr ui::FontId MONO_REGULAR{0x5457'5549'0000'0001ull, 2};
inline constexpr ui::FontId DISPLAY_REGULAR{0x5457'5549'0000'0001ull, 3};
}  // namespace faces

// Registers the four test faces (those already registered are kept);
// returns how many the set holds afterwards of the four (0 when the font
// folder is missing: callers skip what needs text).
std::size_t register_test_fonts(ui::FontSet& fonts);

}  // namespace tw::engine::testing
