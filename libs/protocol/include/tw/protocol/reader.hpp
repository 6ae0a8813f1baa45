#pragma once
// Reads values in the compact binary form from the front of one byte
// sequence. Nothing is read twice, nothing ahead of the cursor is looked at,
// and the input is never read past its end.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tw/protocol/bytes.hpp"
#include "tw/protocol/decode_error.hpp"

namespace tw::protocol {

class Reader {
 public:
  explicit Reader(ByteView input) : in_(input) {}

  Decoded<std::uint8_t> u8();
  Decoded<bool> boolean();
  Decoded<std::uint16_t> u16();
  Decoded<std::int16_t> i16();
  Decoded<std::uint32_t> u32();
  Decoded<std::uint64_t> u64();
  Decoded<float> f32();
  Decoded<double> f64();
  // A copy of the text bytes, which must be valid UTF-8.
  Decoded<std::string> text();
  // True when an optional value follows.
  Decoded<bool> option_tag();
  // Element count of a list; not limited, so callers must not trust it for
  // reservations.
  Decoded<std::uint64_t> count();
  // Variant index of an enumeration with `variant_count` variants.
  Decoded<std::uint32_t> enum_index(std::uint32_t variant_count);

  std::size_t position() const { return pos_; }
  std::size_t remaining() const { return in_.size() - pos_; }

 private:
  // max_bytes is the width's greatest byte count, last_limit the largest
  // value permitted in the byte at that position.
  Decoded<std::uint64_t> varint(int max_bytes, std::uint8_t last_limit);

  ByteView in_;
  std::size_t pos_ = 0;
};

}  // namespace tw::protocol
