/*
 * Binds the generic encode, decode and text-form functions to the S2C message type in one
 * translation unit.
 */
#include "tw/protocol/s2c.hpp"

#include "tw/protocol/codec.hpp"
#include "tw/protocol/text_form.hpp"

namespace tw::protocol {

Bytes encode_s2c(const S2C& msg) { return encode_value(msg); }

Decoded<S2C> decode_s2c(ByteView bytes) { return decode_value<S2C>(bytes); }

std::string s2c_text(const S2C& msg) { return text_form(msg); }

}  // namespace tw::protocol
