// Every HUD text, bar, chat row, slot count and status line against given
// game states, and the fitting of hotbar names into two short lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tw/catalog/item.hpp"
#include "tw/catalog/skill.hpp"
#include "tw/client/hud/hotbar_slots.hpp"
#include "tw/client/hud/hud_texts.hpp"
#include "tw/client/hud/slash_commands.hpp"
#include "tw/client/ui/skin/skin.hpp"
#include "tw/client/hud/unit_frames.hpp"

namespace tw::client::hud {
namespace {

namespace ek = protocol::entity_kind;
constexpr EntityId OWN{1};
constexpr EntityId FOE{2};

EntityEntry entry(EntityId id, protocol::EntityKind kind, std::string name, std::uint8_t level) {
  EntityEntry e = new_entity_entry(EntityInfo{id, kind, std::move(name), level});
  return e;
}

// The common starting point: a level 10 hero, alive, with full stamina, no target and no load. The
// status line is empty for it, so each test adds only what it wants to see.
GameState hero() {
  GameState gs;
  gs.phase = GamePhase::World;
  gs.own_id = OWN;
  gs.entities[OWN] = entry(OWN, ek::Player{}, "Alda", 10);
  gs.own_stats.level = 10;
  gs.own_stats.hp = 50;
  gs.own_stats.max_hp = 80;
  gs.own_stats.mp = 7;
  gs.own_stats.max_mp = 20;
  gs.own_stats.stamina = 100.0f;
  return gs;
}

// One state is filled with a value for nearly every kind, then all texts are read from it. Reading
// must not depend on order, as hud_text() gets the state and keeps nothing.
TEST(HudTexts, EveryKindAgainstAGivenState) {
  GameState gs = hero();
  gs.entities[OWN].state.flags = 0x20;  // sitting
  gs.target = FOE;
  gs.entities[FOE] = entry(FOE, ek::Monster{}, "Wolf", 12);
  gs.entities[FOE].state.hp = 30;
  gs.entities[FOE].state.max_hp = 40;
  gs.own_stats.party = {protocol::PartyMember{OWN, "Alda", 10, 50, 80, true},
                        protocol::PartyMember{EntityId{9}, "Bo", 8, 5, 60, false}};
  gs.own_stats.xp = 1;
  gs.own_stats.xp_next = 3;
  gs.own_stats.region_name = "Hearthwick";
  gs.own_stats.safe = true;
  gs.own_pos = P2{512.4f, -300.6f};
  gs.players_online = 3;
  gs.debug_overlay = true;
  gs.server_tick = 77;
  gs.ping_ms = 12.4f;
  gs.move_seq = 5;
  gs.banner = "Entering Hearthwick";
  struct Case {
    HudKind kind;
    std::string text;
  };
  // Several rows show rounding: 512.4 and -300.6 become 512 and -301, a ping of 12.4 becomes 12,
  // and 1 of 3 experience is 33.3 %. The debug line counts two entities, the hero and the wolf; Bo
  // is only a party member. The star marks the member whose last flag is true.
  const Case cases[] = {
      {HudKind::OwnName, "Alda (sitting)"},
      {HudKind::TargetName, "Wolf"},
      {HudKind::Party, "Party\n* Alda Lv10  50/80\nBo Lv8  5/60"},
      {HudKind::ChatInput, "Enter: chat  (! shout, # party, + trade, \"name whisper)"},
      {HudKind::Cast, ""},
      {HudKind::Centre, "Entering Hearthwick"},
      {HudKind::Debug, "tick 77  ping 12 ms  entities 2  seq 5"},
      {HudKind::Region, "Hearthwick (safe)"},
      {HudKind::Position, "512, -301   online 3"},
      {HudKind::OwnLevel, "Lv 10"},
      {HudKind::TargetLevel, "Lv 12 (+2)"},
      {HudKind::OwnHp, "50 / 80"},
      {HudKind::OwnMp, "7 / 20"},
      {HudKind::Xp, "XP 33.3 %"},
      {HudKind::TargetHp, "30 / 40 \u00B7 75 %"},
      {HudKind::Status, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(hud_text(c.kind, gs), c.text) << static_cast<int>(c.kind);

  gs.chat_input = "hi";
  // An open line replaces the hint with the text typed so far, between a prompt and a cursor mark.
  EXPECT_EQ(hud_text(HudKind::ChatInput, gs), "> hi_");
  gs.own_stats.dead = true;
  // The banner is still set, so this shows that the death message takes its place.
  EXPECT_EQ(hud_text(HudKind::Centre, gs), "You are dead.\nEnter: back to the shrine.");
  gs.own_stats.casting = std::tuple{std::string("fireball"), 0.5f, 2.0f};
  const catalog::SkillDef* fireball = catalog::skill_def("fireball");
  // The time shown is the full length of the cast, 2.0, not the 0.5 already elapsed. The name
  // comes from the catalog, with the raw id as the fallback for an unknown skill.
  EXPECT_EQ(hud_text(HudKind::Cast, gs), (fireball ? fireball->name : std::string("fireball")) + " (2.0 s)");
  gs.own_stats.escape_left = 41.6f;
  // The cast is still set as well, so the escape goes first. Its seconds are rounded: 41.6 reads
  // 42.
  EXPECT_EQ(hud_text(HudKind::Cast, gs), "Reading the Scroll of Escape: 42 s - do not move");
  // Without a target or own entry the names are empty; no divisor gives 0.
  GameState empty;
  for (HudKind k : {HudKind::OwnName, HudKind::TargetName, HudKind::TargetLevel, HudKind::TargetHp, HudKind::Party}) {
    EXPECT_EQ(hud_text(k, empty), "");
  }
  EXPECT_EQ(hud_text(HudKind::Xp, empty), "XP 0.0 %");
  // More experience than the level needs would be 300 %; it is capped at 100.
  empty.own_stats.xp = 900;
  empty.own_stats.xp_next = 300;
  EXPECT_EQ(hud_text(HudKind::Xp, empty), "XP 100.0 %");
}

// The return value is optional: without a target there is no colour to set at all, while the
// hero's own name falls back to PARCHMENT when the state has no entry for the hero.
TEST(HudTexts, NameColoursByKarmaAndLevelDifference) {
  GameState gs = hero();
  EXPECT_EQ(hud_text_colour(HudKind::OwnName, gs), ui::fix_text_contrast(KARMA_WHITE));
  gs.entities[OWN].state.karma = protocol::Karma::Red;
  EXPECT_EQ(hud_text_colour(HudKind::OwnName, gs), ui::fix_text_contrast(KARMA_RED));
  EXPECT_FALSE(hud_text_colour(HudKind::TargetName, gs));
  EXPECT_EQ(hud_text_colour(HudKind::OwnName, GameState{}), PARCHMENT);
  // A player target shows its karma whatever its level; a monster its level difference.
  gs.target = FOE;
  // Thirty levels above the hero, so using the level difference by mistake would give
  // MUCH_STRONGER and fail the check.
  gs.entities[FOE] = entry(FOE, ek::Player{}, "Rogue", 40);
  gs.entities[FOE].state.karma = protocol::Karma::Purple;
  EXPECT_EQ(hud_text_colour(HudKind::TargetName, gs), ui::fix_text_contrast(KARMA_PURPLE));
  gs.entities[FOE] = entry(FOE, ek::Monster{}, "Troll", 16);
  EXPECT_EQ(hud_text_colour(HudKind::TargetName, gs), ui::fix_text_contrast(MUCH_STRONGER));
  struct Case {
    int diff;
    Color colour;
  };
  // The rows sit on the edges of the bands: -6 and below, -5 to -3, -2 to 2, 3 to 5, and 6 and
  // above. Moving any limit by one breaks a row.
  const Case cases[] = {{-6, MUCH_WEAKER}, {-5, WEAKER}, {-3, WEAKER},   {-2, EVEN},         {2, EVEN},
                        {3, STRONGER},     {5, STRONGER}, {6, MUCH_STRONGER}, {40, MUCH_STRONGER}};
  for (const Case& c : cases) EXPECT_EQ(level_difference_colour(10 + c.diff, 10), c.colour) << c.diff;
}

// The same pair of numbers is put into health, mana, experience and the target, so all four bars
// are held to one rule: value / maximum, at most 100, and 0 when the maximum is 0.
TEST(HudTexts, BarsAtZeroFullOverFullAndWithoutADivisor) {
  struct Case {
    std::uint32_t hp, max_hp;
    float percent;
  };
  const Case cases[] = {{0, 80, 0.0f}, {80, 80, 100.0f}, {120, 80, 100.0f}, {5, 0, 0.0f}, {20, 80, 25.0f}};
  for (const Case& c : cases) {
    GameState gs = hero();
    gs.own_stats.hp = c.hp;
    gs.own_stats.max_hp = c.max_hp;
    gs.own_stats.mp = c.hp;
    gs.own_stats.max_mp = c.max_hp;
    gs.own_stats.xp = c.hp;
    gs.own_stats.xp_next = c.max_hp;
    for (BarKind k : {BarKind::OwnHp, BarKind::OwnMp, BarKind::Xp}) EXPECT_FLOAT_EQ(bar_percent(k, gs), c.percent);
    // The target id is set before its entry exists, as when the foe has left the table. The bar
    // must then read 0 and not look for a missing entry.
    gs.target = FOE;
    EXPECT_FLOAT_EQ(bar_percent(BarKind::TargetHp, gs), 0.0f);  // not in the table
    gs.entities[FOE] = entry(FOE, ek::Monster{}, "Wolf", 1);
    gs.entities[FOE].state.hp = c.hp;
    gs.entities[FOE].state.max_hp = c.max_hp;
    EXPECT_FLOAT_EQ(bar_percent(BarKind::TargetHp, gs), c.percent);
  }
  // The cast bar: a Scroll of Escape fills over 120 s (clamped), a cast over its length.
  GameState gs = hero();
  EXPECT_FLOAT_EQ(bar_percent(BarKind::Cast, gs), 0.0f);
  // One second of four is 25 %.
  gs.own_stats.casting = std::tuple{std::string("heal"), 1.0f, 4.0f};
  EXPECT_FLOAT_EQ(bar_percent(BarKind::Cast, gs), 25.0f);
  // A length of 0 with time elapsed gives a full bar, unlike the other bars, where a maximum of 0
  // gives an empty one.
  gs.own_stats.casting = std::tuple{std::string("heal"), 9.0f, 0.0f};
  EXPECT_FLOAT_EQ(bar_percent(BarKind::Cast, gs), 100.0f);
  // NaN fails every comparison, so a clamp alone might pass it on; the bar has to turn it into 0.
  gs.own_stats.casting = std::tuple{std::string("heal"), std::numeric_limits<float>::quiet_NaN(), 1.0f};
  EXPECT_FLOAT_EQ(bar_percent(BarKind::Cast, gs), 0.0f);
  // The fill is (120 - left) / 120, so 60 seconds left is 50 %. With 300 left the result would be
  // negative and is held at 0. The NaN cast is still set, which shows that the escape is used even
  // with 0 seconds left.
  for (auto [left, percent] : std::vector<std::pair<float, float>>{{120.0f, 0.0f}, {60.0f, 50.0f}, {0.0f, 100.0f},
                                                                  {300.0f, 0.0f}}) {
    gs.own_stats.escape_left = left;
    EXPECT_FLOAT_EQ(bar_percent(BarKind::Cast, gs), percent) << left;
  }
}

TEST(HudTexts, ChatRowsByChannelAndSystemWords) {
  struct Case {
    ChatEntry line;
    std::string text;
    Color colour;
    bool system;
  };
  // The mark before the name is the one typed to use that channel; plain speech has none. System
  // lines have no name and get their colour from their words. "You made it too far" holds both a
  // gain word and a failure word, and failure wins.
  const Case cases[] = {
      {{ChatChannel::Say, "Bo", "hi"}, "Bo: hi", HUD_TEXT, false},
      {{ChatChannel::Shout, "Bo", "hi"}, "!Bo: hi", HUD_TEXT, false},
      {{ChatChannel::Party, "Bo", "hi"}, "#Bo: hi", HUD_TEXT, false},
      {{ChatChannel::Whisper, "Bo", "hi"}, "\"Bo: hi", HUD_TEXT, false},
      {{ChatChannel::Trade, "Bo", "hi"}, "+Bo: hi", HUD_TEXT, false},
      {{ChatChannel::System, "", "You cannot do that"}, "You cannot do that", SYSTEM_FAILURE, true},
      {{ChatChannel::System, "", "You made a sword"}, "You made a sword", SYSTEM_GAIN, true},
      {{ChatChannel::System, "", "You made it too far"}, "You made it too far", SYSTEM_FAILURE, true},
      {{ChatChannel::System, "", "Welcome"}, "Welcome", SYSTEM_OTHER, true},
  };
  for (const Case& c : cases) {
    const ChatRowLook look = chat_row_look(c.line);
    EXPECT_EQ(look.text, c.text);
    EXPECT_EQ(look.colour, c.colour) << c.text;
    EXPECT_EQ(look.system, c.system);
  }
}

// Slots are counted with the attack as slot 0, so slot 1 reads bar[0]. A skill shows its cooldown
// and an item shows how many are carried.
TEST(HudTexts, SlotCountsAndCooldowns) {
  GameState gs = hero();
  HotbarSlots bar = empty_hotbar_slots();
  bar[0] = HotbarSkill{"heal"};
  bar[1] = HotbarSkill{"smite"};
  bar[2] = HotbarItem{"healing_potion"};
  bar[3] = HotbarItem{"mana_potion"};
  gs.own_stats.cooldowns = {{"heal", 2.6f}};
  gs.inventory_items = {protocol::ItemView{1, "healing_potion", 3}, protocol::ItemView{2, "healing_potion", 4}};
  // A cooldown of 2.6 reads "3s", and a skill without one shows nothing. The two stacks of healing
  // potions add up to 3 + 4 = 7. An item that has run out still shows "x0", so it can be told from
  // an empty slot, which shows nothing.
  const std::vector<std::pair<std::size_t, std::string>> cases{
      {0, ""}, {1, "3s"}, {2, ""}, {3, "x7"}, {4, "x0"}, {5, ""}, {12, ""}};
  for (const auto& [slot, text] : cases) EXPECT_EQ(slot_count_text(slot, gs, bar), text) << slot;
}

TEST(UnitFrames, StatusLineAndLevelTexts) {
  struct Load {
    std::uint32_t load, capacity;
    std::string word;
  };
  // The pairs sit on the limits: 66 % is still free, 67 to 80 is slowed, 81 is badly slowed and
  // 100 is overloaded. A capacity of 0 says nothing whatever the load, since there is no share to
  // work out.
  const Load loads[] = {{80, 100, "Slowed"},         {66, 100, ""},           {67, 100, "Slowed"},
                        {81, 100, "Badly slowed"},  {100, 100, "Overloaded"}, {500, 0, ""}};
  for (const Load& l : loads) {
    GameState gs = hero();
    gs.own_stats.load = l.load;
    gs.own_stats.capacity = l.capacity;
    EXPECT_EQ(status_line_parts(gs), l.word) << l.load << "/" << l.capacity;
  }
  const auto items = catalog::all_items();
  GameState gs = hero();
  // The last number is durability in tenths of a percent: 150 is 15 %. Only the worst piece is
  // named, here the broken one at 0, and "+1" counts the other low piece; 900 is too high to
  // count. An id missing from the catalog is printed as it is.
  gs.inventory_worn = {{protocol::Slot{}, protocol::ItemView{1, items[0].id, 1, {}, 0, 150}},
                       {protocol::Slot{}, protocol::ItemView{2, "unknown_thing", 1, {}, 0, 0}},
                       {protocol::Slot{}, protocol::ItemView{3, items[0].id, 1, {}, 0, 900}}};
  gs.own_stats.stamina = 42.4f;
  gs.own_stats.arrival_weakness = 0.25f;
  gs.own_stats.active_effects = {protocol::EffectView{"Haste", 12.2f}};
  gs.own_stats.karma = 3;
  gs.own_stats.pk_count = 1;
  // The parts come in a fixed order, and those with nothing to say are left out together with
  // their separator. Fractions are rounded: 42.4 to 42 and 12.2 to 12.
  EXPECT_EQ(status_line_parts(gs),
            "unknown_thing broken +1  \u00B7  Stamina 42 %  \u00B7  Arrival weakness 25%  \u00B7  Haste 12s  \u00B7  "
            "PK 1 (karma 3)");
  gs = hero();
  gs.inventory_worn = {{protocol::Slot{}, protocol::ItemView{1, items[0].id, 1, {}, 0, 150}}};
  // With a single low piece there is no count after it.
  EXPECT_EQ(status_line_parts(gs), items[0].name + " 15% durability");

  // Only monsters show the difference to the hero's level, always with a sign, so an equal level
  // reads "+0". People show the bare level, and a bag shows nothing.
  EXPECT_EQ(level_text(ek::Monster{}, 12, 10), "Lv 12 (+2)");
  EXPECT_EQ(level_text(ek::Monster{}, 9, 10), "Lv 9 (-1)");
  EXPECT_EQ(level_text(ek::Monster{}, 10, 10), "Lv 10 (+0)");
  EXPECT_EQ(level_text(ek::Npc{}, 30, 10), "Lv 30");
  EXPECT_EQ(level_text(ek::Player{}, 3, 10), "Lv 3");
  EXPECT_EQ(level_text(ek::Bag{}, 3, 10), "");
}

// Widths as if every character were 6 px wide (the ellipsis too).
CandidateWidths widths_of(const std::vector<std::string>& candidates) {
  CandidateWidths w;
  // Characters are counted and not bytes, so the ellipsis, three bytes in UTF-8, is as wide as a
  // letter.
  for (const std::string& c : candidates) w.emplace(c, 6.0f * static_cast<float>(char_count(c)));
  return w;
}

TEST(HotbarNames, FittedIntoTwoLinesOfMeasuredCandidates) {
  struct Case {
    std::string name;
    std::string fitted;
  };
  // At 6 px a character, "Fire" with its ellipsis is 30 px and fits, while "Fireb" with one is 36
  // px and does not. The room is therefore at least 30 and less than 36 px, which explains every
  // row.
  const Case cases[] = {
      {"Heal", "Heal"},                                   // 24 px: fits
      {"Ice Bolt", "Ice\nBolt"},                           // together 48 px: two lines
      {"Fireball", "Fire\u2026"},                          // 48 px alone: the longest prefix that fits
      {"Holy Word Ward", "Holy\nWord\u2026"},              // three lines: two words, the last gets "…"
      {"Mmmmmmmmmmmmmmm Nnnnnnnnn", "Mmmm\u2026\nNnnn\u2026"},
      {"   ", ""},                                          // only spaces: nothing, never a panic
      {"", ""},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> candidates = name_candidates(c.name);
    // Fitting looks only at widths measured beforehand, so the candidates must include every
    // string that fit_name() may ask for.
    EXPECT_TRUE(std::is_sorted(candidates.begin(), candidates.end()));
    EXPECT_EQ(fit_name(c.name, widths_of(candidates)), c.fitted) << c.name;
  }
  // A word that fits nowhere keeps at least its first character.
  EXPECT_EQ(fit_word("Wolf", CandidateWidths{}), "W\u2026");
  // A string without a width counts as too wide, even a single letter that would need no
  // shortening.
  EXPECT_EQ(fit_word("W", CandidateWidths{}), "W\u2026");
  // Each word appears whole and as every prefix with an ellipsis, the full word included. The name
  // as a whole appears plain and with an ellipsis, but is not cut in its second word, since words
  // are shortened one at a time.
  std::vector<std::string> pieces{"B\u2026", "Bo\u2026", "Bol\u2026", "Bolt", "Bolt\u2026", "I\u2026", "Ic\u2026",
                                      "Ice", "Ice Bolt", "Ice Bolt\u2026", "Ice\u2026"};
  // Sorted here because the function returns its candidates in byte order, where the ellipsis
  // comes after all ASCII characters. The equality check also rules out duplicates.
  std::sort(pieces.begin(), pieces.end());
  EXPECT_EQ(name_candidates("Ice Bolt"), pieces);
}

}  // namespace
}  // namespace tw::client::hud
