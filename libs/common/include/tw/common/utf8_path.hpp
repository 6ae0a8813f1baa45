#pragma once
// Paths and UTF-8 text. The program keeps every text in UTF-8; a path's own
// narrow form is the system's code page on Windows (not UTF-8), so paths are
// made from and turned into texts through these two, never through
// path(std::string) or path.string().
#include <filesystem>
#include <string>
#include <string_view>

namespace tw {

inline std::filesystem::path path_from_utf8(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string utf8_of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace tw
