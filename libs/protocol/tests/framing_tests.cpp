// Frames: building, taking them off a receive buffer, and the blocking
// reader over a stream.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>

#include "hex.hpp"
#include "tw/protocol/framing.hpp"

namespace tw::protocol {
namespace {

using test::hex;
using test::to_hex;

// Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value. On failure
// it returns empty Bytes rather than dereferencing a result that holds an error.
Bytes frame_ok(const Bytes& payload) {
  auto f = frame(payload);
  EXPECT_TRUE(f.has_value());
  return f.has_value() ? *f : Bytes{};
}

TEST(Frame, LengthPrefixThenPayload) {
  EXPECT_EQ(to_hex(frame_ok({})), "00 00 00 00");
  EXPECT_EQ(to_hex(frame_ok(hex("01 02 03"))), "03 00 00 00 01 02 03");
  const Bytes max(MAX_FRAME_LEN, 0xAB);
  const Bytes f = frame_ok(max);
  ASSERT_EQ(f.size(), MAX_FRAME_LEN + 4u);
  // 0x00100000 is 1048576, the limit itself: only payloads above it are refused.
  EXPECT_EQ(to_hex(Bytes(f.begin(), f.begin() + 4)), "00 00 10 00");
}

// An oversized payload handed to frame is InvalidInput, while an oversized length found by the
// readers is InvalidData. The message must name the actual size, 1048576 + 1.
TEST(Frame, RefusesPayloadOverTheLimit) {
  const Bytes big(MAX_FRAME_LEN + 1, 0);
  auto f = frame(big);
  ASSERT_FALSE(f.has_value());
  EXPECT_EQ(f.error().kind, IoErrorKind::InvalidInput);
  EXPECT_NE(f.error().message.find("1048577"), std::string::npos) << f.error().message;
}

// The inputs stop before the header, inside it twice, and after two of three payload bytes. Each
// must give a successful result holding an empty optional, so that a caller can append more bytes
// and try again.
TEST(TryUnframe, IncompleteGivesNoFrameAndKeepsTheBuffer) {
  for (const char* bytes : {"", "03", "03 00 00", "03 00 00 00 01 02"}) {
    Bytes buf = hex(bytes);
    const Bytes before = buf;
    auto r = try_unframe(buf);
    ASSERT_TRUE(r.has_value()) << bytes;
    EXPECT_FALSE(r->has_value()) << bytes;
    EXPECT_EQ(buf, before) << bytes;
  }
}

TEST(TryUnframe, ExactlyTheLimitIsAccepted) {
  Bytes buf = hex("00 00 10 00");
  buf.resize(MAX_FRAME_LEN + 3, 0x5A);  // one payload byte short
  auto none = try_unframe(buf);
  ASSERT_TRUE(none.has_value());
  EXPECT_FALSE(none->has_value());
  EXPECT_EQ(buf.size(), MAX_FRAME_LEN + 3u);

  buf.push_back(0x5A);
  auto got = try_unframe(buf);
  ASSERT_TRUE(got.has_value());
  ASSERT_TRUE(got->has_value());
  EXPECT_EQ((*got)->size(), MAX_FRAME_LEN);
  EXPECT_TRUE(buf.empty());
}

// 01 00 10 00 is 0x00100001, one over the limit, and is refused from the header alone. Nothing is
// consumed, so another call on the same buffer would fail again.
TEST(TryUnframe, OverTheLimitFailsAtOnceAndKeepsTheBuffer) {
  for (const char* bytes : {"01 00 10 00", "01 00 10 00 AA BB", "FF FF FF FF 00"}) {
    Bytes buf = hex(bytes);
    const Bytes before = buf;
    auto r = try_unframe(buf);
    ASSERT_FALSE(r.has_value()) << bytes;
    EXPECT_EQ(r.error().kind, IoErrorKind::InvalidData);
    EXPECT_EQ(r.error().message, "frame too large");
    EXPECT_EQ(buf, before);
  }
}

// The result wraps an optional that wraps the payload. An empty payload is a present optional with
// no bytes in it, distinct from having no frame, and its header is still removed.
TEST(TryUnframe, EmptyPayload) {
  Bytes buf = hex("00 00 00 00");
  auto r = try_unframe(buf);
  ASSERT_TRUE(r.has_value() && r->has_value());
  EXPECT_TRUE((*r)->empty());
  EXPECT_TRUE(buf.empty());
}

TEST(TryUnframe, OneFrameAndAPartialSecond) {
  Bytes buf = hex("02 00 00 00 AA BB 05 00");
  // Taken before the call, because erasing from a vector shortens it without giving up its
  // capacity.
  const auto cap = buf.capacity();
  auto r = try_unframe(buf);
  ASSERT_TRUE(r.has_value() && r->has_value());
  EXPECT_EQ(to_hex(**r), "AA BB");
  EXPECT_EQ(to_hex(buf), "05 00");
  EXPECT_EQ(buf.capacity(), cap);  // storage kept for later frames
  auto again = try_unframe(buf);
  ASSERT_TRUE(again.has_value());
  EXPECT_FALSE(again->has_value());
  EXPECT_EQ(to_hex(buf), "05 00");
}

// One call takes at most one frame, and each call starts from what the one before left, so a, b
// and c depend on this order.
TEST(TryUnframe, TwoFramesOnTwoCalls) {
  Bytes buf = hex("01 00 00 00 11 02 00 00 00 22 33");
  auto a = try_unframe(buf);
  auto b = try_unframe(buf);
  auto c = try_unframe(buf);
  ASSERT_TRUE(a.has_value() && a->has_value());
  ASSERT_TRUE(b.has_value() && b->has_value());
  EXPECT_EQ(to_hex(**a), "11");
  EXPECT_EQ(to_hex(**b), "22 33");
  ASSERT_TRUE(c.has_value());
  EXPECT_FALSE(c->has_value());
  EXPECT_TRUE(buf.empty());
}

// A stream over fixed bytes that records how much was asked of it.
struct FakeStream {
  Bytes data;
  std::size_t pos = 0;
  // Counts every request, failed ones included.
  int calls = 0;

  // The callback captures this, so the stream must outlive the ReadExact made from it, and all
  // copies of it advance the same pos.
  ReadExact reader() {
    return [this](std::span<std::uint8_t> out) -> tw::Result<void, IoError> {
      ++calls;
      if (data.size() - pos < out.size()) {
        // A request that cannot be met in full uses up the rest of the data and copies nothing
        // out.
        pos = data.size();
        return tw::Unexpected<IoError>{IoError{IoErrorKind::UnexpectedEof, "stream ended"}};
      }
      std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(pos), out.size(), out.begin());
      pos += out.size();
      return {};
    };
  }
};

// The calls are header and payload, header alone, then header and payload: 2 + 1 + 2 = 5.
TEST(ReadFrame, ReadsFramesInOrder) {
  FakeStream s{hex("02 00 00 00 AA BB 00 00 00 00 01 00 00 00 CC")};
  const ReadExact rd = s.reader();
  auto a = read_frame(rd);
  auto b = read_frame(rd);
  auto c = read_frame(rd);
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(to_hex(*a), "AA BB");
  EXPECT_TRUE(b->empty());
  EXPECT_EQ(to_hex(*c), "CC");
  EXPECT_EQ(s.calls, 5);  // an empty payload needs no second read
}

TEST(ReadFrame, TooLargeReadsNoFurther) {
  FakeStream s{hex("01 00 10 00 AA BB")};
  auto r = read_frame(s.reader());
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().kind, IoErrorKind::InvalidData);
  EXPECT_EQ(r.error().message, "frame too large");
  // Only the header was taken; AA BB are still in the stream.
  EXPECT_EQ(s.pos, 4u);
}

// The data ends before the header, inside it, and after one of two payload bytes. In each case
// read_frame must hand on the callback's error with its kind and message unchanged.
TEST(ReadFrame, StreamEndingInsideAFrameGivesTheStreamsError) {
  for (const char* bytes : {"", "02 00", "02 00 00 00 AA"}) {
    FakeStream s{hex(bytes)};
    auto r = read_frame(s.reader());
    ASSERT_FALSE(r.has_value()) << bytes;
    EXPECT_EQ(r.error().kind, IoErrorKind::UnexpectedEof);
    EXPECT_EQ(r.error().message, "stream ended");
  }
}

}  // namespace
}  // namespace tw::protocol
