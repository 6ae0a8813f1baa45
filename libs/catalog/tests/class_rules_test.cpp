/*
 * Checks the catalog's number rules against fixed results: sell price, health and mana, lunge
 * offset and stamina. Each test walks its own list of cases and shares no state with the others.
 * Whole numbers are compared directly, while floats go through EXPECT_FLOAT_TEXT, which wants the
 * same bits and the same written text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

#include "float_text.hpp"
#include "tw/catalog/rules.hpp"

namespace tw::catalog {
namespace {

// The cases fit a fifth of the price, rounded down, but at least 1: 9 pays 1, 24 pays 4 and a
// price of 0 still pays 1.
TEST(ClassRules, SellPrice) {
  struct Case {
    std::uint32_t price, pays;
  };
  const std::vector<Case> cases{
      {0, 1}, {1, 1}, {4, 1}, {9, 1}, {10, 2}, {24, 4}, {25, 5}, {2400, 480}, {4294967295u, 858993459}};
  for (const Case& c : cases) {
    ItemDef item = make_item("x", "X", item_kind::Material{}, std::nullopt, 1, c.price);
    EXPECT_EQ(sell_price(item), c.pays) << c.price;
  }
  EXPECT_EQ(sell_price(*item_def("steel_sword")), 480u);
}

TEST(ClassRules, MaxHitPointsAndManaByOriginClassLevel) {
  struct Case {
    Race race;
    Class cls;
    std::uint8_t level;
    std::uint32_t hp, mp;
  };
  // Values computed step by step in f32; Orc Wizard mana at 20 is exactly
  // 332.5 in f32 and rounds to 333 (f64 would give 332).
  const std::vector<Case> cases{
      {Race::Human, Class::Knight, 0, 110, 46},       {Race::Orc, Class::Knight, 0, 123, 44},
      {Race::Human, Class::Cleric, 0, 80, 92},        {Race::Orc, Class::Cleric, 0, 90, 87},
      {Race::Human, Class::Warrior, 0, 95, 40},       {Race::Orc, Class::Warrior, 0, 106, 38},
      {Race::Human, Class::Wizard, 0, 70, 103},       {Race::Orc, Class::Wizard, 0, 78, 98},
      {Race::Human, Class::Knight, 1, 110, 46},       {Race::Orc, Class::Knight, 1, 123, 44},
      {Race::Human, Class::Cleric, 1, 80, 92},        {Race::Orc, Class::Cleric, 1, 90, 87},
      {Race::Human, Class::Warrior, 1, 95, 40},       {Race::Orc, Class::Warrior, 1, 106, 38},
      {Race::Human, Class::Wizard, 1, 70, 103},       {Race::Orc, Class::Wizard, 1, 78, 98},
      {Race::Human, Class::Knight, 20, 566, 160},     {Race::Orc, Class::Knight, 20, 634, 152},
      {Race::Human, Class::Cleric, 20, 384, 320},     {Race::Orc, Class::Cleric, 20, 430, 304},
      {Race::Human, Class::Warrior, 20, 494, 135},    {Race::Orc, Class::Warrior, 20, 553, 128},
      {Race::Human, Class::Wizard, 20, 336, 350},     {Race::Orc, Class::Wizard, 20, 376, 333},
      {Race::Human, Class::Knight, 255, 6206, 1570},  {Race::Orc, Class::Knight, 255, 6951, 1492},
      {Race::Human, Class::Cleric, 255, 4144, 3140},  {Race::Orc, Class::Cleric, 255, 4641, 2983},
      {Race::Human, Class::Warrior, 255, 5429, 1310}, {Race::Orc, Class::Warrior, 255, 6080, 1245},
      {Race::Human, Class::Wizard, 255, 3626, 3405},  {Race::Orc, Class::Wizard, 255, 4061, 3235},
  };
  for (const Case& c : cases) {
    // The level is a std::uint8_t and would print as a character without the int.
    SCOPED_TRACE(testing::Message() << name(c.race) << " " << name(c.cls) << " level " << int{c.level});
    EXPECT_EQ(class_max_hp(c.race, c.cls, c.level), c.hp);
    EXPECT_EQ(class_max_mp(c.race, c.cls, c.level), c.mp);
  }
}

// The cases follow 4 * u * (1 - u) with u = t / 0.6: at 0.15, u is 0.25 and the offset 0.75. From
// 0.6 it holds -0.06 up to, but not including, 0.72. Negative, infinite and NaN times give 0.
TEST(ClassRules, LungeOffset) {
  struct Case {
    float t;
    std::string_view offset;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<Case> cases{
      {0.0f, "0.0"},
      {0.15f, "0.75"},
      {0.3f, "1.0"},
      {0.6f, "-0.06"},
      {0.65f, "-0.06"},
      {std::nextafter(0.72f, 0.0f), "-0.06"},
      {0.72f, "0.0"},
      {5.0f, "0.0"},
      {inf, "0.0"},
      {-0.01f, "0.0"},
      {-inf, "0.0"},
      {nan, "0.0"},
      {std::nextafter(0.6f, 0.0f), "4.768371e-7"},
  };
  for (const Case& c : cases) EXPECT_FLOAT_TEXT(lunge_offset(c.t), c.offset) << "t=" << c.t;
  // -0.0 compares equal to 0, so it takes the lunge branch: (1 - u) * (4 * u)
  // with u = -0.0 is -0.0.
  EXPECT_FLOAT_TEXT(lunge_offset(-0.0f), "-0.0");
}

TEST(ClassRules, StaminaStep) {
  struct Case {
    // Time already rested when the step begins. From 1.5, a step of 1 s has 0.5 s beyond the 2 s
    // wait, which adds 0.5 * 100 / 45 = 1.11.
    float stamina, rest;
    bool sprinting;
    float dt;
    std::string_view result;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<Case> cases{
      // Resting: nothing during the first 2 s, then 100/45 per second.
      {50.0f, 0.0f, false, 1.0f, "50.0"},
      {50.0f, 1.5f, false, 1.0f, "51.11111"},  // the f32 nearest 51.111111
      {50.0f, 3.0f, false, 1.0f, "52.22222"},  // the f32 nearest 52.222221
      {99.5f, 3.0f, false, 1.0f, "100.0"},
      {0.0f, 2.0f, false, 45.0f, "100.0"},
      {50.0f, 3.0f, false, 0.0f, "50.0"},
      // Sprinting drains 20 per second and never goes below 0.
      {10.0f, 0.0f, true, 1.0f, "0.0"},
      {10.0f, 0.0f, true, 0.25f, "5.0"},
      {10.0f, 0.0f, true, -1.0f, "30.0"},
      {10.0f, 0.0f, true, nan, "0.0"},
      // A resting step with a negative or NaN dt is a step of no time.
      {50.0f, 3.0f, false, -1.0f, "50.0"},
      {50.0f, 30.0f, false, -100.0f, "50.0"},
      {50.0f, 3.0f, false, nan, "50.0"},
  };
  // Unlike resting, sprinting uses a negative dt as it is: 10 - 20 * -1 = 30. A NaN dt ends at 0.
  for (const Case& c : cases) {
    EXPECT_FLOAT_TEXT(advance_stamina(c.stamina, c.rest, c.sprinting, c.dt), c.result)
        << c.stamina << " " << c.rest << " " << c.sprinting << " " << c.dt;
  }
}

}  // namespace
}  // namespace tw::catalog
