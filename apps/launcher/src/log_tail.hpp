#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace tw::launcher {

inline constexpr std::size_t LOG_TAIL_LINES = 15;

// The last lines of a text joined with "\n": lines end at "\n" with a "\r"
// before it dropped, and a final line break does not make an empty last line.
std::string last_lines(std::string_view text, std::size_t count);

// The last 15 lines of a log file, bytes that are not UTF-8 replaced by
// U+FFFD; a file that cannot be read counts as empty.
std::string log_tail(const std::filesystem::path& path);

}  // namespace tw::launcher
