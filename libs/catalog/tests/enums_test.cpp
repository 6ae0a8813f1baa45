/*
 * Pins the order, names and index limits of the catalog's enumerations. Most go through
 * check_enum, which compares a whole enumeration with a list of rows in index order. The two skill
 * enumerations have only their names compared, in loops of their own, and the last test covers the
 * named from-index functions.
 */
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "tw/catalog/enums.hpp"
#include "tw/catalog/skill.hpp"

namespace tw::catalog {
namespace {

// A row's position in its list is the index it is checked against.
struct EnumRow {
  std::string_view name;
  std::string_view display;  // empty where the enumeration has none
  // The word used inside item ids: a Polearm has "spear", as in iron_spear.
  std::string_view id_word;
};

// Checks index round trips, names, display names, id words and the first
// index that is refused.
template <class E>
void check_enum(const std::vector<EnumRow>& rows, bool has_display) {
  // A shorter list would leave values unchecked. A failed ASSERT leaves only this function, so the
  // calling test still goes on to its next enumeration.
  ASSERT_EQ(rows.size(), enum_count<E>);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].name);
    const auto v = from_index<E>(static_cast<std::uint8_t>(i));
    // Must come before *v, since reading an empty optional is undefined.
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(index(*v), i);
    EXPECT_EQ(name(*v), rows[i].name);
    // Decided at compile time by whether E has both functions. has_display states what the caller
    // expects, so an enumeration that gains or loses them fails until its call is changed.
    if constexpr (requires(E e) {
                    display_name(e);
                    id_word(e);
                  }) {
      ASSERT_TRUE(has_display);
      EXPECT_EQ(display_name(*v), rows[i].display);
      EXPECT_EQ(id_word(*v), rows[i].id_word);
    } else {
      EXPECT_FALSE(has_display);
    }
  }
  // The count itself is the first index past the end, and 255 is the largest a std::uint8_t can
  // hold.
  EXPECT_FALSE(from_index<E>(enum_count<E>).has_value());
  EXPECT_FALSE(from_index<E>(255).has_value());
}

TEST(CatalogEnums, ClassRaceQualityTables) {
  // With has_display false the two blank columns are not read.
  check_enum<Class>({{"Knight", "", ""}, {"Cleric", "", ""}, {"Warrior", "", ""}, {"Wizard", "", ""}}, false);
  check_enum<Race>({{"Human", "", ""}, {"Orc", "", ""}}, false);
  check_enum<Quality>(
      {{"Basic", "", ""}, {"Uncommon", "", ""}, {"Rare", "", ""}, {"Epic", "", ""}, {"Legendary", "", ""}}, false);
}

TEST(CatalogEnums, SlotTierWeaponKindArmourWeightTables) {
  check_enum<Slot>({{"Weapon", "Weapon", "weapon"},
                    {"Offhand", "Off-hand", "off-hand"},
                    {"Head", "Head", "head"},
                    {"Body", "Body", "body"},
                    {"Legs", "Legs", "legs"},
                    {"Feet", "Feet", "feet"},
                    {"Neck", "Neck", "neck"},
                    {"Ring", "Ring 1", "ring 1"},
                    {"Ring2", "Ring 2", "ring 2"}},
                   true);
  check_enum<Tier>({{"Worn", "Worn", "worn"}, {"Iron", "Iron", "iron"}, {"Steel", "Steel", "steel"}}, true);
  // Blunt, Polearm and TwoHander are shown under other words, so neither text can be worked out
  // from the enumerator's name.
  check_enum<WeaponKind>({{"Sword", "Sword", "sword"},
                          {"Blunt", "Mace", "mace"},
                          {"Dagger", "Dagger", "dagger"},
                          {"Polearm", "Spear", "spear"},
                          {"TwoHander", "Greatsword", "greatsword"},
                          {"Staff", "Staff", "staff"}},
                         true);
  check_enum<ArmourWeight>({{"Heavy", "Heavy", "heavy"}, {"Light", "Light", "light"}, {"Robe", "Robe", "robe"}}, true);
}

TEST(CatalogEnums, SkillEnumerations) {
  const std::vector<std::string_view> effects{"Stun", "Root", "Slow", "Sleep", "Bleed", "Haste", "Guard", "Taunt"};
  // The loop reads *from_index without a check, so the sizes must agree first.
  ASSERT_EQ(effects.size(), enum_count<EffectKind>);
  for (std::size_t i = 0; i < effects.size(); ++i) {
    EXPECT_EQ(name(*from_index<EffectKind>(static_cast<std::uint8_t>(i))), effects[i]);
  }
  EXPECT_FALSE(from_index<EffectKind>(8).has_value());
  const std::vector<std::string_view> targets{"Enemy", "Friend", "Myself", "Corpse"};
  ASSERT_EQ(targets.size(), enum_count<SkillTarget>);
  for (std::size_t i = 0; i < targets.size(); ++i) {
    EXPECT_EQ(name(*from_index<SkillTarget>(static_cast<std::uint8_t>(i))), targets[i]);
  }
  EXPECT_FALSE(from_index<SkillTarget>(4).has_value());
}

// Literal indices are used so that an enumerator inserted early in a list is noticed. Each
// function gets one accepted index, the last one except for weapon kinds, and the first refused
// one.
TEST(CatalogEnums, NamedFromIndexFunctionsAgreeWithIndices) {
  EXPECT_EQ(slot_from_index(8), Slot::Ring2);
  EXPECT_EQ(quality_from_index(4), Quality::Legendary);
  EXPECT_EQ(race_from_index(1), Race::Orc);
  EXPECT_EQ(class_from_index(4), std::nullopt);
  EXPECT_EQ(race_from_index(2), std::nullopt);
  EXPECT_EQ(slot_from_index(9), std::nullopt);
  EXPECT_EQ(tier_from_index(3), std::nullopt);
  EXPECT_EQ(quality_from_index(5), std::nullopt);
  EXPECT_EQ(weapon_kind_from_index(6), std::nullopt);
  EXPECT_EQ(armour_weight_from_index(3), std::nullopt);
  EXPECT_EQ(weapon_kind_from_index(4), WeaponKind::TwoHander);
  EXPECT_EQ(armour_weight_from_index(2), ArmourWeight::Robe);
  EXPECT_EQ(tier_from_index(2), Tier::Steel);
  EXPECT_EQ(class_from_index(3), Class::Wizard);
}

}  // namespace
}  // namespace tw::catalog
