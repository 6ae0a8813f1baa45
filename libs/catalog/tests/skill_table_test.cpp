/*
 * Checks the skill catalog against a second, spelled-out copy of its data, then the queries built
 * on it. The table test compares both sides row by row, in order, with numbers written as text for
 * the float check. Further tests cover which skills a class has up to a level, the exact lookup by
 * id, and properties that hold across the whole table, such as there being just one skill that
 * raises the dead. The tests only read the catalog, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "float_text.hpp"
#include "tw/catalog/skill.hpp"

namespace tw::catalog {
namespace {

// The lasting effect of a skill. Kinds that are simply on or off, such as Stun or Root, carry the
// magnitude 0.0; for the others it is a fraction, so a Slow of 0.4 is the 40 % in hamstring's
// description.
struct ExpectedEffect {
  EffectKind kind;
  std::string_view seconds;
  std::string_view magnitude;
};

// One expected row, filled by position. Several neighbouring fields share a type, so two swapped
// values still compile and show up only as a failing comparison.
struct ExpectedSkill {
  std::string_view id;
  std::string_view name;
  Class cls;
  std::uint8_t level;
  SkillTarget target;
  std::uint32_t mp;
  // A skill on oneself still has the range 3.0; its reach, if it has one, is in area, as with
  // whirlwind's 5.0.
  std::string_view range, cast, cooldown, damage;
  bool magic;
  // The two pct fields are fractions, not percentages: second_wind's 0.3 is the 30 % in its text.
  std::string_view heal, heal_pct, restore_mp_pct, area;
  // Empty for skills without a lasting effect, which is different from an effect with zero
  // magnitude.
  std::optional<ExpectedEffect> effect;
  bool resurrect;
  std::string_view description;
};

// Built once and kept until the program ends, so the reference stays valid. Rows are grouped by
// class and rise by level within a class, in the same order as the catalog.
const std::vector<ExpectedSkill>& expected_skills() {
  static const std::vector<ExpectedSkill> rows{
      {"power_strike", "Power Strike", Class::Knight, 1, SkillTarget::Enemy, 6, "3.0", "0.4", "6.0", "1.6", false,
       "0.0", "0.0", "0.0", "0.0", std::nullopt, false, "A heavy blow."},
      {"shield_bash", "Shield Bash", Class::Knight, 4, SkillTarget::Enemy, 12, "3.0", "0.4", "18.0", "0.6", false,
       "0.0", "0.0", "0.0", "0.0", ExpectedEffect{EffectKind::Stun, "2.5", "0.0"}, false,
       "Stuns the target for 2.5 s. Breaks an escape cast."},
      {"second_wind", "Second Wind", Class::Knight, 7, SkillTarget::Myself, 15, "3.0", "0.0", "40.0", "0.0", false,
       "0.0", "0.3", "0.0", "0.0", std::nullopt, false, "Heal 30 % of your health."},
      {"iron_guard", "Iron Guard", Class::Knight, 11, SkillTarget::Myself, 15, "3.0", "0.0", "45.0", "0.0", false,
       "0.0", "0.0", "0.0", "0.0", ExpectedEffect{EffectKind::Guard, "15.0", "0.4"}, false, "+40 % defence for 15 s."},
      {"provoke", "Provoke", Class::Knight, 15, SkillTarget::Myself, 15, "3.0", "0.3", "20.0", "0.0", false, "0.0",
       "0.0", "0.0", "8.0", ExpectedEffect{EffectKind::Taunt, "6.0", "0.0"}, false,
       "Monsters around you attack you for 6 s."},
      {"heavy_strike", "Heavy Strike", Class::Warrior, 1, SkillTarget::Enemy, 8, "3.0", "0.8", "8.0", "2.0", false,
       "0.0", "0.0", "0.0", "0.0", std::nullopt, false, "A slow, crushing strike."},
      {"rend", "Rend", Class::Warrior, 3, SkillTarget::Enemy, 10, "3.0", "0.3", "12.0", "0.5", false, "0.0", "0.0",
       "0.0", "0.0", ExpectedEffect{EffectKind::Bleed, "10.0", "0.25"}, false, "The target bleeds for 10 s."},
      {"hamstring", "Hamstring", Class::Warrior, 6, SkillTarget::Enemy, 8, "3.0", "0.3", "15.0", "0.4", false, "0.0",
       "0.0", "0.0", "0.0", ExpectedEffect{EffectKind::Slow, "8.0", "0.4"}, false, "Slows the target by 40 % for 8 s."},
      {"frenzy", "Frenzy", Class::Warrior, 10, SkillTarget::Myself, 15, "3.0", "0.0", "50.0", "0.0", false, "0.0",
       "0.0", "0.0", "0.0", ExpectedEffect{EffectKind::Haste, "12.0", "0.35"}, false, "+35 % attack speed for 12 s."},
      {"whirlwind", "Whirlwind", Class::Warrior, 14, SkillTarget::Myself, 20, "3.0", "0.6", "12.0", "1.1", false, "0.0",
       "0.0", "0.0", "5.0", std::nullopt, false, "Hits every enemy within 5 m."},
      {"firebolt", "Firebolt", Class::Wizard, 1, SkillTarget::Enemy, 8, "24.0", "1.6", "1.5", "1.4", true, "0.0", "0.0",
       "0.0", "0.0", std::nullopt, false, "A bolt of fire."},
      {"frost_bind", "Frost Bind", Class::Wizard, 4, SkillTarget::Enemy, 12, "24.0", "1.0", "10.0", "0.5", true, "0.0",
       "0.0", "0.0", "0.0", ExpectedEffect{EffectKind::Slow, "6.0", "0.5"}, false, "Slows the target by 50 % for 6 s."},
      {"mana_surge", "Mana Surge", Class::Wizard, 6, SkillTarget::Myself, 0, "3.0", "2.0", "60.0", "0.0", false, "0.0",
       "0.0", "0.4", "0.0", std::nullopt, false, "Restore 40 % of your mana."},
      {"sleep", "Sleep", Class::Wizard, 8, SkillTarget::Enemy, 18, "22.0", "1.4", "25.0", "0.0", false, "0.0", "0.0",
       "0.0", "0.0", ExpectedEffect{EffectKind::Sleep, "8.0", "0.0"}, false,
       "The target sleeps for 8 s or until hurt. Breaks an escape cast."},
      {"fireball", "Fireball", Class::Wizard, 12, SkillTarget::Enemy, 30, "24.0", "2.2", "10.0", "1.2", true, "0.0",
       "0.0", "0.0", "6.0", std::nullopt, false, "Burns everything within 6 m of the target."},
      {"smite", "Smite", Class::Cleric, 1, SkillTarget::Enemy, 7, "22.0", "1.6", "2.0", "1.0", true, "0.0", "0.0",
       "0.0", "0.0", std::nullopt, false, "Holy light hurts the target."},
      {"heal", "Heal", Class::Cleric, 1, SkillTarget::Friend, 12, "24.0", "2.0", "2.0", "0.0", true, "1.6", "0.0",
       "0.0", "0.0", std::nullopt, false, "Heals a friend or yourself."},
      {"holy_bind", "Holy Bind", Class::Cleric, 5, SkillTarget::Enemy, 12, "22.0", "1.2", "18.0", "0.0", false, "0.0",
       "0.0", "0.0", "0.0", ExpectedEffect{EffectKind::Root, "5.0", "0.0"}, false, "Roots the target for 5 s."},
      {"blessing", "Blessing", Class::Cleric, 8, SkillTarget::Friend, 15, "24.0", "1.0", "10.0", "0.0", false, "0.0",
       "0.0", "0.0", "0.0", ExpectedEffect{EffectKind::Guard, "60.0", "0.25"}, false, "+25 % defence for 60 s."},
      {"resurrect", "Resurrect", Class::Cleric, 10, SkillTarget::Corpse, 40, "10.0", "5.0", "30.0", "0.0", false, "0.0",
       "0.0", "0.0", "0.0", std::nullopt, true, "Raise a fallen player where they lie."},
      {"group_heal", "Group Heal", Class::Cleric, 14, SkillTarget::Myself, 35, "3.0", "2.5", "12.0", "0.0", true, "1.0",
       "0.0", "0.0", "15.0", std::nullopt, false, "Heals you and your party within 15 m."},
  };
  return rows;
}

// Matches rows by index, so a skill moved within the catalog fails here even when its values are
// unchanged.
TEST(SkillTable, EveryRecordMatchesTheTableFieldByField) {
  const auto skills = all_skills();
  const auto& expected = expected_skills();
  // Fatal, so that the loop below cannot index past the end of a shorter catalog; a new skill
  // changes both counts.
  ASSERT_EQ(skills.size(), 21u);
  ASSERT_EQ(expected.size(), 21u);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const SkillDef& a = skills[i];
    const ExpectedSkill& e = expected[i];
    SCOPED_TRACE(testing::Message() << "row " << i + 1 << " " << e.id);
    EXPECT_EQ(a.id, e.id);
    EXPECT_EQ(a.name, e.name);
    EXPECT_EQ(a.class_, e.cls);
    EXPECT_EQ(a.level, e.level);
    EXPECT_EQ(a.target, e.target);
    EXPECT_EQ(a.mp, e.mp);
    EXPECT_FLOAT_TEXT(a.range, e.range);
    EXPECT_FLOAT_TEXT(a.cast, e.cast);
    EXPECT_FLOAT_TEXT(a.cooldown, e.cooldown);
    EXPECT_FLOAT_TEXT(a.damage, e.damage);
    EXPECT_EQ(a.magic, e.magic);
    EXPECT_FLOAT_TEXT(a.heal, e.heal);
    EXPECT_FLOAT_TEXT(a.heal_pct, e.heal_pct);
    EXPECT_FLOAT_TEXT(a.restore_mp_pct, e.restore_mp_pct);
    EXPECT_FLOAT_TEXT(a.area, e.area);
    // Fatal, because the block below reads both optionals: once presence is known to agree,
    // testing the expected side alone is enough.
    ASSERT_EQ(a.effect.has_value(), e.effect.has_value());
    if (e.effect) {
      EXPECT_EQ(a.effect->kind, e.effect->kind);
      EXPECT_FLOAT_TEXT(a.effect->seconds, e.effect->seconds);
      EXPECT_FLOAT_TEXT(a.effect->magnitude, e.effect->magnitude);
    }
    EXPECT_EQ(a.resurrect, e.resurrect);
    EXPECT_EQ(a.description, e.description);
  }
}

// Turns the pointers into ids, keeping their order, so that a failed comparison prints names
// instead of addresses. The pointers must not be null.
std::vector<std::string> ids_of(const std::vector<const SkillDef*>& skills) {
  std::vector<std::string> ids;
  for (const SkillDef* s : skills) ids.push_back(s->id);
  return ids;
}

// Checks that the level is an inclusive limit and that the skills come back in table order.
TEST(SkillTable, SkillsForClassUpToLevel) {
  using Ids = std::vector<std::string>;
  struct Case {
    Class cls;
    std::uint8_t level;
    Ids ids;
  };
  // Level 0 gives nothing, as the lowest skill level is 1. The pairs around a threshold show the
  // limit is inclusive: Knight gains shield_bash at 4 but not at 3, Cleric gains group_heal at 14
  // but not at 13. Level 255 is the largest the type holds and yields the whole class.
  const std::vector<Case> cases{
      {Class::Knight, 0, {}},
      {Class::Cleric, 0, {}},
      {Class::Warrior, 0, {}},
      {Class::Wizard, 0, {}},
      {Class::Knight, 1, {"power_strike"}},
      {Class::Warrior, 1, {"heavy_strike"}},
      {Class::Wizard, 1, {"firebolt"}},
      {Class::Cleric, 1, {"smite", "heal"}},
      {Class::Knight, 3, {"power_strike"}},
      {Class::Knight, 4, {"power_strike", "shield_bash"}},
      {Class::Wizard, 255, {"firebolt", "frost_bind", "mana_surge", "sleep", "fireball"}},
      {Class::Cleric, 13, {"smite", "heal", "holy_bind", "blessing", "resurrect"}},
      {Class::Cleric, 14, {"smite", "heal", "holy_bind", "blessing", "resurrect", "group_heal"}},
      {Class::Cleric, 255, {"smite", "heal", "holy_bind", "blessing", "resurrect", "group_heal"}},
      {Class::Knight, 255, {"power_strike", "shield_bash", "second_wind", "iron_guard", "provoke"}},
  };
  for (const Case& c : cases) {
    // The level is widened to int because a std::uint8_t would be streamed as a character.
    SCOPED_TRACE(testing::Message() << name(c.cls) << " level " << int{c.level});
    EXPECT_EQ(ids_of(skills_for_class(c.cls, c.level)), c.ids);
  }
  // The references point into the published table.
  EXPECT_EQ(skills_for_class(Class::Knight, 1).at(0), &all_skills()[0]);
}

// Besides wrong case and a trailing blank, the misses include "fire", which begins both firebolt
// and fireball, so a prefix match would be caught.
TEST(SkillTable, LookupIsExactAndCaseSensitive) {
  struct Case {
    std::string_view id;
    bool found;
  };
  for (const Case& c : std::vector<Case>{
           {"heal", true}, {"group_heal", true}, {"Heal", false}, {"heal ", false}, {"fire", false}, {"", false}}) {
    SCOPED_TRACE(c.id);
    const SkillDef* s = skill_def(c.id);
    // Compares presence with the expectation in one fatal check, which serves hits and misses
    // alike.
    ASSERT_EQ(s != nullptr, c.found);
    if (s != nullptr) {
      EXPECT_EQ(s->id, c.id);
    }
  }
}

// Checks rules that span the table and that a row-by-row comparison does not spell out.
TEST(SkillTable, SingularSkills) {
  // Counts over the whole table; each is expected to end at exactly 1.
  int restore = 0, resurrect = 0, corpse = 0;
  for (const SkillDef& s : all_skills()) {
    restore += s.restore_mp_pct != 0.0f ? 1 : 0;
    resurrect += s.resurrect ? 1 : 0;
    corpse += s.target == SkillTarget::Corpse ? 1 : 0;
    // Skills on oneself all carry the same filler range, so a different value here points to a
    // slip in the catalog.
    if (s.target == SkillTarget::Myself) {
      EXPECT_EQ(s.range, 3.0f) << s.id;
    }
    // These four kinds have no strength to scale, only a duration, so their magnitude must be
    // exactly zero.
    if (s.effect && (s.effect->kind == EffectKind::Stun || s.effect->kind == EffectKind::Root ||
                     s.effect->kind == EffectKind::Sleep || s.effect->kind == EffectKind::Taunt)) {
      EXPECT_EQ(s.effect->magnitude, 0.0f) << s.id;
    }
  }
  EXPECT_EQ(restore, 1);
  EXPECT_EQ(resurrect, 1);
  EXPECT_EQ(corpse, 1);
  // The skill that restores mana must itself be free, or a caster who has run out could not use
  // it.
  EXPECT_EQ(skill_def("mana_surge")->mp, 0u);
  EXPECT_TRUE(skill_def("resurrect")->resurrect);
}

}  // namespace
}  // namespace tw::catalog
