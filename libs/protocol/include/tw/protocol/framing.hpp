#pragma once
// Frames cut the byte stream of a connection into messages: a 4-byte
// little-endian payload length, then the payload.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "tw/common/result.hpp"
#include "tw/protocol/bytes.hpp"

namespace tw::protocol {

// Largest payload a receiver accepts (inclusive).
inline constexpr std::uint32_t MAX_FRAME_LEN = 0x100000;

// Input/output errors of the framing layer and of the streams below it.
enum class IoErrorKind : std::uint8_t {
  InvalidData,    // the stream cannot be cut into frames ("frame too large")
  InvalidInput,   // the caller asked to frame a payload over the limit
  UnexpectedEof,  // the stream ended inside a frame
  Other,          // any other failure of the stream
};

struct IoError {
  IoErrorKind kind = IoErrorKind::Other;
  std::string message;
  friend bool operator==(const IoError&, const IoError&) = default;
};

// The text of a refused incoming length.
inline constexpr const char* FRAME_TOO_LARGE = "frame too large";

// Builds one frame. A payload over MAX_FRAME_LEN is refused here, because the
// receiving side would drop the whole connection over it.
tw::Result<Bytes, IoError> frame(ByteView payload);

// Takes one whole frame off the front of a receive buffer the caller keeps
// appending to. No frame yet: nullopt and the buffer is unchanged. A length
// over the limit fails at once and leaves the buffer as it was.
tw::Result<std::optional<Bytes>, IoError> try_unframe(Bytes& buffer);

// Fills the whole span or fails with the stream's own error.
using ReadExact = std::function<tw::Result<void, IoError>(std::span<std::uint8_t>)>;

// Blocking read of one frame from a stream: the same rule as try_unframe, no
// payload byte is read after a refused length.
tw::Result<Bytes, IoError> read_frame(const ReadExact& read_exact);

}  // namespace tw::protocol
