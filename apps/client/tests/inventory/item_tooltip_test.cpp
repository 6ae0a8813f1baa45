// Item tooltips: the worked cases of the tooltip rules, then every item of
// the catalog in the backpack and worn, against what its record says.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <variant>

#include "inventory_fixture.hpp"
#include "tw/catalog/rules.hpp"
#include "tw/client/inventory/item_tooltip.hpp"
#include "tw/client/ui/skin/widget.hpp"

namespace tw::client::inventory {
namespace {

using protocol::Class;
using protocol::Quality;
using test::put_own_hero;
using test::view;

// Keeps only the text of each line and drops its label, which is enough here because no comparison
// lines are looked at.
std::vector<std::string> texts(const ItemTooltip& tip) {
  std::vector<std::string> out;
  for (const TooltipLine& l : tip.lines) out.push_back(l.text);
  return out;
}

// rfind with position 0 tests for a prefix without searching further. The first match is returned
// as a copy, so callers may pass a temporary tooltip and still read the line afterwards.
std::optional<TooltipLine> line_starting(const ItemTooltip& tip, std::string_view prefix) {
  for (const TooltipLine& l : tip.lines) {
    if (l.text.rfind(prefix, 0) == 0) return l;
  }
  return std::nullopt;
}

// Only for weapons that are in the catalog: std::get throws for any other kind of item, and the
// record pointer is used unchecked.
std::uint32_t power_of(std::string_view id) {
  return std::get<catalog::item_kind::Weapon>(catalog::item_def(id)->kind).power;
}

TEST(ItemTooltip, WorkedLinesOfTheRules) {
  GameState gs;
  gs.own_stats.level = 12;
  const ItemTooltip sword = build_item_tooltip(view(7, "iron_sword", 1, Quality::Rare, 3), gs, PLACE_BACKPACK);
  ASSERT_GE(sword.lines.size(), 4u);
  EXPECT_EQ(texts(sword)[0], "Iron \u00B7 Rare");
  EXPECT_EQ(texts(sword)[1], "Weapon \u00B7 sword, one hand");
  // The first number is the record's own power; the share of the +3 enchant stands only in the
  // brackets and is not added in.
  EXPECT_EQ(texts(sword)[2], fmt::format("P.Atk {} (+12 enchant)", power_of("iron_sword")));
  // The quality scales the trait: 15 × 1.08 = 16.2.
  EXPECT_EQ(texts(sword)[3], "Attack speed 16.2 % (Rare: +8 % trait)");
  EXPECT_EQ(sword.header->title, "+3 Iron Sword");

  const struct {
    std::string def;
    Quality quality;
    std::string_view prefix;
    std::string expected;
  } traits[] = {
      {"worn_dagger", Quality::Basic, "Crit chance", "Crit chance 13 %"},
      {"worn_spear", Quality::Uncommon, "Reach", "Reach 3.3 m (Uncommon: +4 % trait)"},
      {"worn_greatsword", Quality::Legendary, "Crit damage", "Crit damage 215.6 % (Legendary: +16 % trait)"},
      {"worn_shield", Quality::Epic, "Block", "Block 16.8 % (Epic: +12 % trait)"},
      {"worn_light_body", Quality::Basic, "Evasion", "Evasion 6 %"},
  };
  // Basic quality prints the bare trait with no brackets. Block is scaled whole, 15 × 1.12 = 16.8.
  // Crit damage is not: the figures fit 175 + 35 × 1.16 = 215.6, where scaling all of 210 would
  // give 243.6.
  for (const auto& t : traits) {
    const ItemTooltip tip = build_item_tooltip(view(1, t.def, 1, t.quality), gs, PLACE_BACKPACK);
    const std::optional<TooltipLine> l = line_starting(tip, t.prefix);
    // Has to be an ASSERT, because the optional is read on the next line.
    ASSERT_NE(l, std::nullopt) << t.def;
    EXPECT_EQ(l->text, t.expected) << t.def;
  }
  // Heavy helmets have no trait.
  EXPECT_EQ(line_starting(build_item_tooltip(view(1, "worn_heavy_head"), gs, PLACE_BACKPACK), "Crit protection"),
            std::nullopt);

  // Durability counts in tenths of a percent.
  EXPECT_NE(line_starting(build_item_tooltip(view(1, "worn_sword", 1, Quality::Basic, 0, 995), gs, PLACE_BACKPACK),
                          "Durability 99 %"),
            std::nullopt);

  // A stack of potions: count in the title, weight × count in the footer.
  const ItemTooltip potions = build_item_tooltip(view(2, "healing_potion", 5), gs, PLACE_BACKPACK);
  // Read from the catalog so that new weights or prices don't break the test. The footer
  // multiplies the weight by the count, but the price stays that of a single potion.
  const catalog::ItemDef& potion = *catalog::item_def("healing_potion");
  EXPECT_EQ(potions.header->title, "Healing Potion \u00D75");
  EXPECT_EQ(*potions.footer, fmt::format("Weight {} \u00B7 sells for {}", potion.weight * 5, catalog::sell_price(potion)));
  // A count of 0 weighs as one.
  EXPECT_EQ(*build_item_tooltip(view(2, "healing_potion", 0), gs, PLACE_BACKPACK).footer,
            fmt::format("Weight {} \u00B7 sells for {}", potion.weight, catalog::sell_price(potion)));
}

// The same item is read under changing heroes, so the order matters: the first check needs a state
// with no own hero, and each later put_own_hero changes the class or karma for the checks after
// it.
TEST(ItemTooltip, ClassLevelAndPlaceLinesFollowTheOwnHero) {
  GameState gs;
  gs.own_stats.level = 12;
  // Before the hero is known the class line is a plain list.
  const std::optional<TooltipLine> robe = line_starting(build_item_tooltip(view(1, "worn_robe_body"), gs, PLACE_BACKPACK), "For:");
  ASSERT_NE(robe, std::nullopt);
  EXPECT_EQ(robe->text, "For: Knight, Cleric, Wizard");
  EXPECT_EQ(robe->colour, TIP_DIM);

  put_own_hero(gs, Class::Warrior);
  const std::optional<TooltipLine> refused =
      line_starting(build_item_tooltip(view(1, "worn_robe_body"), gs, PLACE_BACKPACK), "Not for");
  ASSERT_NE(refused, std::nullopt);
  // A refused class changes both the wording and the colour, and the allowed classes stay in the
  // line in the same order as in the plain list.
  EXPECT_EQ(refused->text, "Not for a Warrior (for: Knight, Cleric, Wizard)");
  EXPECT_EQ(refused->colour, TIP_WARNING);

  // Level lines: Steel needs 20, Worn never shows one, untiered gear none.
  const std::optional<TooltipLine> steel = line_starting(build_item_tooltip(view(1, "steel_sword"), gs, PLACE_BACKPACK), "Needs");
  ASSERT_NE(steel, std::nullopt);
  EXPECT_EQ(steel->text, "Needs level 20 (you are 12)");
  EXPECT_EQ(line_starting(build_item_tooltip(view(1, "worn_sword"), gs, PLACE_BACKPACK), "Needs"), std::nullopt);

  // The place line: worn by a red hero, a crystal in the backpack.
  put_own_hero(gs, Class::Warrior, protocol::Karma::Red);
  // The last argument is the place: 0 is a worn slot, as opposed to PLACE_BACKPACK. Only red karma
  // changes the worn line; purple, below, still reads as safe.
  EXPECT_EQ(build_item_tooltip(view(1, "worn_sword"), gs, 0).lines.back().text, "You are red: worn gear can drop.");
  EXPECT_EQ(build_item_tooltip(view(1, "crystal_iron"), gs, PLACE_BACKPACK).lines.back().text,
            "In the backpack: dropped as a bag when you die.");
  put_own_hero(gs, Class::Warrior, protocol::Karma::Purple);
  EXPECT_EQ(build_item_tooltip(view(1, "worn_sword"), gs, 0).lines.back().text, "Worn: safe when you die.");
}

// With no catalog record the title falls back to the raw id, still with its enchant and count.
// Everything that needs the record is left out: tier, stats, and the footer with its weight and
// price.
TEST(ItemTooltip, UnknownItemsSayTheClientIsOld) {
  GameState gs;
  const ItemTooltip tip = build_item_tooltip(view(3, "moon_blade", 2, Quality::Epic, 1), gs, PLACE_BACKPACK);
  ASSERT_TRUE(tip.header.has_value());
  EXPECT_EQ(tip.header->title, "+1 moon_blade \u00D72");
  EXPECT_EQ(tip.header->def, "moon_blade");
  EXPECT_EQ(texts(tip), std::vector<std::string>{"Unknown to this client (update the game to see it)."});
  EXPECT_FALSE(tip.footer.has_value());
  EXPECT_TRUE(item_stat_lines(view(3, "moon_blade")).empty());
}

// short_number rounds to one decimal and then drops a trailing zero: 12.96 becomes 13.0 and prints
// as "13", and 0.04 becomes 0.0 and prints as "0".
TEST(ItemTooltip, ShortNumbersAndClassRules) {
  EXPECT_EQ(short_number(15.0f), "15");
  EXPECT_EQ(short_number(13.64f), "13.6");
  EXPECT_EQ(short_number(12.96f), "13");
  EXPECT_EQ(short_number(0.04f), "0");
  EXPECT_EQ(short_number(2.5f), "2.5");
  // The class rules filter the list they are given, so the results follow the order written here.
  const std::vector<Class> all{Class::Knight, Class::Warrior, Class::Cleric, Class::Wizard};
  EXPECT_EQ(classes_allowed_weapon(catalog::WeaponKind::Blunt, all),
            (std::vector<Class>{Class::Knight, Class::Warrior, Class::Cleric}));
  EXPECT_EQ(classes_allowed_weapon(catalog::WeaponKind::Staff, all), (std::vector<Class>{Class::Cleric, Class::Wizard}));
  EXPECT_EQ(classes_allowed_armour(catalog::ArmourWeight::Heavy, all), (std::vector<Class>{Class::Knight, Class::Warrior}));
  // The caller's order is kept.
  EXPECT_EQ(classes_allowed_armour(catalog::ArmourWeight::Light, {Class::Wizard, Class::Knight}),
            (std::vector<Class>{Class::Wizard, Class::Knight}));
}

// Disabling multiplies the danger tint instead of replacing it: the values fit a tint of (1, 0.58,
// 0.52) times 0.55, so a dimmed button still looks red.
TEST(ButtonLook, ADisabledDangerButtonIsDimmed) {
  const SkinTextures skin = test::fake_skin();
  const ui::ButtonLook look = ui::ui_text_style(skin, std::nullopt, ui::ButtonTone::Danger, true);
  EXPECT_NEAR(look.image.color.r, 0.55f, 1e-4f);
  EXPECT_NEAR(look.image.color.g, 0.319f, 1e-4f);
  EXPECT_NEAR(look.image.color.b, 0.286f, 1e-4f);
  EXPECT_EQ(look.label, ui::DIM_LABEL);
}

// Every catalog item, in the backpack and worn, for a level-1 Knight: the
// lines in order follow from the item's own record.
TEST(ItemTooltip, EveryCatalogItemReadsFromItsRecord) {
  GameState gs;
  gs.own_stats.level = 1;
  put_own_hero(gs, Class::Knight);
  for (const catalog::ItemDef& def : catalog::all_items()) {
    SCOPED_TRACE(def.id);
    const bool gear = is_gear(def.kind);
    // The item is never put into the game state; the place argument alone decides whether it
    // counts as worn. Any slot number would do for the second case.
    for (std::uint8_t place : {PLACE_BACKPACK, std::uint8_t{3}}) {
      // Gear is a single +2 piece and everything else a plain stack of three, so that both title
      // forms and the weight of a stack are covered.
      const ItemView item = view(9, def.id, gear ? 1 : 3, Quality::Uncommon, gear ? 2 : 0, 640);
      const ItemTooltip tip = build_item_tooltip(item, gs, place);
      ASSERT_TRUE(tip.header);
      EXPECT_EQ(tip.header->title, (gear ? "+2 " : "") + def.name + (gear ? "" : " \u00D73"));
      EXPECT_EQ(tip.header->colour, ui::quality_colour(Quality::Uncommon));
      // Widened to 64 bits before multiplying, so a heavy stack cannot overflow the weight's own
      // type.
      EXPECT_EQ(*tip.footer, fmt::format("Weight {} \u00B7 sells for {}", std::uint64_t{def.weight} * (gear ? 1 : 3),
                                         catalog::sell_price(def)));
      const std::vector<std::string> lines = texts(tip);
      // A cursor through the lines: each block below steps past the line it expects and leaves the
      // cursor alone when the item has no such line. A missing or misplaced line therefore also
      // upsets the checks that follow.
      std::size_t i = 0;
      if (gear) {
        EXPECT_EQ(lines[i++], fmt::format("{} \u00B7 Uncommon", def.tier ? catalog::name(*def.tier) : "No tier"));
      }
      i++;  // the kind line
      const std::vector<std::pair<std::string, float>> stats = item_stat_lines(item);
      // Gear must have a main stat, and its trait is optional, as with heavy helmets. Other items
      // must have no stats at all.
      if (gear) {
        ASSERT_FALSE(stats.empty());
        EXPECT_EQ(lines[i++].rfind(stats[0].first + " ", 0), 0u) << "main stat line";
        if (stats.size() > 1) {
          EXPECT_EQ(lines[i++].rfind(stats[1].first + " ", 0), 0u) << "trait line";
        }
      } else {
        EXPECT_TRUE(stats.empty());
      }
      // Weapons and armour alone carry a class line; a ring, for example, goes straight on to its
      // level or durability line.
      const bool classed = std::holds_alternative<catalog::item_kind::Weapon>(def.kind) ||
                           std::holds_alternative<catalog::item_kind::Armour>(def.kind);
      if (classed) {
        // Either wording is accepted, since whether a Knight may use the item depends on the
        // record; the exact texts are checked in the tests above.
        EXPECT_TRUE(lines[i].rfind("For: ", 0) == 0 || lines[i].rfind("Not for a Knight", 0) == 0) << lines[i];
        ++i;
      }
      // At level 1 the hero is below what the higher tiers ask, so the line must appear for each
      // tier but Worn. Gear without a tier has none.
      if (gear && def.tier && *def.tier != catalog::Tier::Worn) {
        EXPECT_EQ(lines[i++].rfind("Needs level", 0), 0u);
      }
      if (gear) {
        EXPECT_EQ(lines[i++], "Durability 64 %");
      }
      const std::string place_line = place == PLACE_BACKPACK
                                         ? (gear ? "In the backpack: dropped as a bag when you die. Wear it in town."
                                                 : "In the backpack: dropped as a bag when you die.")
                                         : "Worn: safe when you die.";
      // The place line has to be the last one. This also catches any extra line the cursor did not
      // expect, and it must stop the test before lines[i] could read past the end.
      ASSERT_EQ(i + 1, lines.size());
      EXPECT_EQ(lines[i], place_line);
    }
  }
}

}  // namespace
}  // namespace tw::client::inventory
