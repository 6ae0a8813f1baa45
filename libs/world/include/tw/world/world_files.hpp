#pragma once
// Reading the text files of a world folder safely: only regular files, of a
// bounded size, read to their real end, and for the region and spawn files
// only where they stay inside their folder.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "tw/common/result.hpp"
#include "tw/world/model.hpp"

namespace tw::world {

// No world file is anywhere near this; a file beyond it is refused before
// it is read rather than read until memory runs out.
inline constexpr std::uint64_t WORLD_FILE_MAX_BYTES = 256ull * 1024 * 1024;

// The whole file, checked to be UTF-8, with every CR LF turned into LF.
// Refuses anything but a regular file (checked on the opened descriptor, so
// a FIFO or a device never blocks or floods the load) and files over
// WORLD_FILE_MAX_BYTES.
Result<std::string, WorldError> read_world_text(const std::filesystem::path& path);

// As read_world_text, for `root / name`, and only when the opened file,
// with every link resolved, lies inside `root`.
Result<std::string, WorldError> read_world_text_inside(const std::filesystem::path& root, const std::string& name);

// CR LF pairs become LF; a lone CR stays.
std::string normalise_line_endings(std::string text);

// True when `name` is a relative path that can only name a file inside the
// folder it is read from ("regions" or "spawns"), sub-folders allowed: not
// empty, no ".." anywhere, no empty or "." part, not absolute, no drive,
// backslash or NUL.
bool relative_name_inside(const std::string& name);

}  // namespace tw::world
