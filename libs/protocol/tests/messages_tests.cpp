// Whole messages of both directions: round trips, the byte forms the server expects
// and the faults that refuse a message.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "hex.hpp"
#include "samples.hpp"
#include "tw/protocol/c2s.hpp"
#include "tw/protocol/codec.hpp"
#include "tw/protocol/s2c.hpp"
#include "tw/protocol/version.hpp"

namespace tw::protocol {
namespace {

using test::concat;
using test::hex;
using test::text_bytes;
using test::to_hex;
using K = DecodeErrorKind;

// Round trip, refusal of every proper prefix, and trailing bytes ignored.
template <class Msg, class Encode, class Decode>
void check_message(const Msg& m, Encode encode, Decode decode) {
  // The helper runs in loops over samples, so the trace adds the variant index to each failure
  // message.
  SCOPED_TRACE(m.index());
  const Bytes b = encode(m);
  ASSERT_FALSE(b.empty());
  EXPECT_EQ(b[0], m.index());  // one index byte: every enumeration has < 128 variants
  auto back = decode(b);
  ASSERT_TRUE(back.has_value()) << back.error().text();
  EXPECT_TRUE(*back == m);
  // Starts at the empty prefix and ends one byte short of the whole message. Losing even the last
  // byte must be reported as truncation, so a decoder that fills in a default for a missing final
  // field fails here.
  for (std::size_t n = 0; n < b.size(); ++n) {
    auto cut = decode(ByteView(b.data(), n));
    ASSERT_FALSE(cut.has_value()) << "prefix " << n;
    EXPECT_EQ(cut.error().kind, K::TruncatedInput) << "prefix " << n;
  }
  auto trailing = decode(concat(b, hex("FF 02 00 80")));
  ASSERT_TRUE(trailing.has_value());
  EXPECT_TRUE(*trailing == m);
}

// The set collapses repeated indexes, so its size equals the variant size only if each alternative
// has a sample. The literal 52 is a second guard: adding a message type fails the test until the
// number is changed on purpose, and the "index 52" refusal case has to move with it.
TEST(C2SMessages, EveryVariantRoundTrips) {
  const auto samples = test::c2s_samples();
  std::set<std::size_t> seen;
  for (const C2S& m : samples) {
    seen.insert(m.index());
    check_message(m, encode_c2s, decode_c2s);
  }
  EXPECT_EQ(seen.size(), std::variant_size_v<C2S>);
  EXPECT_EQ(std::variant_size_v<C2S>, 52u);
}

// Works like the C2S test, with 37 alternatives. Index 37 (hex 25) is therefore the first one that
// the refusal table expects to be invalid.
TEST(S2CMessages, EveryVariantRoundTrips) {
  const auto samples = test::s2c_samples();
  std::set<std::size_t> seen;
  for (const S2C& m : samples) {
    seen.insert(m.index());
    check_message(m, encode_s2c, decode_s2c);
  }
  EXPECT_EQ(seen.size(), std::variant_size_v<S2C>);
  EXPECT_EQ(std::variant_size_v<S2C>, 37u);
}

// The general S2C samples carry only a Board offer, so the other offer kinds get their round trip
// inside an NpcDialog here.
TEST(S2CMessages, EveryNpcOfferRoundTrips) {
  for (const NpcOffer& offer : test::npc_offer_samples()) {
    check_message(S2C{s2c::NpcDialog{EntityId{1}, NpcRole::Smith, offer}}, encode_s2c, decode_s2c);
  }
}

struct HexCase {
  const char* name;
  Bytes bytes;
};

TEST(C2SMessages, DocumentedByteForms) {
  struct Case {
    C2S msg;
    Bytes bytes;
  };
  // Integers such as ids are varints, low seven bits first: 300 is 2 * 128 + 44, so it becomes AC
  // (44 with the high bit set) and 02. Floats are little-endian, which makes 1.0f the bytes 00 00
  // 80 3F. In the Chat case, 1A is the message index, 03 the channel, 01 the tag of a present
  // optional, and each text follows its length byte.
  const Case cases[] = {
      {c2s::Move{1, P2{1.0f, 2.0f}, 0.0f, true}, hex("03 01 00 00 80 3F 00 00 00 40 00 00 00 00 01")},
      {c2s::Stop{}, hex("07")},
      {c2s::CreateCharacter{"Ann", Race::Orc, Class::Wizard}, hex("01 03 41 6E 6E 01 03")},
      {c2s::TakeFromBag{EntityId{300}, std::nullopt}, hex("0E AC 02 00")},
      {c2s::Chat{ChatChannel::Whisper, std::string("Bo"), "hi"}, hex("1A 03 01 02 42 6F 02 68 69")},
      {c2s::Ping{1.5}, hex("28 00 00 00 00 00 00 F8 3F")},
      {c2s::Login{PROTOCOL_VERSION, 0, "a", SecretText{"b"}}, hex("00 0B 00 01 61 01 62")},
      {c2s::Unequip{Slot::Ring2}, hex("0B 08")},
  };
  for (const auto& c : cases) {
    // Comparing as hex text makes a mismatch readable. Decoding then starts from the literal
    // bytes, not from the encoder's output, so an error shared by encoder and decoder cannot
    // cancel itself out.
    EXPECT_EQ(to_hex(encode_c2s(c.msg)), to_hex(c.bytes));
    auto back = decode_c2s(c.bytes);
    ASSERT_TRUE(back.has_value()) << to_hex(c.bytes);
    EXPECT_TRUE(*back == c.msg) << to_hex(c.bytes);
  }
}

TEST(S2CMessages, DocumentedByteForms) {
  struct Case {
    S2C msg;
    Bytes bytes;
  };
  // Signed region coordinates are zigzag coded before the varint step: -1 becomes 01 and 2 becomes
  // 04, so the World case reads count 01, then 01 04, state 01 and the final 12 as 0C. An empty
  // list is a single 00 count, which is why an empty Inventory is its index and three zero bytes.
  const Case cases[] = {
      {s2c::Refused{""}, hex("00 00")},
      {s2c::Leave{EntityId{7}}, hex("04 07")},
      {s2c::LevelUp{EntityId{9}, 200}, hex("0F 09 C8")},
      {s2c::Snapshot{1000, {}}, hex("05 E8 07 00")},
      {s2c::Correct{3, P2{10.0f, -4.0f}}, hex("07 03 00 00 20 41 00 00 80 C0")},
      {s2c::Inventory{}, hex("08 00 00 00")},
      {s2c::Damage{EntityId{5}, EntityId{7}, 12, true, false, std::nullopt}, hex("09 05 07 0C 01 00 00")},
      {s2c::Died{EntityId{9}, std::nullopt}, hex("0D 09 00")},
      {s2c::TradeClosed{true}, hex("1B 01")},
      {s2c::World{{{std::int16_t{-1}, std::int16_t{2}, RegionState::Open}}, 12}, hex("1C 01 01 04 01 0C")},
      {s2c::Pong{1.5, 300}, hex("1D 00 00 00 00 00 00 F8 3F AC 02")},
      {s2c::IgnoreList{{"ab"}}, hex("24 01 02 61 62")},
      {s2c::FriendStatus{"Bo", std::nullopt}, hex("23 02 42 6F 00")},
      {s2c::Me{SelfStats{}}, concat(hex("06"), Bytes(44, 0))},
      {s2c::NpcDialog{EntityId{1}, NpcRole::Crier, npc_offer::Board{"", {}}}, hex("15 01 05 04 00 00")},
      {s2c::Inventory{{}, {{Slot::Ring2, ItemView{1, "", 1, Quality::Basic, 0, 0}}}, {}},
       hex("08 00 01 08 01 00 01 00 00 00 00")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(to_hex(encode_s2c(c.msg)), to_hex(c.bytes));
    auto back = decode_s2c(c.bytes);
    ASSERT_TRUE(back.has_value()) << to_hex(c.bytes);
    EXPECT_TRUE(*back == c.msg) << to_hex(c.bytes);
  }
}

TEST(C2SMessages, RefusedPayloads) {
  const HexCase truncated[] = {{"empty", hex("")}};
  for (const auto& c : truncated) {
    EXPECT_EQ(decode_c2s(c.bytes).error().kind, K::TruncatedInput) << c.name;
  }
  struct Case {
    const char* name;
    Bytes bytes;
    K kind;
  };
  // The index varint has 32 bits. FF FF FF FF 0F is 4294967295, which still fits and is refused as
  // an unknown variant, while 1F in the fifth byte would need bit 32 and is refused as a varint.
  // In the text cases, C3 opens a two-byte UTF-8 sequence that 28 cannot continue, and the Login
  // name claims five bytes where one is left.
  const Case cases[] = {
      {"index 52", hex("34"), K::InvalidVariant},
      {"index far beyond", hex("FF FF FF FF 0F"), K::InvalidVariant},
      {"index varint too long", hex("FF FF FF FF 1F"), K::VarintTooLong},
      {"Move moving 02", hex("03 01 00 00 80 3F 00 00 00 40 00 00 00 00 02"), K::InvalidBool},
      {"Sprint 02", hex("2F 02"), K::InvalidBool},
      {"Attack force 02", hex("05 01 02"), K::InvalidBool},
      {"UseSkill force 02", hex("06 00 00 02"), K::InvalidBool},
      {"PartyAnswer 02", hex("1C 02"), K::InvalidBool},
      {"TradeAnswer 02", hex("23 02"), K::InvalidBool},
      {"FriendAnswer 02", hex("32 00 02"), K::InvalidBool},
      {"Chat channel 06", hex("1A 06 00 00"), K::InvalidVariant},
      {"Chat to tag 02", hex("1A 00 02"), K::InvalidOptionTag},
      {"SetTarget tag 02", hex("04 02"), K::InvalidOptionTag},
      {"Unequip slot 09", hex("0B 09"), K::InvalidVariant},
      {"CreateCharacter race 2", hex("01 00 02 00"), K::InvalidVariant},
      {"CreateCharacter class 4", hex("01 00 00 04"), K::InvalidVariant},
      {"EnterWorld bad utf-8", hex("02 02 C3 28"), K::InvalidUtf8},
      {"Login text past the end", hex("00 0B 00 05 61"), K::TruncatedInput},
  };
  for (const auto& c : cases) {
    auto r = decode_c2s(c.bytes);
    // A fatal assertion, because error() may only be read when decoding was refused.
    ASSERT_FALSE(r.has_value()) << c.name;
    EXPECT_EQ(r.error().kind, c.kind) << c.name;
  }
}

TEST(S2CMessages, RefusedPayloads) {
  // An EntityInfo of a nameless bag: id 1, Bag, "", level 0, "", None, None, size 0.
  const Bytes bag_info = hex("01 03 00 00 00 00 00 00 00 00 00");
  struct Case {
    const char* name;
    Bytes bytes;
    K kind;
  };
  // Bytes before the fault must be valid, or another error would be reported first. The IgnoreList
  // count is 2 to the power 42 with only two bytes behind it; each 00 is an empty name, so input
  // runs out at the third entry, and memory must not be set aside on the word of the count. The
  // Leave id has nine full groups, 63 bits, so its tenth byte may add only one more bit and 02
  // overflows 64.
  const Case cases[] = {
      {"empty", hex(""), K::TruncatedInput},
      {"index 37", hex("25"), K::InvalidVariant},
      {"Welcome flag 02", concat(concat(hex("02 01 00"), bag_info), hex("00 00 00 00 00 00 00 00 02")), K::InvalidBool},
      {"Damage crit 02", hex("09 05 07 0C 02 00 00"), K::InvalidBool},
      {"Damage miss 02", hex("09 05 07 0C 00 02 00"), K::InvalidBool},
      {"Damage skill tag 02", hex("09 05 07 0C 00 00 02"), K::InvalidOptionTag},
      {"CastStart target tag 02", hex("0B 05 00 02"), K::InvalidOptionTag},
      {"CastEnd completed 02", hex("0C 05 02"), K::InvalidBool},
      {"Died killer tag 02", hex("0D 09 02"), K::InvalidOptionTag},
      {"EscapeEnd arrived 02", hex("11 09 02"), K::InvalidBool},
      {"Trade mine_confirmed 02", hex("19 00 00 00 00 00 02 00 00"), K::InvalidBool},
      {"Trade theirs_confirmed 02", hex("19 00 00 00 00 00 00 02 00"), K::InvalidBool},
      {"TradeClosed 02", hex("1B 02"), K::InvalidBool},
      {"FriendStatus online tag 02", hex("23 00 02"), K::InvalidOptionTag},
      {"Chat channel 06", hex("14 06 00 00"), K::InvalidVariant},
      {"NpcDialog role 06", hex("15 01 06 02"), K::InvalidVariant},
      {"NpcDialog offer 05", hex("15 01 02 05"), K::InvalidVariant},
      {"World state 03", hex("1C 01 00 00 03 00"), K::InvalidVariant},
      {"Inventory slot 09", hex("08 00 01 09"), K::InvalidVariant},
      {"Enter kind 04", hex("03 01 04"), K::InvalidVariant},
      {"Snapshot karma 03", hex("05 00 01 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 03"), K::InvalidVariant},
      {"IgnoreList huge count", hex("24 80 80 80 80 80 80 01 00 00"), K::TruncatedInput},
      {"System bad utf-8", hex("13 02 C3 28"), K::InvalidUtf8},
      {"Leave id varint too long", hex("04 FF FF FF FF FF FF FF FF FF 02"), K::VarintTooLong},
  };
  for (const auto& c : cases) {
    auto r = decode_s2c(c.bytes);
    ASSERT_FALSE(r.has_value()) << c.name;
    EXPECT_EQ(r.error().kind, c.kind) << c.name;
  }
}

TEST(S2CMessages, WideFieldsAcceptEveryValue) {
  // LevelUp level takes any byte; region coordinates take the whole i16 range.
  for (int level = 0; level < 256; ++level) {
    // The level is one raw byte, not a varint. As a varint, a value from 128 up would ask for
    // another byte and the decode would fail.
    Bytes m = hex("0F 09");
    m.push_back(static_cast<std::uint8_t>(level));
    auto r = decode_s2c(m);
    ASSERT_TRUE(r.has_value()) << level;
    EXPECT_EQ(std::get<s2c::LevelUp>(*r).level, level);
  }
  // FF FF 03 is the varint 65535, which zigzag maps to -32768, and FE FF 03 is 65534, which maps
  // to 32767. The second region is three zero bytes, so its state is index 0, Sealed.
  auto w = decode_s2c(hex("1C 02 FF FF 03 FE FF 03 02 00 00 00 0C"));
  ASSERT_TRUE(w.has_value());
  const auto& regions = std::get<s2c::World>(*w).regions;
  ASSERT_EQ(regions.size(), 2u);
  EXPECT_EQ(std::get<0>(regions[0]), -32768);
  EXPECT_EQ(std::get<1>(regions[0]), 32767);
  EXPECT_EQ(std::get<2>(regions[1]), RegionState::Sealed);
}

TEST(Version, ProtocolVersionIsEleven) {
  EXPECT_EQ(PROTOCOL_VERSION, 11u);
  // Byte 0 is the Login index and the version comes next. It fits the single byte checked below
  // only while it stays under 128.
  const Bytes b = encode_c2s(c2s::Login{PROTOCOL_VERSION, 0, "", SecretText{}});
  EXPECT_EQ(b[1], 0x0B);
}

}  // namespace
}  // namespace tw::protocol
