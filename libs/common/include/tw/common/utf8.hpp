#pragma once
// Strict UTF-8: rejects overlong forms, surrogates, values above U+10FFFF and
// truncated sequences.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

enum class Utf8Status { Ok, Invalid, Truncated };

// Full validation; Truncated only when the text ends inside an otherwise
// valid sequence.
Utf8Status utf8_check(std::string_view s);
inline bool utf8_valid(std::string_view s) { return utf8_check(s) == Utf8Status::Ok; }

// Decodes one scalar value at s[pos]; on success advances pos.
std::optional<char32_t> utf8_next(std::string_view s, std::size_t& pos);

// Whole-string decoding; nullopt when not valid.
std::optional<std::u32string> utf8_decode(std::string_view s);

// The text with each invalid sequence replaced by one U+FFFD: the longest
// start that a valid sequence could begin with counts as one sequence.
std::string utf8_lossy(std::string_view s);

void utf8_append(std::string& out, char32_t c);
std::string utf8_encode(char32_t c);

// Number of scalar values of a valid text.
std::size_t utf8_length(std::string_view s);

}  // namespace tw
