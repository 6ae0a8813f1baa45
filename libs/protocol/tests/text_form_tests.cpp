// The text form that diagnostic lines print.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "samples.hpp"
#include "tw/protocol/c2s.hpp"
#include "tw/protocol/s2c.hpp"
#include "tw/protocol/text_form.hpp"

namespace tw::protocol {
namespace {

// Pins the exact text of chosen client messages: a rename, a reordered field or a different
// bracket in the output fails here.
TEST(TextForm, DocumentedMessageForms) {
  struct Case {
    C2S msg;
    const char* text;
  };
  // The rows fix how shapes differ: EntityId keeps its name while ItemId shows a bare number, an
  // optional prints None or Some(...) even when the message was built from a plain value
  // (SetTarget), shop lines print as tuples, and a message without fields has no braces.
  const Case cases[] = {
      {c2s::Move{1, P2{1.0f, 2.0f}, 0.5f, true}, "Move { seq: 1, pos: P2 { x: 1.0, z: 2.0 }, yaw: 0.5, moving: true }"},
      {c2s::TakeFromBag{EntityId{300}, std::nullopt}, "TakeFromBag { bag: EntityId(300), item: None }"},
      {c2s::TakeFromBag{EntityId{300}, ItemId{12}}, "TakeFromBag { bag: EntityId(300), item: Some(12) }"},
      {c2s::Chat{ChatChannel::Whisper, std::string("Bo"), "hi"},
       "Chat { channel: Whisper, to: Some(\"Bo\"), text: \"hi\" }"},
      {c2s::Unequip{Slot::Ring2}, "Unequip { slot: Ring2 }"},
      {c2s::Stop{}, "Stop"},
      {c2s::SetTarget{EntityId{300}}, "SetTarget { target: Some(EntityId(300)) }"},
      {c2s::CreateCharacter{"Ann", Race::Orc, Class::Wizard},
       "CreateCharacter { name: \"Ann\", race: Orc, class: Wizard }"},
      {c2s::OpenShop{"W", {{7, 2, 50}}}, "OpenShop { title: \"W\", lines: [(7, 2, 50)] }"},
      {c2s::TradeOffer{{}, 0}, "TradeOffer { items: [], money: 0 }"},
      {c2s::Ping{1.5}, "Ping { client_time: 1.5 }"},
  };
  for (const auto& c : cases) EXPECT_EQ(c2s_text(c.msg), c.text);
}

TEST(TextForm, RecordForms) {
  EXPECT_EQ(text_form(ItemView{300, "healing_potion", 3, Quality::Basic, 2, 1000}),
            "ItemView { id: 300, def: \"healing_potion\", count: 3, quality: Basic, enchant: 2, "
            "durability: 1000 }");
  // The level band prints as a tuple, and 255 must come out as digits, not as a character.
  EXPECT_EQ(text_form(DropPoint{"n", "North", "Greenway", {1, 20}, 255, 300, true}),
            "DropPoint { id: \"n\", name: \"North\", region: \"Greenway\", band: (1, 20), "
            "busy: 255, fee: 300, open: true }");
  // A variant prints under the name of the alternative it holds; the NpcOffer wrapper leaves no
  // trace.
  EXPECT_EQ(text_form(NpcOffer{npc_offer::Grocer{{{"bread", 5}}}}), "Grocer { sells: [(\"bread\", 5)] }");
  EXPECT_EQ(text_form(NpcOffer{npc_offer::Smith{}}), "Smith");
  // Nesting goes variant, list, record, point, with the same rules at each depth.
  EXPECT_EQ(text_form(NpcOffer{
                npc_offer::Board{"s", {BoardHit{EntityId{8}, "G", "T", ShopKind::Buys, "bread", P2{3.0f, -4.5f}}}}}),
            "Board { query: \"s\", hits: [BoardHit { owner: EntityId(8), name: \"G\", title: \"T\", "
            "kind: Buys, item: \"bread\", pos: P2 { x: 3.0, z: -4.5 } }] }");
  EXPECT_EQ(text_form(std::vector<ShopLine>{ShopLine{ItemView{1, "a", 1, Quality::Rare, 0, 0}, 9}}),
            "[ShopLine { item: ItemView { id: 1, def: \"a\", count: 1, quality: Rare, enchant: 0, "
            "durability: 0 }, price: 9 }]");
  // Only the region list is formatted, so the trailing 3 doesn't show up in the expected text.
  const s2c::World world{{{std::int16_t{2}, std::int16_t{-1}, RegionState::Open}}, 3};
  EXPECT_EQ(text_form(world.regions), "[(2, -1, Open)]");
  EXPECT_EQ(text_form(EntityKind{entity_kind::Bag{}}), "Bag");
  // The class is given plainly yet prints as Some(Knight), because the field is optional; an empty
  // string still prints its quotes.
  EXPECT_EQ(text_form(CharSummary{"A", std::nullopt, Class::Knight, 1, ""}),
            "CharSummary { name: \"A\", race: None, class: Some(Knight), level: 1, region: \"\" }");
}

TEST(TextForm, EveryMessageHasOne) {
  for (const C2S& m : test::c2s_samples()) {
    const std::string t = c2s_text(m);
    EXPECT_FALSE(t.empty());
    // A line feed inside a text field must come out escaped, or one message would spread over
    // several log lines.
    EXPECT_EQ(t.find('\n'), std::string::npos);
  }
  for (const S2C& m : test::s2c_samples()) EXPECT_FALSE(s2c_text(m).empty());
}

TEST(TextForm, Floats) {
  struct Case {
    float v;
    const char* text;
  };
  // Plain notation runs from 1e-4 up to just below 1e16 and always shows a fraction, so 1 gives
  // "1.0"; outside that range the exponent form takes over and adds no ".0".
  const Case cases[] = {
      {1.0f, "1.0"},
      {0.5f, "0.5"},
      {1234.5f, "1234.5"},
      {1e16f, "1e16"},
      {1.5e-5f, "1.5e-5"},
      {0.0001f, "1e-4"},  // the nearest float is below 1e-4
      {0.00011f, "0.00011"},
      {9.999999e15f, "9999999000000000.0"},
      {std::numeric_limits<float>::quiet_NaN(), "NaN"},
      {std::numeric_limits<float>::infinity(), "inf"},
      {-std::numeric_limits<float>::infinity(), "-inf"},
      {-0.0f, "-0.0"},
      {0.1f, "0.1"},
      {-2.5f, "-2.5"},
  };
  // Comparing text rather than numbers lets the NaN row and the sign of -0.0 be checked.
  for (const auto& c : cases) EXPECT_EQ(text_form(c.v), c.text) << c.text;
  // Doubles use their own shortest digits.
  EXPECT_EQ(text_form(0.1), "0.1");
  EXPECT_EQ(text_form(1e16), "1e16");
  // The float 0.1f widened to double is a slightly different number from 0.1, so a formatter that
  // narrowed doubles to float would wrongly print "0.1" here.
  EXPECT_EQ(text_form(static_cast<double>(0.1f)), "0.10000000149011612");
}

TEST(TextForm, StringEscapes) {
  struct Case {
    // A std::string, not a char pointer, so the row with an embedded NUL keeps its full 7 bytes (3
    // + 1 + 3).
    std::string in;
    const char* out;
  };
  const Case cases[] = {
      {"plain", "\"plain\""},
      {"", "\"\""},
      {"a\"b", "\"a\\\"b\""},
      {"back\\slash", "\"back\\\\slash\""},
      {"t\tr\rn\n", "\"t\\tr\\rn\\n\""},
      {std::string("nul\0end", 7), "\"nul\\0end\""},
      {"bell\x07", "\"bell\\u{7}\""},
      {"del\x7F", "\"del\\u{7f}\""},
      {"\xC2\x85", "\"\\u{85}\""},             // C1 control
      {"nb\xC2\xA0sp", "\"nb\\u{a0}sp\""},     // no-break space
      {"zw\xE2\x80\x8B", "\"zw\\u{200b}\""},   // zero-width space
      {"ls\xE2\x80\xA8", "\"ls\\u{2028}\""},   // line separator
      {"\xEF\xBB\xBF", "\"\\u{feff}\""},       // byte-order mark
      {"\xF3\xA0\x80\x81", "\"\\u{e0001}\""},  // language tag
      {"it's a space", "\"it's a space\""},
      {"\xC3\x89mile", "\"\xC3\x89mile\""},  // letters print as they are
      {"\xE6\x96\x87\xF0\x9F\x97\xA1", "\"\xE6\x96\x87\xF0\x9F\x97\xA1\""},
  };
  for (const auto& c : cases) EXPECT_EQ(text_form(c.in), c.out) << c.out;
}

TEST(TextForm, LoginPasswordIsMasked) {
  // Passwords drawn only from characters that occur nowhere else in the text,
  // so not even one character of them may appear; and the text must not
  // depend on the password at all, not even on its length.
  const std::string alphabet =
      "!#$%&*+-/=?@^~|QXZYKJVBMFGHTW5678"
      "\xC3\xA9"       // é
      "\xE2\x82\xAC";  // €
  // The fixed seed gives the same passwords on each run, so a failure can be repeated.
  std::mt19937 rng(20261217);
  // The other fields must avoid the alphabet too: 11 and 1234 use only digits 1 to 4, while
  // passwords draw from 5 to 8.
  const c2s::Login base{11, 1234, "ann", SecretText{}};
  const std::string reference = c2s_text(base);
  EXPECT_EQ(reference, std::string("Login { protocol: 11, world_hash: 1234, account: \"ann\", "
                                   "password: ") +
                           std::string(SECRET_MASK) + " }");
  for (int i = 0; i < 200; ++i) {
    std::string pw;
    const int len = 1 + static_cast<int>(rng() % 48);
    for (int k = 0; k < len; ++k) {
      // The alphabet starts with 33 one-byte characters; change that part and this number must
      // follow, or a draw could cut a multi-byte character in half.
      pw += alphabet[rng() % 33];  // the ASCII part
      // Accented and euro characters are appended whole, so the password stays valid UTF-8 and may
      // hold more bytes than len.
      if (rng() % 5 == 0) pw += (rng() % 2) ? "\xC3\xA9" : "\xE2\x82\xAC";
    }
    c2s::Login login = base;
    login.password.value = pw;
    const std::string t = c2s_text(login);
    EXPECT_EQ(t, reference);
    for (std::size_t a = 0; a < pw.size(); ++a) {
      // Searching byte by byte also catches a lone piece of a multi-byte character. Equality with
      // the reference alone would not show that the reference, mask included, is free of password
      // characters.
      ASSERT_EQ(t.find(pw.substr(a, 1)), std::string::npos) << pw;
    }
  }
}

}  // namespace
}  // namespace tw::protocol
