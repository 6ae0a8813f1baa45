#include "tw/common/utf8.hpp"

namespace tw {
namespace {

enum class Step { Ok, Invalid, Truncated };

// Decodes the sequence starting at s[pos]. The accepted second bytes are
// narrowed per lead byte so that overlong forms (E0 80..9F, F0 80..8F),
// surrogates (ED A0..BF) and values above U+10FFFF (F4 90.., F5..FF) fail
// at the first byte that makes them impossible. Truncated means the text
// ends while every byte so far could still begin a valid sequence. On
// failure `len` is the number of bytes that could still begin a valid
// sequence (at least 1): the unit a lossy decode replaces.
Step decode_at(std::string_view s, std::size_t pos, char32_t& out, std::size_t& len) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char b0 = byte(pos);
  if (b0 < 0x80) {
    out = b0;
    len = 1;
    return Step::Ok;
  }
  unsigned need;
  unsigned char lo = 0x80, hi = 0xBF;
  char32_t cp;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
    cp = b0 & 0x1Fu;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    cp = b0 & 0x0Fu;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    cp = b0 & 0x07u;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    len = 1;
    return Step::Invalid;  // stray continuation byte, C0/C1 overlong lead, F5..FF
  }
  for (unsigned i = 1; i <= need; ++i) {
    len = i;
    if (pos + i >= s.size()) return Step::Truncated;
    const unsigned char b = byte(pos + i);
    const unsigned char l = i == 1 ? lo : 0x80;
    const unsigned char h = i == 1 ? hi : 0xBF;
    if (b < l || b > h) return Step::Invalid;
    cp = (cp << 6) | (b & 0x3Fu);
  }
  out = cp;
  len = need + 1;
  return Step::Ok;
}

}  // namespace

Utf8Status utf8_check(std::string_view s) {
  std::size_t pos = 0;
  while (pos < s.size()) {
    char32_t c;
    std::size_t len;
    switch (decode_at(s, pos, c, len)) {
      case Step::Ok: pos += len; break;
      case Step::Invalid: return Utf8Status::Invalid;
      case Step::Truncated: return Utf8Status::Truncated;
    }
  }
  return Utf8Status::Ok;
}

std::optional<char32_t> utf8_next(std::string_view s, std::size_t& pos) {
  if (pos >= s.size()) return std::nullopt;
  char32_t c;
  std::size_t len;
  if (decode_at(s, pos, c, len) != Step::Ok) return std::nullopt;
  pos += len;
  return c;
}

std::optional<std::u32string> utf8_decode(std::string_view s) {
  std::u32string out;
  std::size_t pos = 0;
  while (pos < s.size()) {
    const auto c = utf8_next(s, pos);
    if (!c) return std::nullopt;
    out.push_back(*c);
  }
  return out;
}

std::string utf8_lossy(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t pos = 0;
  while (pos < s.size()) {
    char32_t c;
    std::size_t len;
    if (decode_at(s, pos, c, len) == Step::Ok) {
      out.append(s.substr(pos, len));
    } else {
      out.append("\xEF\xBF\xBD");
    }
    pos += len;
  }
  return out;
}

void utf8_append(std::string& out, char32_t c) {
  // A surrogate or a value past U+10FFFF has no UTF-8 form; writing one
  // would produce text that no strict reader accepts, so it becomes U+FFFD.
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string utf8_encode(char32_t c) {
  std::string s;
  utf8_append(s, c);
  return s;
}

std::size_t utf8_length(std::string_view s) {
  // Every scalar value has exactly one byte that is not a continuation byte.
  std::size_t n = 0;
  for (char ch : s) {
    if ((static_cast<unsigned char>(ch) & 0xC0u) != 0x80u) ++n;
  }
  return n;
}

}  // namespace tw
