/*
 * Binds the generic encode, decode and text-form functions to the C2S message type in one
 * translation unit.
 */
#include "tw/protocol/c2s.hpp"

#include "tw/protocol/codec.hpp"
#include "tw/protocol/text_form.hpp"

namespace tw::protocol {

Bytes encode_c2s(const C2S& msg) { return encode_value(msg); }

Decoded<C2S> decode_c2s(ByteView bytes) { return decode_value<C2S>(bytes); }

std::string c2s_text(const C2S& msg) { return text_form(msg); }

}  // namespace tw::protocol
