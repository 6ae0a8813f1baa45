// The compact binary encoding: primitive readers and writers and their
// limits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "hex.hpp"
#include "tw/common/float_order.hpp"
#include "tw/protocol/codec.hpp"
#include "tw/protocol/decode_error.hpp"
#include "tw/protocol/reader.hpp"
#include "tw/protocol/writer.hpp"

namespace tw::protocol {
namespace {

using test::hex;
using test::to_hex;
using K = DecodeErrorKind;

// Expected outcome of one read: a value or an error kind.
template <class T>
struct ReadCase {
  // Input as hex text; it also labels the row in failure output.
  const char* bytes;
  // An empty optional means that the read must fail with the kind in error.
  std::optional<T> value;
  // Compared only when value is empty, so rows that succeed leave the default.
  K error = K::TruncatedInput;
};

// Gives each row its own Reader, so an error or position in one row cannot affect the next. Bytes
// left after a value are not looked at, which lets a row such as 02 C3 A9 FF carry a trailing
// byte.
template <class T, class Fn>
void check_reads(const std::vector<ReadCase<T>>& cases, Fn read) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    const Bytes in = hex(c.bytes);
    Reader r(in);
    auto got = read(r);
    if (c.value) {
      // A failed ASSERT returns from this helper, so the rows after it are skipped.
      ASSERT_TRUE(got.has_value()) << got.error().text();
      EXPECT_EQ(*got, *c.value);
    } else {
      ASSERT_FALSE(got.has_value());
      EXPECT_EQ(got.error().kind, c.error);
    }
  }
}

// The rows sit where the length changes: 127 is the last one-byte value and 128 the first that
// needs two. 300 is 0x12C: its low seven bits, 0x2C, go out with the continuation bit as AC, then
// 300 >> 7 = 2.
TEST(Varint, WriterUsesShortestForm) {
  struct Case {
    std::uint64_t v;
    const char* bytes;
  };
  const Case cases[] = {
      {0, "00"},
      {127, "7F"},
      {128, "80 01"},
      {300, "AC 02"},
      {65535, "FF FF 03"},
      {4294967295u, "FF FF FF FF 0F"},
      {std::numeric_limits<std::uint64_t>::max(), "FF FF FF FF FF FF FF FF FF 01"},
  };
  for (const auto& c : cases) {
    Writer w;
    w.u64(c.v);
    EXPECT_EQ(to_hex(w.bytes()), c.bytes) << c.v;
  }
  // The width is not part of the encoding, so the narrower writers must give the same bytes as u64
  // for the same number.
  Writer w16;
  w16.u16(65535);
  EXPECT_EQ(to_hex(w16.bytes()), "FF FF 03");
  Writer w32;
  w32.u32(4294967295u);
  EXPECT_EQ(to_hex(w32.bytes()), "FF FF FF FF 0F");
}

// The third byte may be at most 03: FF FF 04 would mean 16383 + (4 << 14) = 81919, beyond 65535.
// 80 80 80 uses up the three bytes and still asks for more, so it is too long rather than
// truncated, while 80 80 00 is an accepted long form of zero.
TEST(Varint, U16Limits) {
  check_reads<std::uint16_t>(
      {
          {"FF FF 03", 65535},
          {"AC 02", 300},
          {"80 80 00", 0},
          {"FF FF 04", std::nullopt, K::VarintTooLong},
          {"80 80 80", std::nullopt, K::VarintTooLong},
          {"FF FF", std::nullopt, K::TruncatedInput},
          {"", std::nullopt, K::TruncatedInput},
      },
      [](Reader& r) { return r.u16(); });
}

// The fifth byte holds the top four bits. 10 would set bit 32, and 8F has allowed low bits but
// asks for a sixth byte; both fail because the reader compares the whole byte, continuation bit
// included, with 0F.
TEST(Varint, U32Limits) {
  check_reads<std::uint32_t>(
      {
          {"FF FF FF FF 0F", 4294967295u},
          {"80 00", 0},
          {"80 80 80 80 00", 0},
          {"FF FF FF FF 10", std::nullopt, K::VarintTooLong},
          {"FF FF FF FF 8F", std::nullopt, K::VarintTooLong},
          {"FF FF FF FF", std::nullopt, K::TruncatedInput},
      },
      [](Reader& r) { return r.u32(); });
}

// Nine bytes carry 63 bits, so the tenth may only be 00 or 01; 02 would set bit 64. Nine
// continuing bytes with nothing after them are truncated, because the reader has not yet reached
// the byte that has a limit.
TEST(Varint, U64Limits) {
  check_reads<std::uint64_t>(
      {
          {"FF FF FF FF FF FF FF FF FF 01", std::numeric_limits<std::uint64_t>::max()},
          {"80 80 80 80 80 80 80 80 80 00", 0},
          {"FF FF FF FF FF FF FF FF FF 02", std::nullopt, K::VarintTooLong},
          {"FF FF FF FF FF FF FF FF FF 81", std::nullopt, K::VarintTooLong},
          {"FF FF FF FF FF FF FF FF FF", std::nullopt, K::TruncatedInput},
      },
      [](Reader& r) { return r.u64(); });
}

// The first read must take exactly AC 02 and leave 07 for the next one, since values follow each
// other with no separator.
TEST(Varint, ReaderStopsAtTheValuesEnd) {
  const Bytes in = hex("AC 02 07");
  Reader r(in);
  ASSERT_EQ(*r.u32(), 300u);
  EXPECT_EQ(r.position(), 2u);
  EXPECT_EQ(*r.u8(), 7);
  EXPECT_EQ(r.remaining(), 0u);
}

// A non-negative v maps to 2v and a negative one to -2v - 1: -2 gives 3, and -32768 gives 65535,
// the top of the unsigned range. Small magnitudes of either sign therefore fit in one byte, and
// the extremes take three.
TEST(Zigzag, MappingAndBytes) {
  struct Case {
    std::int16_t v;
    std::uint16_t mapped;
    const char* bytes;
  };
  const Case cases[] = {
      {0, 0, "00"}, {-1, 1, "01"}, {1, 2, "02"}, {-2, 3, "03"}, {32767, 65534, "FE FF 03"}, {-32768, 65535, "FF FF 03"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(zigzag_encode(c.v), c.mapped) << c.v;
    Writer w;
    w.i16(c.v);
    EXPECT_EQ(to_hex(w.bytes()), c.bytes) << c.v;
    Reader r(w.bytes());
    EXPECT_EQ(*r.i16(), c.v);
  }
  // The counter is an int because an int16_t can never exceed 32767, so the loop condition would
  // stay true.
  for (int v = -32768; v <= 32767; ++v) {
    const auto s = static_cast<std::int16_t>(v);
    ASSERT_EQ(zigzag_decode(zigzag_encode(s)), s) << v;
  }
}

// Both readers refuse a byte above 1 instead of taking it as true; they differ only in the error
// kind they report.
TEST(Tags, BoolAndOptionTagsAcceptOnlyZeroAndOne) {
  check_reads<bool>({{"00", false},
                     {"01", true},
                     {"02", std::nullopt, K::InvalidBool},
                     {"FF", std::nullopt, K::InvalidBool},
                     {"", std::nullopt, K::TruncatedInput}},
                    [](Reader& r) { return r.boolean(); });
  // The option tag is a plain byte, never a varint: 80 is not a prefix.
  check_reads<bool>({{"00", false},
                     {"01", true},
                     {"02", std::nullopt, K::InvalidOptionTag},
                     {"80 00", std::nullopt, K::InvalidOptionTag},
                     {"", std::nullopt, K::TruncatedInput}},
                    [](Reader& r) { return r.option_tag(); });
}

// Absent is the single byte 00, and present is 01 followed by the value, so 300 becomes 01 AC 02.
// A lone 01 promises a value that never comes and is truncated, while 02 already fails as a tag.
TEST(Tags, OptionalValues) {
  EXPECT_EQ(to_hex(encode_value(std::optional<std::uint32_t>{})), "00");
  EXPECT_EQ(to_hex(encode_value(std::optional<std::uint32_t>{300})), "01 AC 02");
  EXPECT_EQ(*decode_value<std::optional<std::uint32_t>>(hex("01 AC 02")), 300u);
  EXPECT_EQ(decode_value<std::optional<std::uint32_t>>(hex("01")).error().kind, K::TruncatedInput);
  EXPECT_EQ(decode_value<std::optional<std::uint32_t>>(hex("02 00")).error().kind, K::InvalidOptionTag);
}

// 1.0f has the bits 0x3F800000 and is sent lowest byte first. Inputs one byte short of the full
// width must fail.
TEST(Floats, BitPatternsLittleEndian) {
  EXPECT_EQ(to_hex(encode_value(1.0f)), "00 00 80 3F");
  EXPECT_EQ(to_hex(encode_value(1.5)), "00 00 00 00 00 00 F8 3F");
  // Any NaN keeps its payload through a round trip.
  const float nan = tw::f32_from_bits(0x7FC01234u);
  // Compared as bits, since a NaN is not equal even to itself.
  EXPECT_EQ(tw::f32_bits(*decode_value<float>(encode_value(nan))), 0x7FC01234u);
  // Sign set, exponent all ones and only the lowest mantissa bit set: a NaN whose quiet bit is
  // clear, so a conversion that altered it would show.
  const double dnan = tw::f64_from_bits(0xFFF0000000000001ull);
  EXPECT_EQ(tw::f64_bits(*decode_value<double>(encode_value(dnan))), 0xFFF0000000000001ull);
  const float nz = *decode_value<float>(hex("00 00 00 80"));
  // -0.0 compares equal to 0.0, so signbit is needed to see that the sign survived.
  EXPECT_TRUE(nz == 0.0f && std::signbit(nz));
  EXPECT_EQ(decode_value<float>(hex("00 00 80")).error().kind, K::TruncatedInput);
  EXPECT_EQ(decode_value<double>(hex("00 00 00 00 00 00 F8")).error().kind, K::TruncatedInput);
}

// 200 does not fit in seven bits, so the length takes two bytes: 200 & 0x7F = 0x48 with the
// continuation bit is C8, then 200 >> 7 = 1. With the text that makes 202 bytes.
TEST(Text, LengthThenUtf8Bytes) {
  const std::string t200(200, 'x');
  const Bytes b = encode_value(t200);
  ASSERT_EQ(b.size(), 202u);
  EXPECT_EQ(b[0], 0xC8);
  EXPECT_EQ(b[1], 0x01);
  EXPECT_EQ(*decode_value<std::string>(b), t200);
  // Length counts bytes, not characters.
  EXPECT_EQ(to_hex(encode_value(std::string("\xC3\xA9"))), "02 C3 A9");
}

// Truncated means that the declared length runs past the input; invalid means that the declared
// bytes are all there but are not UTF-8. In 02 C3 A9 FF the text ends after two bytes, so the FF
// behind it must not count against it.
TEST(Text, TruncatedVersusInvalid) {
  check_reads<std::string>(
      {
          {"00", std::string()},
          {"02 C3 A9 FF", std::string("\xC3\xA9")},
          // Not enough bytes is checked before the UTF-8 rule.
          {"05 61 62 63", std::nullopt, K::TruncatedInput},
          {"05 FF FF FF", std::nullopt, K::TruncatedInput},
          // A length near 2^64 must not wrap the position check.
          {"FF FF FF FF FF FF FF FF FF 01 61", std::nullopt, K::TruncatedInput},
          {"02 C3 28", std::nullopt, K::InvalidUtf8},
          // A multi-byte sequence cut off inside a complete text is invalid.
          {"01 E2", std::nullopt, K::InvalidUtf8},
          {"02 C0 AF", std::nullopt, K::InvalidUtf8},        // overlong
          {"03 E0 80 AF", std::nullopt, K::InvalidUtf8},     // overlong
          {"03 ED A0 80", std::nullopt, K::InvalidUtf8},     // surrogate
          {"04 F4 90 80 80", std::nullopt, K::InvalidUtf8},  // above U+10FFFF
          {"01 80", std::nullopt, K::InvalidUtf8},           // lone continuation
      },
      [](Reader& r) { return r.text(); });
}

// The prefix counts elements, not bytes: 02 is followed by the three bytes 01 and AC 02. Raised to
// 03, it makes the same input run out at the third element. An element's own error, here the bool
// 02, becomes the error of the list.
TEST(Lists, CountThenElements) {
  const std::vector<std::uint32_t> v{1, 300};
  EXPECT_EQ(to_hex(encode_value(v)), "02 01 AC 02");
  EXPECT_EQ(*decode_value<std::vector<std::uint32_t>>(hex("02 01 AC 02")), v);
  EXPECT_EQ(decode_value<std::vector<std::uint32_t>>(hex("03 01 AC 02")).error().kind, K::TruncatedInput);
  EXPECT_EQ(decode_value<std::vector<bool>>(hex("02 01 02")).error().kind, K::InvalidBool);
}

// The count claims trillions of elements while only two bytes follow, so reserving by the count
// alone would ask for terabytes before the input was found to be short.
TEST(Lists, HugeCountReservesNothing) {
  // 2^40 as a varint, then two bytes.
  const Bytes in = hex("80 80 80 80 80 80 01 01 02");
  Reader r(in);
  std::vector<std::uint64_t> out;
  auto st = Codec<std::vector<std::uint64_t>>::read(r, out);
  ASSERT_FALSE(st.has_value());
  EXPECT_EQ(st.error().kind, K::TruncatedInput);
  // Only the two elements that arrived took room; nothing was reserved ahead.
  EXPECT_LE(out.capacity(), 2u);
  // The elements decoded before the failure must not be left for the caller to see.
  EXPECT_TRUE(out.empty());

  // A count that fits in what is left may be reserved ahead.
  const Bytes small = hex("03 01 02 03");
  Reader r2(small);
  std::vector<std::uint64_t> out2;
  ASSERT_TRUE(Codec<std::vector<std::uint64_t>>::read(r2, out2).has_value());
  EXPECT_EQ(out2, (std::vector<std::uint64_t>{1, 2, 3}));
}

// The count is exclusive, so with 5 variants 4 is the last valid index. 80 80 80 80 10 does not
// fit a u32 and fails as a varint before it is compared with the count.
TEST(Enums, VariantIndexBelowCount) {
  check_reads<std::uint32_t>({{"04", 4},
                              {"05", std::nullopt, K::InvalidVariant},
                              {"80 80 80 80 10", std::nullopt, K::VarintTooLong},
                              {"", std::nullopt, K::TruncatedInput}},
                             [](Reader& r) { return r.enum_index(5); });
  // An index above 127 takes two bytes, so it cannot be read as a plain byte the way a tag is.
  check_reads<std::uint32_t>({{"80 01", 128}}, [](Reader& r) { return r.enum_index(200); });
}

// The text is 02 61 62, then 0.5f as 0x3F000000 and 2.0f as 0x40000000, low byte first. No count
// or tag marks the members, so the reader depends on knowing their types and order.
TEST(Tuples, MembersInOrderWithNothingBetween) {
  const std::tuple<std::string, float, float> t{"ab", 0.5f, 2.0f};
  EXPECT_EQ(to_hex(encode_value(t)), "02 61 62 00 00 00 3F 00 00 00 40");
  EXPECT_EQ(*decode_value<std::remove_const_t<decltype(t)>>(encode_value(t)), t);
  // decltype(t) carries the const of t, so it is stripped to name the plain tuple type. The input
  // ends one byte into the second float.
  EXPECT_EQ(decode_value<std::remove_const_t<decltype(t)>>(hex("02 61 62 00 00 00 3F 00")).error().kind,
            K::TruncatedInput);
}

// Three kinds are held to their full text by equality. VarintTooLong is held only to its opening
// sentence plus some further text, and InvalidVariant only to being non-empty, so the rest of
// their wording can change without failing here.
TEST(DecodeErrorText, FixedTextPerKind) {
  EXPECT_EQ(DecodeError{K::TruncatedInput}.text(), "Hit the end of buffer, expected more data");
  EXPECT_EQ(DecodeError{K::InvalidBool}.text(), "Found a bool that wasn't 0 or 1");
  EXPECT_EQ(DecodeError{K::InvalidUtf8}.text(), "Tried to parse invalid utf-8");
  EXPECT_EQ(DecodeError{K::InvalidOptionTag}.text(), "Found an Option discriminant that wasn't 0 or 1");
  const std::string varint(DecodeError{K::VarintTooLong}.text());
  EXPECT_EQ(varint.rfind("Found a varint that didn't terminate. ", 0), 0u);
  EXPECT_GT(varint.size(), std::string("Found a varint that didn't terminate. ").size());
  EXPECT_FALSE(DecodeError{K::InvalidVariant}.text().empty());
}

}  // namespace
}  // namespace tw::protocol
