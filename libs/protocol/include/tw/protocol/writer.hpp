#pragma once
// Appends values in the compact binary form to one growable buffer. Writing
// cannot fail: every value has exactly one byte form.
#include <cstdint>
#include <string_view>
#include <utility>

#include "tw/protocol/bytes.hpp"
#include "tw/protocol/zigzag.hpp"

namespace tw::protocol {

class Writer {
 public:
  void u8(std::uint8_t v) { buf_.push_back(v); }
  void boolean(bool v) { buf_.push_back(v ? 1 : 0); }
  void u16(std::uint16_t v) { varint(v); }
  void i16(std::int16_t v) { varint(zigzag_encode(v)); }
  void u32(std::uint32_t v) { varint(v); }
  void u64(std::uint64_t v) { varint(v); }
  void f32(float v);
  void f64(double v);
  // Byte length, then the UTF-8 bytes.
  void text(std::string_view v);
  // 00 for an absent optional value, 01 before a present one.
  void option_tag(bool present) { buf_.push_back(present ? 1 : 0); }
  // Element count of a list.
  void count(std::uint64_t n) { varint(n); }
  // Variant index of an enumeration.
  void enum_index(std::uint32_t i) { varint(i); }

  const Bytes& bytes() const { return buf_; }
  Bytes take() { return std::move(buf_); }

 private:
  // Unsigned LEB128, always the shortest form.
  void varint(std::uint64_t v);

  Bytes buf_;
};

}  // namespace tw::protocol
