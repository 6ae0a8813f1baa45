#pragma once
// The map images the client draws itself when no image file stands in for
// them: the veil over sealed land, the player's arrow, the compass rose, the
// fallen-pack cross, the pin and the party disc. Shapes are tested at pixel
// centres; every icon but the veil gets a one-pixel dark rim.
#include <cstdint>

#include "tw/client/maps/rgba_image.hpp"

namespace tw::client::maps {

inline constexpr Rgba ICON_RIM{30, 22, 16, 230};
inline constexpr Rgba VEIL_TINT{184, 198, 218, 255};  // alpha comes from the noise

inline constexpr std::uint32_t VEIL_SIDE = 128;
inline constexpr std::uint32_t VEIL_COARSE_SEED = 1571650719u;
inline constexpr std::uint32_t VEIL_FINE_SEED = 2114824059u;

// Value of lattice point (cx, cy) of a noise layer, in [0, 0.999].
float lattice_value(std::uint32_t cx, std::uint32_t cy, std::uint32_t seed);

// One repeating value-noise layer at integer pixel (x, y): lattice cells of
// `cell` pixels, `period` lattice points before it repeats.
float veil_noise_layer(std::uint32_t x, std::uint32_t y, std::uint32_t cell, std::uint32_t period, std::uint32_t seed);

// Alpha of veil pixel (x, y); repeats every 128 pixels on both axes.
std::uint8_t veil_alpha(std::uint32_t x, std::uint32_t y);

RgbaImage draw_veil_image();         // 128 x 128, seamless
RgbaImage draw_arrow_image();        // 32 x 32, pointing north
RgbaImage draw_compass_image();      // 64 x 64
RgbaImage draw_fallen_pack_image();  // 24 x 24
RgbaImage draw_pin_image();          // 24 x 24
RgbaImage draw_party_image();        // 16 x 16

// Sets every transparent pixel that touches a filled pixel on its left, right,
// upper or lower side to the rim colour. "Filled" means alpha not 0.
void add_icon_rim(RgbaImage& image);

}  // namespace tw::client::maps
