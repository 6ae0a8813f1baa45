/*
 * Reads the compact binary form from a byte view, moving pos_ past each value and returning either
 * the value or an error kind. The integer readers wider than a byte share varint, which is told
 * the greatest byte count and the largest last byte for the width. A failed read does not rewind
 * pos_, so after an error the position may lie inside a value.
 */
#include "tw/protocol/reader.hpp"

#include <string_view>

#include "tw/common/float_order.hpp"
#include "tw/common/utf8.hpp"
#include "tw/protocol/zigzag.hpp"

namespace tw::protocol {

namespace {
// Greatest byte count and the limit of the last byte, per width.
constexpr int U16_BYTES = 3;
// Two bytes carry 14 of the 16 bits, which leaves two for the third byte, at most 3.
constexpr std::uint8_t U16_LAST = 0x03;
constexpr int U32_BYTES = 5;
// Four bytes carry 28 bits, which leaves four for the fifth.
constexpr std::uint8_t U32_LAST = 0x0F;
constexpr int U64_BYTES = 10;
// Nine bytes carry 63 bits, which leaves one for the tenth.
constexpr std::uint8_t U64_LAST = 0x01;
}  // namespace

// Collects seven bits per byte, lowest group first: AC 02 gives 0x2C + (2 << 7) = 44 + 256 = 300.
// Zero padding such as 80 00 is accepted as long as it stays within max_bytes.
Decoded<std::uint64_t> Reader::varint(int max_bytes, std::uint8_t last_limit) {
  std::uint64_t value = 0;
  for (int i = 0;; ++i) {
    if (pos_ >= in_.size()) return decode_fail(DecodeErrorKind::TruncatedInput);
    const std::uint8_t b = in_[pos_++];
    if (i == max_bytes - 1) {
      // A set continuation bit is always above the limit, so the value ends
      // here either way.
      if (b > last_limit) return decode_fail(DecodeErrorKind::VarintTooLong);
      return value | (static_cast<std::uint64_t>(b) << (7 * i));
    }
    value |= static_cast<std::uint64_t>(b & 0x7F) << (7 * i);
    if ((b & 0x80) == 0) return value;
  }
}

Decoded<std::uint8_t> Reader::u8() {
  if (pos_ >= in_.size()) return decode_fail(DecodeErrorKind::TruncatedInput);
  return in_[pos_++];
}

Decoded<bool> Reader::boolean() {
  if (pos_ >= in_.size()) return decode_fail(DecodeErrorKind::TruncatedInput);
  const std::uint8_t b = in_[pos_++];
  if (b > 1) return decode_fail(DecodeErrorKind::InvalidBool);
  return b == 1;
}

Decoded<std::uint16_t> Reader::u16() {
  auto v = varint(U16_BYTES, U16_LAST);
  if (!v) return tw::Unexpected<DecodeError>{v.error()};
  return static_cast<std::uint16_t>(*v);
}

Decoded<std::int16_t> Reader::i16() {
  auto v = u16();
  if (!v) return tw::Unexpected<DecodeError>{v.error()};
  return zigzag_decode(*v);
}

Decoded<std::uint32_t> Reader::u32() {
  auto v = varint(U32_BYTES, U32_LAST);
  if (!v) return tw::Unexpected<DecodeError>{v.error()};
  return static_cast<std::uint32_t>(*v);
}

Decoded<std::uint64_t> Reader::u64() { return varint(U64_BYTES, U64_LAST); }

Decoded<float> Reader::f32() {
  if (remaining() < 4) return decode_fail(DecodeErrorKind::TruncatedInput);
  std::uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(in_[pos_ + i]) << (8 * i);
  pos_ += 4;
  return tw::f32_from_bits(bits);
}

Decoded<double> Reader::f64() {
  if (remaining() < 8) return decode_fail(DecodeErrorKind::TruncatedInput);
  std::uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(in_[pos_ + i]) << (8 * i);
  pos_ += 8;
  return tw::f64_from_bits(bits);
}

Decoded<std::string> Reader::text() {
  auto len = u64();
  if (!len) return tw::Unexpected<DecodeError>{len.error()};
  // Compare with what is left rather than computing pos + len, which a huge
  // length would overflow.
  if (*len > remaining()) return decode_fail(DecodeErrorKind::TruncatedInput);
  const auto n = static_cast<std::size_t>(*len);
  const std::string_view bytes(reinterpret_cast<const char*>(in_.data() + pos_), n);
  if (!tw::utf8_valid(bytes)) return decode_fail(DecodeErrorKind::InvalidUtf8);
  pos_ += n;
  // The copy frees the result from the lifetime of the input bytes.
  return std::string(bytes);
}

Decoded<bool> Reader::option_tag() {
  if (pos_ >= in_.size()) return decode_fail(DecodeErrorKind::TruncatedInput);
  const std::uint8_t b = in_[pos_++];
  if (b > 1) return decode_fail(DecodeErrorKind::InvalidOptionTag);
  return b == 1;
}

Decoded<std::uint64_t> Reader::count() { return u64(); }

// variant_count is exclusive: with 5 variants, index 4 passes and 5 fails.
Decoded<std::uint32_t> Reader::enum_index(std::uint32_t variant_count) {
  auto v = u32();
  if (!v) return v;
  if (*v >= variant_count) return decode_fail(DecodeErrorKind::InvalidVariant);
  return v;
}

}  // namespace tw::protocol
