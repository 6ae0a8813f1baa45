#pragma once
// Appends values in the compact binary form to one growable buffer. Writing
// cannot fail: every value has exactly one byte form.
//
// The buffer is grown ahead in large steps and written through a pointer: a
// message of a few hundred records is thousands of small values, and growing
// a vector one byte at a time would cost more than the encoding.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "tw/common/float_order.hpp"
#include "tw/common/force_inline.hpp"
#include "tw/protocol/bytes.hpp"
#include "tw/protocol/zigzag.hpp"

namespace tw::protocol {

// Room a message encoder starts with; most messages fit.
inline constexpr std::size_t ENCODE_START_BYTES = 256;

class Writer {
 public:
  Writer() = default;
  // Starts with room for `expected` bytes.
  explicit Writer(std::size_t expected) { buf_.resize(expected); }

  TW_FORCE_INLINE void u8(std::uint8_t v) {
    *room(1) = v;
    len_ += 1;
  }
  TW_FORCE_INLINE void boolean(bool v) { u8(v ? 1 : 0); }
  TW_FORCE_INLINE void u16(std::uint16_t v) { varint(v); }
  TW_FORCE_INLINE void i16(std::int16_t v) { varint(zigzag_encode(v)); }
  TW_FORCE_INLINE void u32(std::uint32_t v) { varint(v); }
  TW_FORCE_INLINE void u64(std::uint64_t v) { varint(v); }
  // Floats go out as their bit patterns, little-endian, so every NaN keeps
  // its payload.
  TW_FORCE_INLINE void f32(float v) { little_endian(tw::f32_bits(v)); }
  TW_FORCE_INLINE void f64(double v) { little_endian(tw::f64_bits(v)); }
  // Byte length, then the UTF-8 bytes.
  TW_FORCE_INLINE void text(std::string_view v) {
    varint(v.size());
    if (v.empty()) return;
    std::memcpy(room(v.size()), v.data(), v.size());
    len_ += v.size();
  }
  // 00 for an absent optional value, 01 before a present one.
  TW_FORCE_INLINE void option_tag(bool present) { u8(present ? 1 : 0); }
  // Element count of a list.
  TW_FORCE_INLINE void count(std::uint64_t n) { varint(n); }
  // Variant index of an enumeration.
  TW_FORCE_INLINE void enum_index(std::uint32_t i) { varint(i); }

  // Makes room for about n more bytes at once, ahead of a long list.
  void expect(std::size_t n) {
    if (buf_.size() - len_ < n) grow(n);
  }

  // Room for n bytes written directly; commit_raw says where they ended.
  std::uint8_t* reserve_raw(std::size_t n) { return room(n); }
  void commit_raw(const std::uint8_t* end) { len_ = static_cast<std::size_t>(end - buf_.data()); }

  // The bytes written so far.
  const Bytes& bytes() {
    buf_.resize(len_);
    return buf_;
  }
  Bytes take() {
    buf_.resize(len_);
    len_ = 0;
    return std::move(buf_);
  }

 private:
  // Unsigned LEB128, always the shortest form.
  TW_FORCE_INLINE void varint(std::uint64_t v) {
    if (v < 0x80) {
      u8(static_cast<std::uint8_t>(v));
      return;
    }
    std::uint8_t* p = room(10);
    std::size_t n = 0;
    while (v >= 0x80) {
      p[n++] = static_cast<std::uint8_t>((v & 0x7F) | 0x80);
      v >>= 7;
    }
    p[n++] = static_cast<std::uint8_t>(v);
    len_ += n;
  }

  template <class U>
  TW_FORCE_INLINE void little_endian(U bits) {
    std::uint8_t* p = room(sizeof bits);
    for (std::size_t i = 0; i < sizeof bits; ++i) p[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    len_ += sizeof bits;
  }

  // At least n writable bytes at the end of what is written.
  TW_FORCE_INLINE std::uint8_t* room(std::size_t n) {
    if (buf_.size() - len_ < n) grow(n);
    return buf_.data() + len_;
  }
  void grow(std::size_t n) {
    std::size_t size = buf_.size() < 64 ? 64 : buf_.size() * 2;
    while (size - len_ < n) size *= 2;
    buf_.resize(size);
  }

  Bytes buf_;  // written bytes, then room not yet written
  std::size_t len_ = 0;
};

// The Writer's primitives over room reserved beforehand: no checks, and the
// position stays in a register instead of going through memory after every
// byte (a byte store may alias anything, the Writer's own fields included).
// For lists of records whose wire size has a known bound.
class RawWriter {
 public:
  explicit RawWriter(std::uint8_t* at) : p_(at) {}
  TW_FORCE_INLINE void u8(std::uint8_t v) { *p_++ = v; }
  TW_FORCE_INLINE void boolean(bool v) { u8(v ? 1 : 0); }
  TW_FORCE_INLINE void u16(std::uint16_t v) { varint(v); }
  TW_FORCE_INLINE void i16(std::int16_t v) { varint(zigzag_encode(v)); }
  TW_FORCE_INLINE void u32(std::uint32_t v) { varint(v); }
  TW_FORCE_INLINE void u64(std::uint64_t v) { varint(v); }
  TW_FORCE_INLINE void f32(float v) { little_endian(tw::f32_bits(v)); }
  TW_FORCE_INLINE void f64(double v) { little_endian(tw::f64_bits(v)); }
  TW_FORCE_INLINE void option_tag(bool present) { u8(present ? 1 : 0); }
  TW_FORCE_INLINE void enum_index(std::uint32_t i) { varint(i); }
  // Texts and lists have no bound, so a value holding them is never written
  // here; these two exist so that every codec compiles for both writers.
  void count(std::uint64_t n) { varint(n); }
  void text(std::string_view v) {
    varint(v.size());
    if (!v.empty()) std::memcpy(p_, v.data(), v.size());
    p_ += v.size();
  }
  const std::uint8_t* end() const { return p_; }

 private:
  TW_FORCE_INLINE void varint(std::uint64_t v) {
    while (v >= 0x80) {
      *p_++ = static_cast<std::uint8_t>((v & 0x7F) | 0x80);
      v >>= 7;
    }
    *p_++ = static_cast<std::uint8_t>(v);
  }
  template <class U>
  TW_FORCE_INLINE void little_endian(U bits) {
    for (std::size_t i = 0; i < sizeof bits; ++i) p_[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    p_ += sizeof bits;
  }

  std::uint8_t* p_;
};

}  // namespace tw::protocol
