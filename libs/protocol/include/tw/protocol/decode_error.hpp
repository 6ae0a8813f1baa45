#pragma once
// The one error of decoding a message. It carries only its kind; the display
// text is fixed per kind so client and server report faults the same way.
#include <cstdint>
#include <string_view>

#include "tw/common/result.hpp"

namespace tw::protocol {

enum class DecodeErrorKind : std::uint8_t {
  TruncatedInput,
  VarintTooLong,
  InvalidBool,
  InvalidUtf8,
  InvalidOptionTag,
  InvalidVariant,
};

struct DecodeError {
  DecodeErrorKind kind = DecodeErrorKind::TruncatedInput;

  std::string_view text() const;
  friend bool operator==(const DecodeError&, const DecodeError&) = default;
};

// Display text of a kind.
std::string_view decode_error_text(DecodeErrorKind kind);

template <class T>
using Decoded = tw::Result<T, DecodeError>;

// Outcome of reading into an existing value.
using DecodeStatus = tw::Result<void, DecodeError>;

inline tw::Unexpected<DecodeError> decode_fail(DecodeErrorKind kind) {
  return tw::Unexpected<DecodeError>{DecodeError{kind}};
}

}  // namespace tw::protocol
