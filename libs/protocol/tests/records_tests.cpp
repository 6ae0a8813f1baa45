// Shared records and the own-hero statistics record: byte forms and the
// faults that refuse them.
#include <gtest/gtest.h>

#include <string>

#include "hex.hpp"
#include "tw/protocol/codec.hpp"
#include "tw/protocol/records.hpp"
#include "tw/protocol/s2c.hpp"
#include "tw/protocol/self_stats.hpp"

namespace tw::protocol {
namespace {

using test::concat;
using test::hex;
using test::text_bytes;
using test::to_hex;
using K = DecodeErrorKind;

// Encodes to exactly `bytes` and decodes back to the same value.
template <class T>
void expect_both_ways(const T& value, const Bytes& bytes) {
  // T is deduced from the argument, so callers wrap alternatives as EntityKind{...} or
  // NpcOffer{...}. A bare alternative would be handled as its own type, without the leading
  // variant index.
  EXPECT_EQ(to_hex(encode_value(value)), to_hex(bytes));
  auto back = decode_value<T>(bytes);
  ASSERT_TRUE(back.has_value()) << back.error().text();
  EXPECT_EQ(*back, value);
}

template <class T>
K decode_error_of(const Bytes& bytes) {
  auto r = decode_value<T>(bytes);
  EXPECT_FALSE(r.has_value()) << to_hex(bytes);
  // After an unexpected success there is no error to read, so a placeholder kind is returned. The
  // EXPECT_FALSE above has already failed the test by then, even if the caller happens to expect
  // TruncatedInput.
  return r.has_value() ? K::TruncatedInput : r.error().kind;
}

TEST(Records, EntityStateExample) {
  EntityState s;
  s.id = EntityId{5};
  s.pos = P2{1.0f, 2.0f};
  s.yaw = 0.0f;
  s.hp = 100;
  s.max_hp = 100;
  s.karma = Karma::White;
  s.flags = 0x0020;
  // In order: id 5, three floats, 100 twice as 64, karma 00, the flags as the varint 20, and a 00
  // tag for the unset optional at the end. The two refusals below change just that tag to 02 or
  // the karma to 03.
  expect_both_ways(s, hex("05 00 00 80 3F 00 00 00 40 00 00 00 00 64 64 00 20 00"));
  EXPECT_EQ(decode_error_of<EntityState>(hex("05 00 00 80 3F 00 00 00 40 00 00 00 00 64 64 00 20 02")),
            K::InvalidOptionTag);
  EXPECT_EQ(decode_error_of<EntityState>(hex("05 00 00 80 3F 00 00 00 40 00 00 00 00 64 64 03 20 00")),
            K::InvalidVariant);
}

TEST(Records, ItemViewExample) {
  ItemView v{300, "healing_potion", 3, Quality::Basic, 0, 0};
  expect_both_ways(v, concat(concat(hex("AC 02 0E"), text_bytes("healing_potion")), hex("03 00 00 00")));
  // Quality index 5 is beyond Legendary.
  EXPECT_EQ(
      decode_error_of<ItemView>(concat(concat(hex("AC 02 0E"), text_bytes("healing_potion")), hex("03 05 00 00"))),
      K::InvalidVariant);
  ItemView legendary{1, "", 1, Quality::Legendary, 255, 1000};
  // Two number forms meet here: 255 is a raw byte, FF, while 1000 is the varint E8 07. If the 255
  // field became a varint it would be FF 01, and the record would grow by a byte.
  expect_both_ways(legendary, hex("01 00 01 04 FF E8 07"));
}

// The variant index comes first and the payload follows directly; Bag has none, so it is one byte.
// An unknown kind and an unknown enumeration value inside a known kind are refused with the same
// error.
TEST(Records, EntityKindVariants) {
  expect_both_ways(EntityKind{entity_kind::Bag{}}, hex("03"));
  expect_both_ways(EntityKind{entity_kind::Player{Race::Orc, Class::Wizard}}, hex("00 01 03"));
  expect_both_ways(EntityKind{entity_kind::Npc{NpcRole::Crier}}, hex("02 05"));
  expect_both_ways(EntityKind{entity_kind::Monster{"wolf"}}, hex("01 04 77 6F 6C 66"));
  EXPECT_EQ(decode_error_of<EntityKind>(hex("04")), K::InvalidVariant);
  EXPECT_EQ(decode_error_of<EntityKind>(hex("00 02 00")), K::InvalidVariant);  // Race 2
  EXPECT_EQ(decode_error_of<EntityKind>(hex("00 00 04")), K::InvalidVariant);  // Class 4
  EXPECT_EQ(decode_error_of<EntityKind>(hex("02 06")), K::InvalidVariant);     // NpcRole 6
}

TEST(Records, EntityInfoOptionalHands) {
  EntityInfo info{EntityId{7}, entity_kind::Bag{}, "Bag", 1, "", std::string("worn_sword"), std::nullopt, 1.0f};
  // Each hand has its own tag: 01 0A and ten letters for the sword, then 00 for the empty hand,
  // then 1.0f. The refused input below ends right at its bad tag, so the tag has to be judged
  // before anything after it is read.
  const Bytes b = concat(concat(hex("07 03 03 42 61 67 01 00 01 0A"), text_bytes("worn_sword")), hex("00 00 00 80 3F"));
  expect_both_ways(info, b);
  EXPECT_EQ(decode_error_of<EntityInfo>(hex("07 03 03 42 61 67 01 00 02")), K::InvalidOptionTag);
}

TEST(Records, NpcOfferVariants) {
  expect_both_ways(NpcOffer{npc_offer::Smith{}}, hex("02"));
  expect_both_ways(NpcOffer{npc_offer::Gatekeeper{}}, hex("00 00"));
  expect_both_ways(NpcOffer{npc_offer::Grocer{{{"bread", 5}}}},
                   concat(concat(hex("01 01 05"), text_bytes("bread")), hex("05")));
  EXPECT_EQ(decode_error_of<NpcOffer>(hex("05")), K::InvalidVariant);
  // A board hit whose shop kind is 3 is refused.
  EXPECT_EQ(decode_error_of<NpcOffer>(hex("04 00 01 01 00 00 03")), K::InvalidVariant);
}

TEST(Records, FriendViewPresence) {
  expect_both_ways(FriendView{"Bo", std::nullopt}, hex("02 42 6F 00"));
  // One tag covers the whole online group. After 01 come the text "Tn", 12 as 0C and the class as
  // 01; for an offline friend the single 00 replaces all of them.
  expect_both_ways(FriendView{"Bo", FriendOnline{"Tn", 12, Class::Cleric}}, hex("02 42 6F 01 02 54 6E 0C 01"));
  EXPECT_EQ(decode_error_of<FriendView>(hex("02 42 6F 02")), K::InvalidOptionTag);
}

TEST(Records, DropPointBoolAndBusyByte) {
  // id "a", name "b", region "c", band (1, 20), busy 255, fee 300, open.
  const Bytes ok = hex("01 61 01 62 01 63 01 14 FF AC 02 01");
  auto d = decode_value<DropPoint>(ok);
  ASSERT_TRUE(d.has_value());
  // The busy byte FF stands directly before the fee AC 02. Read as a varint, FF would swallow the
  // AC and shift every later field.
  EXPECT_EQ(d->busy, 255);
  EXPECT_EQ(d->band, (std::pair<std::uint8_t, std::uint8_t>{1, 20}));
  EXPECT_TRUE(d->open);
  // Only the last byte of an otherwise valid record changes, so the error can come from nothing
  // but the open flag.
  Bytes bad = ok;
  bad.back() = 2;
  EXPECT_EQ(decode_error_of<DropPoint>(bad), K::InvalidBool);
}

// Race and class are tagged separately, so 01 01 01 00 reads as present, Orc, present, Knight. The
// second refused input has a valid absent race and then fails on the class tag.
TEST(Records, CharSummaryWithoutRaceOrClass) {
  expect_both_ways(CharSummary{"Ann", std::nullopt, std::nullopt, 3, "x"}, hex("03 41 6E 6E 00 00 03 01 78"));
  expect_both_ways(CharSummary{"Ann", Race::Orc, Class::Knight, 3, "x"}, hex("03 41 6E 6E 01 01 01 00 03 01 78"));
  EXPECT_EQ(decode_error_of<CharSummary>(hex("03 41 6E 6E 02")), K::InvalidOptionTag);
  EXPECT_EQ(decode_error_of<CharSummary>(hex("03 41 6E 6E 00 02")), K::InvalidOptionTag);
}

TEST(Records, PartyMemberLeaderIsABool) {
  expect_both_ways(PartyMember{EntityId{9}, "Bo", 5, 10, 20, true}, hex("09 02 42 6F 05 0A 14 01"));
  EXPECT_EQ(decode_error_of<PartyMember>(hex("09 02 42 6F 05 0A 14 02")), K::InvalidBool);
}

TEST(EntityFlags, SittingJumpingAndPose) {
  EXPECT_TRUE(is_sitting(0x0020));
  EXPECT_FALSE(is_sitting(0x0022));  // dead
  EXPECT_FALSE(is_sitting(0x0030));  // asleep
  EXPECT_TRUE(is_sitting(0x0060));
  EXPECT_FALSE(is_sitting(0x0040));  // behind a shop, but not the sitting bit

  EXPECT_TRUE(may_jump(0x0000));
  EXPECT_TRUE(may_jump(0x0001 | 0x0002 | 0x0400));
  // Each of these bits must forbid a jump by itself. The three bits combined in the check above
  // must not, even together.
  for (int bit_value : {0x0004, 0x0008, 0x0010, 0x0020, 0x0040, 0x0100}) {
    const auto bit = static_cast<std::uint16_t>(bit_value);
    EXPECT_FALSE(may_jump(bit)) << bit;
  }

  // Each pair sets two competing bits to pin which one wins. Together they give the order 0x0002,
  // 0x0008, 0x0010, 0x0020 and, separately, 0x0040 before 0x0004 before 0x0001. Note that 0x0040
  // yields the Sitting pose although is_sitting refuses that bit alone.
  EXPECT_EQ(pose_of(0x0002 | 0x0008), StatePose::Dead);
  EXPECT_EQ(pose_of(0x0008 | 0x0010), StatePose::Escaping);
  EXPECT_EQ(pose_of(0x0010 | 0x0020), StatePose::Asleep);
  EXPECT_EQ(pose_of(0x0040 | 0x0004), StatePose::Sitting);
  EXPECT_EQ(pose_of(0x0004 | 0x0001), StatePose::Casting);
  EXPECT_EQ(pose_of(0x0001), StatePose::Moving);
  EXPECT_EQ(pose_of(0x0400), StatePose::Idle);
}

TEST(EntityIdType, EqualityAndHashing) {
  EXPECT_EQ(EntityId{3}, EntityId{3});
  EXPECT_NE(EntityId{3}, EntityId{4});
  EXPECT_EQ(EntityId{42}.get(), 42u);
  // Equal ids must hash equally for unordered containers to work. Different ids may collide, so no
  // inequality of hashes is tested.
  EXPECT_EQ(std::hash<EntityId>{}(EntityId{42}), std::hash<EntityId>{}(EntityId{42}));
  EXPECT_EQ(to_hex(encode_value(EntityId{300})), "AC 02");
}

// The all-zero record, field by field.
const char* const ZERO_STATS =
    "00 00 00 00"            // hp, max_hp, mp, max_mp
    " 00"                    // level
    " 00 00 00 00"           // xp, xp_next, crowns, karma
    " 00 00 00 00"           // pk_count, load, capacity, stats_rev
    " 00 00 00 00"           // arrival_weakness
    " 00 00 00"              // safe, region_name, dead
    " 00 00"                 // escape_left, casting
    " 00 00"                 // active_effects, cooldowns
    " 00 00 00 00 00 00 00"  // p_atk .. mastery
    " 00 00"                 // reserved_flag, party
    " 00 00 00 00 00"        // stamina, sprinting
    " 00 00 00 00"           // stamina_idle
    " 00 00";                // attacking, swing_timer

// The 44 bytes are three floats of four bytes each plus 32 fields that take one byte when zero,
// empty or absent. Adding a field changes this size, the zero record and the offsets used in the
// tests below.
TEST(SelfStatsRecord, AllZeroIs44Bytes) {
  const Bytes b = encode_value(SelfStats{});
  EXPECT_EQ(b.size(), 44u);
  EXPECT_EQ(to_hex(b), to_hex(hex(ZERO_STATS)));
  auto back = decode_value<SelfStats>(b);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, SelfStats{});
}

TEST(SelfStatsRecord, FieldForms) {
  SelfStats s;
  s.casting = std::tuple<std::string, float, float>{"power_strike", 0.5f, 2.0f};
  const Bytes with_cast = encode_value(s);
  const Bytes cast_bytes = concat(concat(hex("01 0C"), text_bytes("power_strike")), hex("00 00 00 3F 00 00 00 40"));
  // casting follows the 20 bytes before it and the escape marker.
  ASSERT_GE(with_cast.size(), 21 + cast_bytes.size());
  EXPECT_EQ(to_hex(Bytes(with_cast.begin() + 21, with_cast.begin() + 21 + static_cast<long>(cast_bytes.size()))),
            to_hex(cast_bytes));
  // The cast data takes the place of the one-byte absent tag, hence the minus one: 44 + 22 - 1 =
  // 65 bytes.
  EXPECT_EQ(with_cast.size(), 44u + cast_bytes.size() - 1);

  SelfStats money;
  money.crowns = 1000;
  money.level = 200;
  const Bytes mb = encode_value(money);
  // Only crowns grows, since 1000 needs a two-byte varint; level 200 remains one raw byte. Crowns
  // begins at offset 7, after four stat bytes, the level and two experience values.
  EXPECT_EQ(mb.size(), 45u);
  EXPECT_EQ(mb[4], 0xC8);
  EXPECT_EQ(to_hex(Bytes(mb.begin() + 7, mb.begin() + 9)), "E8 07");
  EXPECT_EQ(*decode_value<SelfStats>(mb), money);
}

TEST(SelfStatsRecord, RefusedFaults) {
  const Bytes zero = hex(ZERO_STATS);
  struct Case {
    std::size_t offset;
    std::uint8_t byte;
    K kind;
  };
  // Offsets count into the all-zero record, where the position of each field is fixed. For
  // example, safe is at 17 because 13 one-byte fields and a four-byte float precede it.
  const Case cases[] = {
      {17, 2, K::InvalidBool},       // safe
      {19, 2, K::InvalidBool},       // dead
      {20, 2, K::InvalidOptionTag},  // escape_left
      {21, 2, K::InvalidOptionTag},  // casting
      {31, 2, K::InvalidBool},       // reserved_flag
      {37, 2, K::InvalidBool},       // sprinting
      {42, 2, K::InvalidOptionTag},  // attacking
      {43, 2, K::InvalidOptionTag},  // swing_timer
  };
  for (const auto& c : cases) {
    // A fresh copy for each case keeps one fault from hiding the next.
    Bytes b = zero;
    b[c.offset] = c.byte;
    EXPECT_EQ(decode_error_of<SelfStats>(b), c.kind) << c.offset;
    // The same fault inside a Me message refuses the whole message.
    auto msg = decode_s2c(concat(hex("06"), b));
    ASSERT_FALSE(msg.has_value());
    EXPECT_EQ(msg.error().kind, c.kind);
  }
  // A region name of the one byte FF is not UTF-8.
  Bytes bad_name = zero;
  // Offset 18 is the length of the region name. Raising it to 1 and inserting FF behind it keeps
  // the later fields aligned, so the text itself is the only fault.
  bad_name[18] = 1;
  bad_name.insert(bad_name.begin() + 19, 0xFF);
  EXPECT_EQ(decode_error_of<SelfStats>(bad_name), K::InvalidUtf8);
  // Every proper prefix of the record runs out inside a field.
  for (std::size_t n = 0; n < zero.size(); ++n) {
    // Since decode_error_of also returns TruncatedInput after a success, it is the check inside
    // that helper which catches a prefix that decodes.
    EXPECT_EQ(decode_error_of<SelfStats>(Bytes(zero.begin(), zero.begin() + static_cast<long>(n))), K::TruncatedInput)
        << n;
  }
}

}  // namespace
}  // namespace tw::protocol
