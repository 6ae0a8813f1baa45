/*
 * Tests the hotbar kept for each character, in memory and in hotbar.txt. A store is loaded from a
 * folder, changed through the set, clear and reset calls, and looked at in three ways: the bar
 * shown for a given skill list, the stored bars, and the saved text. The shown bar is worked out
 * from the stored slots, the skills already placed and the skills the character has now, so it can
 * differ from what is stored. Changes are saved at once; reading writes nothing.
 */
#include <gtest/gtest.h>

#include "test_support.hpp"
#include "tw/client/core/hotbar_store.hpp"

namespace tw::client {
namespace {

using test::read_all;
using test::TempDir;
using test::write_all;

using Skills = std::vector<std::string>;

// Slots not named in the list stay empty, so comparing with the result also proves that nothing
// else is on the bar. The indexes must lie within the bar, 0 to 10.
HotbarSlots slots_of(std::initializer_list<std::pair<std::size_t, HotbarEntry>> set) {
  HotbarSlots s = empty_hotbar_slots();
  for (const auto& [i, e] : set) s[i] = e;
  return s;
}

TEST(HotbarStore, ANewCharacterGetsItsSkillsInOrderAndNothingIsWritten) {
  TempDir dir;
  auto store = load_hotbar(dir.path());
  const Skills skills{"power_strike", "shield_bash", "second_wind"};
  EXPECT_EQ(
      character_hotbar_entry(store, "Hero", skills),
      slots_of({{0, HotbarSkill{"power_strike"}}, {1, HotbarSkill{"shield_bash"}}, {2, HotbarSkill{"second_wind"}}}));
  EXPECT_FALSE(std::filesystem::exists(dir / "hotbar.txt"));
  Skills many;
  // Thirteen skills for eleven slots: "s10" takes the last one, and "s11" and "s12" find no place.
  for (int i = 0; i < 13; ++i) many.push_back("s" + std::to_string(i));
  auto full = default_hotbar(many);
  EXPECT_EQ(full[10], HotbarEntry(HotbarSkill{"s10"}));
}

TEST(HotbarStore, ARemovedSkillStaysOffAndANewSkillFillsTheLowestGap) {
  TempDir dir;
  auto store = load_hotbar(dir.path());
  const Skills level1{"power_strike", "shield_bash", "second_wind"};
  clear_hotbar_slot(store, "Hero", level1, 1);
  // The "placed" line still names shield_bash although its slot is gone. That record tells a skill
  // the player took off from one that is new.
  EXPECT_EQ(read_all(dir / "hotbar.txt"),
            "hero\tplaced\tpower_strike,shield_bash,second_wind\n"
            "hero\tslot\t0\tskill\tpower_strike\n"
            "hero\tslot\t2\tskill\tsecond_wind\n");
  const Skills level2{"power_strike", "shield_bash", "second_wind", "iron_guard"};
  // iron_guard is not among the placed skills, so it goes into the lowest empty slot, 1.
  // shield_bash is, so it does not come back.
  EXPECT_EQ(
      character_hotbar_entry(store, "Hero", level2),
      slots_of({{0, HotbarSkill{"power_strike"}}, {1, HotbarSkill{"iron_guard"}}, {2, HotbarSkill{"second_wind"}}}));
  // Reading the bar never writes.
  EXPECT_EQ(read_all(dir / "hotbar.txt").find("iron_guard"), std::string::npos);
}

TEST(HotbarStore, PuttingAnEntryThatIsAlreadyOnTheBarSwapsTheTwoSlots) {
  TempDir dir;
  auto store = load_hotbar(dir.path());
  const Skills skills{"firebolt", "frost_bind"};
  set_hotbar_slot(store, "Mage", skills, 5, HotbarItem{"mana_potion"});
  // The potion is already in slot 5 and firebolt is in slot 0 by default. The two change places,
  // so firebolt is not lost and the potion does not appear twice.
  set_hotbar_slot(store, "Mage", skills, 0, HotbarItem{"mana_potion"});
  EXPECT_EQ(character_hotbar_entry(store, "Mage", skills),
            slots_of({{0, HotbarItem{"mana_potion"}}, {1, HotbarSkill{"frost_bind"}}, {5, HotbarSkill{"firebolt"}}}));
  // Onto its own slot: nothing changes.
  set_hotbar_slot(store, "Mage", skills, 1, HotbarSkill{"frost_bind"});
  EXPECT_EQ(character_hotbar_entry(store, "Mage", skills)[1], HotbarEntry(HotbarSkill{"frost_bind"}));
  // An index past the bar does nothing.
  const std::string before = read_all(dir / "hotbar.txt");
  // The last slot is 10, so 11 is the first index out of range. The same file text before and
  // after shows that the call was ignored.
  set_hotbar_slot(store, "Mage", skills, 11, HotbarItem{"healing_potion"});
  clear_hotbar_slot(store, "Mage", skills, 11);
  EXPECT_EQ(read_all(dir / "hotbar.txt"), before);
}

TEST(HotbarStore, ASkillAboveTheHerosLevelShowsEmptyAndComesBack) {
  TempDir dir;
  auto store = load_hotbar(dir.path());
  const Skills high{"smite", "heal", "holy_bind"};
  set_character_hotbar(store, "Priest", high,
                       slots_of({{4, HotbarSkill{"holy_bind"}}, {0, HotbarSkill{"smite"}}, {1, HotbarSkill{"heal"}}}));
  const Skills low{"smite", "heal"};
  // The skill is hidden in the shown bar and kept in the stored one, as the last check in this
  // test confirms. Clearing the stored slot here would lose the player's layout.
  EXPECT_EQ(character_hotbar_entry(store, "Priest", low)[4], HotbarEntry(HotbarEmpty{}));
  EXPECT_EQ(character_hotbar_entry(store, "Priest", high)[4], HotbarEntry(HotbarSkill{"holy_bind"}));
  EXPECT_EQ(store.bars.at("priest").slots[4], HotbarEntry(HotbarSkill{"holy_bind"}));
}

TEST(HotbarStore, NamesThatDifferInCaseAndSpacesShareOneBar) {
  TempDir dir;
  auto store = load_hotbar(dir.path());
  set_hotbar_slot(store, "HERO", {}, 3, HotbarItem{"healing_potion"});
  // Both spellings lead to the key "hero": spaces around the name are cut and its letters made
  // lower case.
  EXPECT_EQ(character_hotbar_entry(store, "  hero ", {})[3], HotbarEntry(HotbarItem{"healing_potion"}));
  reset_character_hotbar(store, "Hero");
  EXPECT_TRUE(store.bars.empty());
  // Resetting the last bar leaves an empty file behind; it is not deleted.
  EXPECT_EQ(read_all(dir / "hotbar.txt"), "");
}

TEST(HotbarStore, LoadingAcceptsOnlyWellFormedLines) {
  TempDir dir;
  write_all(dir / "hotbar.txt",
            "Hero\tslot\t11\titem\thealing_potion\n"    // slot past the bar
            "Hero\tslot\t+3\titem\thealing_potion\r\n"  // "+3" reads as 3
            "Hero\tslot\t4\titem\tworn_sword\n"         // not one of the three potions
            "Hero\tslot\t5\tskill\tno_such_skill\n"     // unknown to the catalog
            "Hero\tslot\t6\tskill\tfirebolt\textra\n"   // six fields
            "Hero\tslot\t+\tskill\tfirebolt\n"          // a lone sign
            "Hero\tslot\t07\tskill\tfirebolt\n"
            "Hero\tslot\t8\tskill\tsmite\n"
            "Hero\tslot\t8\tskill\theal\n"  // a later line wins
            "Hero\tplaced\t,firebolt,,smite,\n"
            "Other\tplaced\t\n"
            "Third\tslot\t99999999999999999999\titem\tmana_potion\n"
            "junk\n");
  auto store = load_hotbar(dir.path());
  // "Third" gets no bar, because its one line has a slot number too large to read. "Other" gets
  // one from a "placed" line with an empty list.
  ASSERT_EQ(store.bars.size(), 2u);
  const auto& hero = store.bars.at("hero");
  // "07" reads as 7, and slot 8 holds heal because it comes after smite in the file. The lines
  // with a bad slot, item, skill or field count are skipped without stopping the load.
  EXPECT_EQ(hero.slots,
            slots_of({{3, HotbarItem{"healing_potion"}}, {7, HotbarSkill{"firebolt"}}, {8, HotbarSkill{"heal"}}}));
  // Empty parts between commas are dropped, so ",firebolt,,smite," gives two names.
  EXPECT_EQ(hero.placed, (std::vector<std::string>{"firebolt", "smite"}));
  EXPECT_TRUE(store.bars.at("other").placed.empty());
  EXPECT_EQ(store.bars.at("other").slots, empty_hotbar_slots());
}

TEST(HotbarStore, SavedFileReadsBackTheSame) {
  TempDir dir;
  // This folder does not exist yet: loading gives an empty store, and the first save creates the
  // folder with its parent.
  auto store = load_hotbar(dir / "new/config");
  set_character_hotbar(store, "Zed", {"rend"},
                       slots_of({{0, HotbarSkill{"rend"}}, {10, HotbarItem{"greater_healing_potion"}}}));
  // A bar with nothing on it still gets its "placed" line, so the character is known after a
  // reload. Amy is set last but comes first in the file, which is sorted by name.
  set_character_hotbar(store, "Amy", {}, empty_hotbar_slots());
  const std::string text = read_all(dir / "new/config/hotbar.txt");
  EXPECT_EQ(text,
            "amy\tplaced\t\n"
            "zed\tplaced\trend\n"
            "zed\tslot\t0\tskill\trend\n"
            "zed\tslot\t10\titem\tgreater_healing_potion\n");
  auto again = load_hotbar(dir / "new/config");
  EXPECT_EQ(hotbar_file_text(again), text);
}

TEST(HotbarStore, WithoutAConfigurationFolderNothingIsWritten) {
  auto store = load_hotbar(std::nullopt);
  EXPECT_FALSE(store.path);
  // With no path to save to, the change lives in the store alone, and the next line finds it
  // there.
  set_hotbar_slot(store, "Hero", {"rend"}, 2, HotbarItem{"mana_potion"});
  EXPECT_EQ(character_hotbar_entry(store, "hero", {"rend"})[2], HotbarEntry(HotbarItem{"mana_potion"}));
}

}  // namespace
}  // namespace tw::client
