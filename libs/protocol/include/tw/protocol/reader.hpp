#pragma once
// Reads values in the compact binary form from the front of one byte
// sequence. Nothing is read twice, nothing ahead of the cursor is looked at,
// and the input is never read past its end.
//
// The primitives are inline and write into the caller's value: a snapshot
// decodes a few hundred of them per entity, and a call plus a wrapped result
// for each would cost more than the reading itself.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "tw/common/float_order.hpp"
#include "tw/common/force_inline.hpp"
#include "tw/common/utf8.hpp"
#include "tw/protocol/bytes.hpp"
#include "tw/protocol/decode_error.hpp"
#include "tw/protocol/zigzag.hpp"

namespace tw::protocol {

class Reader {
 public:
  explicit Reader(ByteView input) : data_(input.data()), size_(input.size()) {}

  // Reads into `v`; on failure `v` is unchanged and the error says why.
  TW_FORCE_INLINE DecodeStatus read(std::uint8_t& v) {
    if (pos_ >= size_) return decode_fail(DecodeErrorKind::TruncatedInput);
    v = data_[pos_++];
    return {};
  }
  TW_FORCE_INLINE DecodeStatus read(bool& v) {
    if (pos_ >= size_) return decode_fail(DecodeErrorKind::TruncatedInput);
    const std::uint8_t b = data_[pos_++];
    if (b > 1) return decode_fail(DecodeErrorKind::InvalidBool);
    v = b == 1;
    return {};
  }
  TW_FORCE_INLINE DecodeStatus read(std::uint16_t& v) { return narrow_varint(v, U16_BYTES, U16_LAST); }
  TW_FORCE_INLINE DecodeStatus read(std::int16_t& v) {
    std::uint16_t u = 0;
    if (auto st = read(u); !st) return st;
    v = zigzag_decode(u);
    return {};
  }
  TW_FORCE_INLINE DecodeStatus read(std::uint32_t& v) { return narrow_varint(v, U32_BYTES, U32_LAST); }
  TW_FORCE_INLINE DecodeStatus read(std::uint64_t& v) { return varint(v, U64_BYTES, U64_LAST); }
  TW_FORCE_INLINE DecodeStatus read(float& v) {
    if (size_ - pos_ < 4) return decode_fail(DecodeErrorKind::TruncatedInput);
    v = tw::f32_from_bits(little_endian<std::uint32_t>());
    return {};
  }
  TW_FORCE_INLINE DecodeStatus read(double& v) {
    if (size_ - pos_ < 8) return decode_fail(DecodeErrorKind::TruncatedInput);
    v = tw::f64_from_bits(little_endian<std::uint64_t>());
    return {};
  }
  // A copy of the text bytes, which must be valid UTF-8.
  DecodeStatus read_text(std::string& v) {
    std::uint64_t len = 0;
    if (auto st = read(len); !st) return st;
    // Compare with what is left rather than computing pos + len, which a huge
    // length would overflow.
    if (len > remaining()) return decode_fail(DecodeErrorKind::TruncatedInput);
    const auto n = static_cast<std::size_t>(len);
    const std::string_view bytes(reinterpret_cast<const char*>(data_ + pos_), n);
    if (!tw::utf8_valid(bytes)) return decode_fail(DecodeErrorKind::InvalidUtf8);
    pos_ += n;
    v.assign(bytes);
    return {};
  }
  // True when an optional value follows.
  TW_FORCE_INLINE DecodeStatus read_option_tag(bool& present) {
    if (pos_ >= size_) return decode_fail(DecodeErrorKind::TruncatedInput);
    const std::uint8_t b = data_[pos_++];
    if (b > 1) return decode_fail(DecodeErrorKind::InvalidOptionTag);
    present = b == 1;
    return {};
  }
  // Element count of a list; not limited, so callers must not trust it for
  // reservations.
  TW_FORCE_INLINE DecodeStatus read_count(std::uint64_t& n) { return read(n); }
  // Variant index of an enumeration with `variant_count` variants.
  TW_FORCE_INLINE DecodeStatus read_enum_index(std::uint32_t& v, std::uint32_t variant_count) {
    std::uint32_t i = 0;
    if (auto st = read(i); !st) return st;
    if (i >= variant_count) return decode_fail(DecodeErrorKind::InvalidVariant);
    v = i;
    return {};
  }

  // The same reads, giving the value.
  Decoded<std::uint8_t> u8() { return give<std::uint8_t>(); }
  Decoded<bool> boolean() { return give<bool>(); }
  Decoded<std::uint16_t> u16() { return give<std::uint16_t>(); }
  Decoded<std::int16_t> i16() { return give<std::int16_t>(); }
  Decoded<std::uint32_t> u32() { return give<std::uint32_t>(); }
  Decoded<std::uint64_t> u64() { return give<std::uint64_t>(); }
  Decoded<float> f32() { return give<float>(); }
  Decoded<double> f64() { return give<double>(); }
  Decoded<std::string> text() {
    std::string v;
    if (auto st = read_text(v); !st) return tw::Unexpected<DecodeError>{st.error()};
    return v;
  }
  Decoded<bool> option_tag() {
    bool v = false;
    if (auto st = read_option_tag(v); !st) return tw::Unexpected<DecodeError>{st.error()};
    return v;
  }
  Decoded<std::uint64_t> count() { return give<std::uint64_t>(); }
  Decoded<std::uint32_t> enum_index(std::uint32_t variant_count) {
    std::uint32_t v = 0;
    if (auto st = read_enum_index(v, variant_count); !st) return tw::Unexpected<DecodeError>{st.error()};
    return v;
  }

  std::size_t position() const { return pos_; }
  std::size_t remaining() const { return size_ - pos_; }

 private:
  // Greatest byte count and the limit of the last byte, per width.
  static constexpr int U16_BYTES = 3;
  static constexpr std::uint8_t U16_LAST = 0x03;
  static constexpr int U32_BYTES = 5;
  static constexpr std::uint8_t U32_LAST = 0x0F;
  static constexpr int U64_BYTES = 10;
  static constexpr std::uint8_t U64_LAST = 0x01;

  template <class T>
  Decoded<T> give() {
    T v{};
    if (auto st = read(v); !st) return tw::Unexpected<DecodeError>{st.error()};
    return v;
  }

  template <class U>
  TW_FORCE_INLINE U little_endian() {
    U bits;
    std::memcpy(&bits, data_ + pos_, sizeof bits);
    pos_ += sizeof bits;
    if constexpr (std::endian::native == std::endian::big) {
      U swapped = 0;
      for (std::size_t i = 0; i < sizeof bits; ++i) {
        swapped = static_cast<U>((swapped << 8) | ((bits >> (8 * i)) & 0xFF));
      }
      bits = swapped;
    }
    return bits;
  }

  template <class T>
  TW_FORCE_INLINE DecodeStatus narrow_varint(T& v, int max_bytes, std::uint8_t last_limit) {
    std::uint64_t wide = 0;
    if (auto st = varint(wide, max_bytes, last_limit); !st) return st;
    v = static_cast<T>(wide);
    return {};
  }

  // max_bytes is the width's greatest byte count, last_limit the largest
  // value permitted in the byte at that position. Most values on the wire
  // are below 128: one byte, no loop.
  TW_FORCE_INLINE DecodeStatus varint(std::uint64_t& v, int max_bytes, std::uint8_t last_limit) {
    if (pos_ < size_ && data_[pos_] < 0x80) {
      v = data_[pos_++];
      return {};
    }
    return long_varint(v, max_bytes, last_limit);
  }

  DecodeStatus long_varint(std::uint64_t& v, int max_bytes, std::uint8_t last_limit) {
    std::uint64_t value = 0;
    for (int i = 0;; ++i) {
      if (pos_ >= size_) return decode_fail(DecodeErrorKind::TruncatedInput);
      const std::uint8_t b = data_[pos_++];
      if (i == max_bytes - 1) {
        // A set continuation bit is always above the limit, so the value ends
        // here either way.
        if (b > last_limit) return decode_fail(DecodeErrorKind::VarintTooLong);
        v = value | (static_cast<std::uint64_t>(b) << (7 * i));
        return {};
      }
      value |= static_cast<std::uint64_t>(b & 0x7F) << (7 * i);
      if ((b & 0x80) == 0) {
        v = value;
        return {};
      }
    }
  }

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

}  // namespace tw::protocol
