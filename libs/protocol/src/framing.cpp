/*
 * Wraps payloads in frames, a four-byte little-endian length followed by that many bytes, and
 * takes them apart again. A frame can be cut off the front of a receive buffer that the caller
 * keeps filling, or pulled through a callback that fills a span exactly. Both ways check the
 * length against MAX_FRAME_LEN before the payload is allocated.
 */
#include "tw/protocol/framing.hpp"

#include <algorithm>
#include <string>

namespace tw::protocol {

namespace {

// Shifts make the result independent of the host's byte order; p must point at four readable
// bytes.
std::uint32_t read_le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

tw::Unexpected<IoError> too_large() {
  return tw::Unexpected<IoError>{IoError{IoErrorKind::InvalidData, FRAME_TOO_LARGE}};
}

}  // namespace

tw::Result<Bytes, IoError> frame(ByteView payload) {
  if (payload.size() > MAX_FRAME_LEN) {
    return tw::Unexpected<IoError>{IoError{IoErrorKind::InvalidInput, "message of " + std::to_string(payload.size()) +
                                                                          " bytes is over the frame limit of " +
                                                                          std::to_string(MAX_FRAME_LEN) + " bytes"}};
  }
  const auto n = static_cast<std::uint32_t>(payload.size());
  Bytes out;
  out.reserve(payload.size() + 4);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

tw::Result<std::optional<Bytes>, IoError> try_unframe(Bytes& buffer) {
  // Too few bytes is no error: the empty optional means that more input is needed, and the buffer
  // stays as it was.
  if (buffer.size() < 4) return std::optional<Bytes>{};
  const std::uint32_t n = read_le32(buffer.data());
  // Refuse as soon as the length is known, before any payload arrives.
  if (n > MAX_FRAME_LEN) return too_large();
  const std::size_t total = static_cast<std::size_t>(n) + 4;
  if (buffer.size() < total) return std::optional<Bytes>{};
  Bytes payload(buffer.begin() + 4, buffer.begin() + static_cast<std::ptrdiff_t>(total));
  // Erasing from the front keeps the buffer's storage for the next frames.
  buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(total));
  return std::optional<Bytes>{std::move(payload)};
}

tw::Result<Bytes, IoError> read_frame(const ReadExact& read_exact) {
  std::uint8_t head[4] = {};
  if (auto r = read_exact(std::span<std::uint8_t>(head, 4)); !r) {
    return tw::Unexpected<IoError>{r.error()};
  }
  const std::uint32_t n = read_le32(head);
  if (n > MAX_FRAME_LEN) return too_large();
  Bytes payload(n);
  // A zero length completes the frame with the header, so the callback is not asked for an empty
  // span.
  if (n > 0) {
    if (auto r = read_exact(std::span<std::uint8_t>(payload.data(), payload.size())); !r) {
      return tw::Unexpected<IoError>{r.error()};
    }
  }
  return payload;
}

}  // namespace tw::protocol
