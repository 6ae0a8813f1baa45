/*
 * Turns spaced hex text into bytes and back, so tests can state wire bytes as text and compare
 * readable dumps. Malformed text throws std::invalid_argument instead of yielding a shortened
 * vector.
 */
#pragma once
// Test helper: bytes from and to spaced hexadecimal ("03 01 00").
#include <cctype>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tw/protocol/bytes.hpp"

namespace tw::protocol::test {

inline Bytes hex(std::string_view s) {
  Bytes out;
  int hi = -1;
  for (char c : s) {
    if (std::isspace(static_cast<unsigned char>(c))) continue;
    int v;
    if (c >= '0' && c <= '9')
      v = c - '0';
    else if (c >= 'a' && c <= 'f')
      v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      v = c - 'A' + 10;
    else
      throw std::invalid_argument("bad hex digit");
    // hi holds the first digit of a pair, and -1 means none is pending. Whitespace leaves it
    // alone, so "0 3" also gives the byte 03.
    if (hi < 0) {
      hi = v;
    } else {
      out.push_back(static_cast<std::uint8_t>(hi * 16 + v));
      hi = -1;
    }
  }
  if (hi >= 0) throw std::invalid_argument("odd hex digit count");
  return out;
}

inline std::string to_hex(const Bytes& b) {
  static constexpr char D[] = "0123456789ABCDEF";
  std::string s;
  for (std::size_t i = 0; i < b.size(); ++i) {
    if (i) s += ' ';
    s += D[b[i] >> 4];
    s += D[b[i] & 15];
  }
  return s;
}

// Takes a by value, so the caller's vector stays unchanged.
inline Bytes concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline Bytes text_bytes(std::string_view s) { return Bytes(s.begin(), s.end()); }

}  // namespace tw::protocol::test
