#include "tw/protocol/writer.hpp"

#include "tw/common/float_order.hpp"

namespace tw::protocol {

void Writer::varint(std::uint64_t v) {
  while (v >= 0x80) {
    buf_.push_back(static_cast<std::uint8_t>((v & 0x7F) | 0x80));
    v >>= 7;
  }
  buf_.push_back(static_cast<std::uint8_t>(v));
}

// Floats go out as their bit patterns, little-endian, so every NaN keeps its
// payload.
void Writer::f32(float v) {
  const std::uint32_t bits = tw::f32_bits(v);
  for (int i = 0; i < 4; ++i) buf_.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

void Writer::f64(double v) {
  const std::uint64_t bits = tw::f64_bits(v);
  for (int i = 0; i < 8; ++i) buf_.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

void Writer::text(std::string_view v) {
  varint(v.size());
  buf_.insert(buf_.end(), v.begin(), v.end());
}

}  // namespace tw::protocol
