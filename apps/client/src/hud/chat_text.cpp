// The small text rules of typing: counting, cutting and cleaning UTF-8 text
// by characters, never by bytes, so a line never ends in half a character.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tw/client/hud/slash_commands.hpp"
#include "tw/common/utf8.hpp"

namespace tw::client::hud {
namespace {

// Steps over one character; a broken byte counts as a character of its own.
std::size_t next_char(std::string_view text, std::size_t at, char32_t& cp) {
  std::size_t pos = at;
  if (const std::optional<char32_t> c = tw::utf8_next(text, pos)) {
    cp = *c;
    return pos;
  }
  cp = static_cast<unsigned char>(text[at]);
  return at + 1;
}

}  // namespace

std::string take_chars(std::string_view text, std::size_t n) {
  std::size_t at = 0;
  char32_t cp = 0;
  for (std::size_t taken = 0; taken < n && at < text.size(); ++taken) at = next_char(text, at, cp);
  return std::string(text.substr(0, at));
}

std::size_t char_count(std::string_view text) {
  std::size_t count = 0;
  char32_t cp = 0;
  for (std::size_t at = 0; at < text.size(); at = next_char(text, at, cp)) ++count;
  return count;
}

std::string strip_control_chars(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    char32_t cp = 0;
    const std::size_t end = next_char(text, at, cp);
    const bool control = cp < 32 || (cp >= 127 && cp <= 159);
    if (!control) out.append(text.substr(at, end - at));
    at = end;
  }
  return out;
}

void pop_last_char(std::string& text) {
  if (text.empty()) return;
  std::size_t at = text.size() - 1;
  // Step back over continuation bytes to the start of the last character.
  while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0u) == 0x80u) --at;
  text.erase(at);
}

std::optional<std::uint32_t> parse_u32(std::string_view word) {
  if (!word.empty() && word.front() == '+') word.remove_prefix(1);
  if (word.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > UINT32_MAX) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

}  // namespace tw::client::hud
