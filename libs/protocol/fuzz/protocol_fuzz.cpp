// Arbitrary bytes into every entry point that reads from the network: the
// primitive readers, the frame splitter and both message decoders. Besides
// finding crashes it checks that whatever decodes re-encodes stably.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "tw/protocol/c2s.hpp"
#include "tw/protocol/framing.hpp"
#include "tw/protocol/reader.hpp"
#include "tw/protocol/s2c.hpp"

namespace {

using namespace tw::protocol;

// Aborts so that the fuzzer records the input as a crash; unlike assert, it also works in builds
// with NDEBUG.
void check(bool ok) {
  if (!ok) std::abort();
}

// The first byte picks a sequence of primitive reads over the rest.
void fuzz_primitives(ByteView in) {
  if (in.empty()) return;
  const std::uint8_t plan = in[0];
  Reader r(in.subspan(1));
  // The plan byte sets where the rotation starts: with 10, the steps are count, enum_index, then
  // u8, as 12 % 12 is 0.
  for (int step = 0; step < 64 && r.remaining() > 0; ++step) {
    const std::size_t before = r.remaining();
    bool ok = true;
    switch ((plan + step) % 12) {
      case 0: ok = r.u8().has_value(); break;
      case 1: ok = r.boolean().has_value(); break;
      case 2: ok = r.u16().has_value(); break;
      case 3: ok = r.i16().has_value(); break;
      case 4: ok = r.u32().has_value(); break;
      case 5: ok = r.u64().has_value(); break;
      case 6: ok = r.f32().has_value(); break;
      case 7: ok = r.f64().has_value(); break;
      case 8: ok = r.text().has_value(); break;
      case 9: ok = r.option_tag().has_value(); break;
      case 10: ok = r.count().has_value(); break;
      // The limit lies between 1 and 64, so it is never zero.
      case 11: ok = r.enum_index(plan % 64 + 1).has_value(); break;
    }
    // Holds for failed reads too: they may consume input but must not give any back.
    check(r.remaining() <= before);
    if (!ok) break;
    check(r.remaining() < before);  // a successful read always consumes
  }
}

// Works on a copy because try_unframe removes each frame from the buffer. Every frame taken
// shortens it by at least 4 bytes, so the loop ends.
void fuzz_unframe(ByteView in) {
  Bytes buf(in.begin(), in.end());
  for (;;) {
    const std::size_t before = buf.size();
    auto r = try_unframe(buf);
    if (!r) {
      check(buf.size() == before);
      check(r.error().message == "frame too large");
      return;
    }
    if (!r->has_value()) {
      check(buf.size() == before);
      return;
    }
    check((*r)->size() <= MAX_FRAME_LEN);
    // The 4 bytes are the frame's header: a 20-byte payload taken from a 100-byte buffer leaves
    // 76.
    check(buf.size() == before - (*r)->size() - 4);
  }
}

template <class Msg, class Encode, class Decode, class Text>
void fuzz_messages(ByteView in, Encode encode, Decode decode, Text text) {
  auto m = decode(in);
  if (!m) {
    check(!m.error().text().empty());
    return;
  }
  // The first encoding is the reference, not the input, which may have ignored bytes after the
  // message.
  const Bytes once = encode(*m);
  check(!once.empty() && once.size() <= in.size());
  auto again = decode(once);
  check(again.has_value());
  // Compares bytes instead of messages, since a NaN in a float field would make a message unequal
  // to itself.
  check(encode(*again) == once);
  check(!text(*m).empty());
}

}  // namespace

// libFuzzer calls this once per input; the four checks are independent and each sees the same
// bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ByteView in(data, size);
  fuzz_primitives(in);
  fuzz_unframe(in);
  fuzz_messages<C2S>(in, encode_c2s, decode_c2s, c2s_text);
  fuzz_messages<S2C>(in, encode_s2c, decode_s2c, s2c_text);
  return 0;
}
