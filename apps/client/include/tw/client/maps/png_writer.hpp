#pragma once
// A small PNG writer: 8-bit RGBA, no filtering, the image data in a zlib
// stream of stored (uncompressed) deflate blocks. Every reader opens it and
// the bytes are the same on every machine.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "tw/client/maps/rgba_image.hpp"

namespace tw::client::maps {

inline constexpr std::size_t STORED_BLOCK_MAX = 65535;

// CRC-32 as PNG and zlib use it (reflected 0xEDB88320, start and final
// complement); `crc` continues an earlier value.
std::uint32_t crc32(std::span<const std::uint8_t> data, std::uint32_t crc = 0);

// Adler-32 of RFC 1950; `adler` continues an earlier value (1 to start).
std::uint32_t adler32(std::span<const std::uint8_t> data, std::uint32_t adler = 1);

// Appends length, type, data and CRC of one chunk. `type` is four letters.
void write_png_chunk(std::vector<std::uint8_t>& out, std::string_view type, std::span<const std::uint8_t> data);

// The filter-0 scanlines of an image: each row prefixed by a 0 byte.
std::vector<std::uint8_t> png_scanlines(const RgbaImage& image);

// A zlib stream (header 78 01, stored blocks, Adler-32) of the bytes.
std::vector<std::uint8_t> zlib_stored(std::span<const std::uint8_t> data);

// The whole file: signature, IHDR, one IDAT, IEND.
std::vector<std::uint8_t> encode_png(const RgbaImage& image);

}  // namespace tw::client::maps
