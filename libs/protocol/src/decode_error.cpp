/*
 * Maps each decode error kind to a fixed string literal, so the returned view stays valid for the
 * whole program and nothing is allocated.
 */
#include "tw/protocol/decode_error.hpp"

namespace tw::protocol {

std::string_view decode_error_text(DecodeErrorKind kind) {
  switch (kind) {
    case DecodeErrorKind::TruncatedInput: return "Hit the end of buffer, expected more data";
    case DecodeErrorKind::VarintTooLong:
      return "Found a varint that didn't terminate. Is the number too big for this platform?";
    case DecodeErrorKind::InvalidBool: return "Found a bool that wasn't 0 or 1";
    case DecodeErrorKind::InvalidUtf8: return "Tried to parse invalid utf-8";
    case DecodeErrorKind::InvalidOptionTag: return "Found an Option discriminant that wasn't 0 or 1";
    case DecodeErrorKind::InvalidVariant: return "Failed to decode the message";
  }
  // Reached only for a kind that no case above names; it then reads like InvalidVariant.
  return "Failed to decode the message";
}

std::string_view DecodeError::text() const { return decode_error_text(kind); }

}  // namespace tw::protocol
