#pragma once
// The project's PNG writer: 8-bit RGBA, no filtering, the image data in a zlib
// stream of stored (uncompressed) deflate blocks. Every reader opens it and
// the bytes are the same on every machine. The world map file and the
// renderer's screenshots both write through it.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tw/common/result.hpp"

namespace tw::engine {

// Largest payload of one stored deflate block.
inline constexpr std::size_t PNG_STORED_BLOCK_MAX = 65535;

// CRC-32 as PNG and zlib use it (reflected 0xEDB88320, start and final
// complement); `crc` continues an earlier value.
std::uint32_t crc32(std::span<const std::uint8_t> data, std::uint32_t crc = 0);

// Adler-32 of RFC 1950; `adler` continues an earlier value (1 to start).
std::uint32_t adler32(std::span<const std::uint8_t> data, std::uint32_t adler = 1);

// Appends length, type, data and CRC of one chunk. `type` is four letters.
void write_png_chunk(std::vector<std::uint8_t>& out, std::string_view type, std::span<const std::uint8_t> data);

// Size in bytes of the file encode_png_rgba8 writes for the picture.
std::size_t png_rgba8_file_size(std::uint32_t width, std::uint32_t height);

// The whole file for a picture of `width` x `height` pixels given as rows
// from the top, each row from the left, four bytes (R, G, B, A) per pixel:
// signature, IHDR, one IDAT, IEND. The scanlines are written once, straight
// into the finished file. An error (naming both sizes) when `rgba` does not
// hold exactly width * height * 4 bytes.
Result<std::vector<std::uint8_t>, std::string> encode_png_rgba8(std::uint32_t width, std::uint32_t height,
                                           std::span<const std::uint8_t> rgba);

}  // namespace tw::engine
