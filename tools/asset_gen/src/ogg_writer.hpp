// Ogg Vorbis encoding through libvorbis. The stream serial number is fixed
// by the caller, so the same samples always give the same bytes.
#pragma once

#include <cstdint>
#include <vector>

namespace tw::asset_gen {

// `channels` holds one sample vector per channel (1 or 2), all of one length,
// values in -1..1. Quality is libvorbis's VBR quality (-0.1..1).
std::vector<std::uint8_t> encode_ogg_vorbis(const std::vector<std::vector<float>>& channels, int rate, float quality,
                                            std::uint32_t serial);

}  // namespace tw::asset_gen
