#pragma once
// The one reader of asset files. Every loader reads its file through it, so
// a file that is not a plain file (a folder, a pipe, a device or a link to
// one) or is larger than its kind allows is refused before a byte of it is
// read, with a message naming the file. Nothing here can block: the file is
// opened without waiting and judged on the opened descriptor, so a file
// swapped between a check and the read is judged as what was opened.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tw/common/result.hpp"

namespace tw::engine {

// The largest file each kind of asset may be. No asset of the game comes
// near these; they bound what a damaged or hostile file can make us read.
inline constexpr std::uint64_t MAX_GLTF_FILE_BYTES = 512ull * 1024 * 1024;
inline constexpr std::uint64_t MAX_IMAGE_FILE_BYTES = 64ull * 1024 * 1024;
inline constexpr std::uint64_t MAX_SOUND_FILE_BYTES = 64ull * 1024 * 1024;

// The whole file, or "{file}: {problem}".
tw::Result<std::vector<std::uint8_t>, std::string> read_asset_file(const std::filesystem::path& file,
                                                                   std::uint64_t max_bytes);
// The same with the problem alone, for a caller that names the file in a
// message of its own.
tw::Result<std::vector<std::uint8_t>, std::string> read_asset_file_problem(const std::filesystem::path& file,
                                                                           std::uint64_t max_bytes);

}  // namespace tw::engine
