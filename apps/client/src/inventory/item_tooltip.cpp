/*
 * Turns one item into display data: either a tooltip with a coloured header, a list of lines and a
 * footer, or a short list of labelled numbers. Both start from the item's catalog definition and
 * take the main stat and the trait from the same helpers, so a formula changed there reaches both.
 * The definition supplies the fixed facts, the item supplies enchant, quality, count and
 * durability, and the game state supplies the viewer's class, level and karma for the warnings.
 * Nothing is stored between calls.
 */
#include "tw/client/inventory/item_tooltip.hpp"

#include <cmath>
#include <type_traits>
#include <variant>

#include <fmt/format.h>

#include "tw/catalog/rules.hpp"
#include "tw/client/ui/windows/row_builders.hpp"

namespace tw::client::inventory {

namespace kind = catalog::item_kind;
using catalog::Class;

namespace {

constexpr std::string_view NO_TIER = "No tier";
// The order here is the order of names in the "For:" line, because the class filters keep their
// input order. A class left out of this list would be missing from that line, and a player of that
// class would be told the item is not for them.
const std::vector<Class> TOOLTIP_CLASSES{Class::Knight, Class::Warrior, Class::Cleric, Class::Wizard};

// Changes A to Z only and leaves other bytes alone, so UTF-8 text survives and the result does not
// depend on the locale.
std::string lower_ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string_view tier_name(std::optional<catalog::Tier> tier) { return tier ? catalog::name(*tier) : NO_TIER; }

// Tier index for the enchant bonus; no tier counts as Worn.
std::uint32_t tier_index(std::optional<catalog::Tier> tier) { return tier ? catalog::index(*tier) : 0u; }

// Feeds the level warning in the tooltip. The final return covers a value outside the listed
// tiers.
std::uint32_t required_level(catalog::Tier tier) {
  switch (tier) {
    case catalog::Tier::Worn: return 1;
    case catalog::Tier::Iron: return 10;
    case catalog::Tier::Steel: return 20;
  }
  return 1;
}

// The base value excludes any enchant; callers multiply per_level by the item's enchant
// themselves.
struct MainStat {
  std::string_view label;
  std::uint32_t base = 0;
  std::uint32_t per_level = 0;  // bonus per enchant level
};

// Weapons gain twice as much per enchant level as the other gear: with tier index 1 a weapon gets
// 2 * 1 + 2 = 4 and a shield, armour piece or jewel gets 2. Other kinds have no main stat, and the
// empty result makes callers leave the entry out.
std::optional<MainStat> main_stat(const catalog::ItemDef& def) {
  const std::uint32_t t = tier_index(def.tier);
  if (const auto* w = std::get_if<kind::Weapon>(&def.kind)) return MainStat{"P.Atk", w->power, 2 * t + 2};
  if (const auto* s = std::get_if<kind::Shield>(&def.kind)) return MainStat{"P.Def", s->defence, t + 1};
  if (const auto* a = std::get_if<kind::Armour>(&def.kind)) return MainStat{"P.Def", a->defence, t + 1};
  if (const auto* j = std::get_if<kind::Jewel>(&def.kind)) return MainStat{"M.Def", j->mdef, t + 1};
  return std::nullopt;
}

// The value already includes the quality bonus. The unit carries its own leading space, so it is
// appended directly to the number.
struct Trait {
  std::string_view label;
  float value = 0.0f;
  std::string_view unit;
};

// Quality adds 4 % per index step to the trait. At index 2 the factor is 1.08, so a sword shows 15
// * 1.08 = 16.2. For daggers and two-handers just the first term is scaled and the fixed part is
// added afterwards: a dagger gives 8 * 1.08 + 5 = 13.64.
std::optional<Trait> trait_of(const catalog::ItemDef& def, catalog::Quality quality) {
  const float m = 1.0f + 0.04f * static_cast<float>(catalog::index(quality));
  if (const auto* w = std::get_if<kind::Weapon>(&def.kind)) {
    switch (w->kind) {
      case catalog::WeaponKind::Sword: return Trait{"Attack speed", 15.0f * m, " %"};
      case catalog::WeaponKind::Blunt: return Trait{"Ignores defence", 20.0f * m, " %"};
      case catalog::WeaponKind::Dagger: return Trait{"Crit chance", 8.0f * m + 5.0f, " %"};
      case catalog::WeaponKind::Polearm: return Trait{"Reach", 3.2f * m, " m"};
      case catalog::WeaponKind::TwoHander: return Trait{"Crit damage", 35.0f * m + 175.0f, " %"};
      case catalog::WeaponKind::Staff: return Trait{"Cast speed", 15.0f * m, " %"};
    }
  }
  if (std::holds_alternative<kind::Shield>(def.kind)) return Trait{"Block", 15.0f * m, " %"};
  // Armour has a trait in the body slot alone; pieces for other slots fall through to the empty
  // result.
  if (const auto* a = std::get_if<kind::Armour>(&def.kind); a && a->slot == catalog::Slot::Body) {
    switch (a->weight) {
      case catalog::ArmourWeight::Heavy: return Trait{"Crit protection", 25.0f * m, " %"};
      case catalog::ArmourWeight::Light: return Trait{"Evasion", 6.0f * m, " %"};
      case catalog::ArmourWeight::Robe: return Trait{"MP regeneration", 30.0f * m, " %"};
    }
  }
  return std::nullopt;
}

// The lambda names std::string as its return type because some branches return literals and others
// formatted strings, and std::visit needs one common type.
std::string kind_line(const catalog::ItemDef& def) {
  return std::visit(
      [](const auto& k) -> std::string {
        using K = std::decay_t<decltype(k)>;
        if constexpr (std::is_same_v<K, kind::Weapon>) {
          return fmt::format("Weapon \u00B7 {}, {}", lower_ascii(catalog::display_name(k.kind)),
                             is_two_handed(k.kind) ? "two hands" : "one hand");
        } else if constexpr (std::is_same_v<K, kind::Shield>) {
          return "Off-hand \u00B7 shield";
        } else if constexpr (std::is_same_v<K, kind::Armour>) {
          return fmt::format("{} \u00B7 {} armour", catalog::display_name(k.slot),
                             lower_ascii(catalog::display_name(k.weight)));
        } else if constexpr (std::is_same_v<K, kind::Jewel>) {
          // Both ring slots share one text, since the player may wear a ring in either; other
          // jewels are named by their slot.
          if (k.slot == catalog::Slot::Ring || k.slot == catalog::Slot::Ring2) return "Ring \u00B7 either hand";
          return fmt::format("{} \u00B7 jewel", catalog::display_name(k.slot));
        } else if constexpr (std::is_same_v<K, kind::Material>) {
          return "Crafting material";
        } else if constexpr (std::is_same_v<K, kind::Component>) {
          return "Crafting component";
        } else if constexpr (std::is_same_v<K, kind::Crystal>) {
          return "Crystal (a crafting input)";
        } else if constexpr (std::is_same_v<K, kind::Recipe>) {
          return "Recipe \u00B7 use it to learn";
        } else if constexpr (std::is_same_v<K, kind::Potion>) {
          // A zero amount is left out of the text. Because mp is tested first, a potion with both
          // at zero reads as restoring 0 HP.
          if (k.mp == 0) return fmt::format("Potion \u00B7 restores {} HP", k.hp);
          if (k.hp == 0) return fmt::format("Potion \u00B7 restores {} MP", k.mp);
          return fmt::format("Potion \u00B7 restores {} HP, {} MP", k.hp, k.mp);
        } else {
          // Makes a newly added item kind fail to compile here instead of being described as an
          // enchant scroll.
          static_assert(std::is_same_v<K, kind::EnchantScroll>);
          return fmt::format("Enchant scroll \u00B7 {} {}", catalog::name(k.tier), k.weapon ? "weapons" : "armour");
        }
      },
      def.kind);
}

// An empty optional means the item has no class rule and the tooltip prints no class line, as for
// shields and jewels. That differs from an empty list, which would mean no class may use it.
std::optional<std::vector<Class>> allowed_classes(const catalog::ItemDef& def) {
  if (const auto* w = std::get_if<kind::Weapon>(&def.kind)) return classes_allowed_weapon(w->kind, TOOLTIP_CLASSES);
  if (const auto* a = std::get_if<kind::Armour>(&def.kind)) return classes_allowed_armour(a->weight, TOOLTIP_CLASSES);
  return std::nullopt;
}

std::string join_classes(const std::vector<Class>& classes) {
  std::string out;
  for (Class c : classes) {
    if (!out.empty()) out += ", ";
    out += catalog::name(c);
  }
  return out;
}

// Empty while the own entity is unknown or is not a player. The tooltip then lists the allowed
// classes without a warning.
std::optional<Class> own_class(const GameState& gs) {
  const EntityEntry* own = own_entity(gs);
  if (!own) return std::nullopt;
  if (const auto* p = std::get_if<protocol::entity_kind::Player>(&own->info.kind)) return p->class_;
  return std::nullopt;
}

bool own_red(const GameState& gs) {
  const EntityEntry* own = own_entity(gs);
  return own && own->state.karma == protocol::Karma::Red;
}

bool allows(const std::vector<Class>& list, Class c) {
  for (Class x : list) {
    if (x == c) return true;
  }
  return false;
}

}  // namespace

// Decides whether the tooltip has tier, level and durability lines, and also which backpack items
// the smith dialog lists.
bool is_gear(const catalog::ItemKind& k) {
  return std::holds_alternative<kind::Weapon>(k) || std::holds_alternative<kind::Shield>(k) ||
         std::holds_alternative<kind::Armour>(k) || std::holds_alternative<kind::Jewel>(k);
}

bool is_two_handed(catalog::WeaponKind k) {
  return k == catalog::WeaponKind::Polearm || k == catalog::WeaponKind::TwoHander || k == catalog::WeaponKind::Staff;
}

// A value less than 0.05 from a whole number is printed without decimals, so 24.96 becomes "25"
// and not "25.0", while 16.2 keeps its decimal.
std::string short_number(float value) {
  const float whole = std::round(value);
  if (std::fabs(value - whole) < 0.05f) return fmt::format("{}", static_cast<std::int64_t>(whole));
  return fmt::format("{:.1f}", value);
}

// Filters the given list, keeping its order and any duplicates. Each kind names the classes it
// admits, so a class added later gets no weapon until it is listed here.
std::vector<Class> classes_allowed_weapon(catalog::WeaponKind k, const std::vector<Class>& classes) {
  std::vector<Class> out;
  for (Class c : classes) {
    bool ok = false;
    switch (k) {
      case catalog::WeaponKind::Sword: ok = c == Class::Knight || c == Class::Warrior; break;
      case catalog::WeaponKind::Blunt: ok = c == Class::Knight || c == Class::Warrior || c == Class::Cleric; break;
      case catalog::WeaponKind::Dagger:
      case catalog::WeaponKind::Polearm:
      case catalog::WeaponKind::TwoHander: ok = c == Class::Warrior; break;
      case catalog::WeaponKind::Staff: ok = c == Class::Cleric || c == Class::Wizard; break;
    }
    if (ok) out.push_back(c);
  }
  return out;
}

std::vector<Class> classes_allowed_armour(catalog::ArmourWeight weight, const std::vector<Class>& classes) {
  std::vector<Class> out;
  for (Class c : classes) {
    bool ok = false;
    switch (weight) {
      case catalog::ArmourWeight::Heavy: ok = c == Class::Knight || c == Class::Warrior; break;
      case catalog::ArmourWeight::Light: ok = true; break;
      // Written as an exclusion, unlike the heavy case: a class added later would be allowed
      // robes, and light armour too, without any change here.
      case catalog::ArmourWeight::Robe: ok = c != Class::Warrior; break;
    }
    if (ok) out.push_back(c);
  }
  return out;
}

// Lines are pushed in the order they are shown. The place value matters just for the closing line
// about death: anything other than PLACE_BACKPACK is described as worn.
ItemTooltip build_item_tooltip(const ItemView& item, const GameState& gs, std::uint8_t place) {
  const ui::ItemLabel label = ui::item_label(item);
  const catalog::ItemDef* def = catalog::item_def(item.def);
  ItemTooltip tip;
  // Returns early because everything below reads the definition. The header still gets the label,
  // but there is one line and the footer is left unset.
  if (!def) {
    tip.header = TooltipHeader{label.text, item.def, label.colour};
    tip.lines.push_back({"Unknown to this client (update the game to see it).", TIP_DIM, std::nullopt});
    return tip;
  }
  // Builds for example "+3 Name ×5". An enchant of 0 and a count of 0 or 1 add nothing.
  std::string title;
  if (item.enchant > 0) title += fmt::format("+{} ", item.enchant);
  title += def->name;
  if (item.count >= 2) title += fmt::format(" \u00D7{}", item.count);
  tip.header = TooltipHeader{std::move(title), item.def, label.colour};

  auto line = [&tip](std::string text, Rgba colour) { tip.lines.push_back({std::move(text), colour, std::nullopt}); };
  const bool gear = is_gear(def->kind);
  if (gear) line(fmt::format("{} \u00B7 {}", tier_name(def->tier), catalog::name(item.quality)), TIP_DIM);
  line(kind_line(*def), TIP_DIM);
  if (const std::optional<MainStat> stat = main_stat(*def)) {
    // Widened to 64 bits before multiplying so the product cannot wrap. The base stays separate in
    // the text: base 40 with 4 per level at +3 reads "40 (+12 enchant)".
    const std::uint64_t bonus = std::uint64_t{stat->per_level} * item.enchant;
    std::string text = fmt::format("{} {}", stat->label, stat->base);
    if (bonus > 0) text += fmt::format(" (+{} enchant)", short_number(static_cast<float>(bonus)));
    line(std::move(text), TIP_BODY);
  }
  if (const std::optional<Trait> trait = trait_of(*def, item.quality)) {
    std::string text = fmt::format("{} {}{}", trait->label, short_number(trait->value), trait->unit);
    // The bracket explains a bonus already contained in the number before it. With quality index 2
    // it shows +8 %, which is the share added to the scaled part of the trait.
    if (item.quality != catalog::Quality::Basic) {
      const float bonus = 0.04f * static_cast<float>(catalog::index(item.quality)) * 100.0f;
      text += fmt::format(" ({}: +{} % trait)", catalog::name(item.quality), short_number(bonus));
    }
    line(std::move(text), TIP_BODY);
  }
  if (const std::optional<std::vector<Class>> classes = allowed_classes(*def)) {
    const std::string list = join_classes(*classes);
    const std::optional<Class> mine = own_class(gs);
    // An unknown own class takes the neutral branch, so the warning needs a known class that is
    // missing from the list.
    if (mine && !allows(*classes, *mine)) {
      line(fmt::format("Not for a {} (for: {})", catalog::name(*mine), list), TIP_WARNING);
    } else {
      line(fmt::format("For: {}", list), TIP_DIM);
    }
  }
  // Gear without a tier has no level requirement. The comparison is strict: a level 10 player gets
  // no warning for Iron.
  if (gear && def->tier) {
    const std::uint32_t need = required_level(*def->tier);
    if (gs.own_stats.level < need) line(fmt::format("Needs level {} (you are {})", need, gs.own_stats.level), TIP_WARNING);
  }
  // Durability is held in thousandths, and the integer division rounds down: 1000 shows 100 % and
  // 999 shows 99 %. Multiplying in 64 bits before dividing keeps the precision.
  if (gear) line(fmt::format("Durability {} %", std::uint64_t{item.durability} * 100 / 1000), TIP_DIM);
  if (place == PLACE_BACKPACK) {
    line(gear ? "In the backpack: dropped as a bag when you die. Wear it in town."
              : "In the backpack: dropped as a bag when you die.",
         TIP_DIM);
  } else if (own_red(gs)) {
    line("You are red: worn gear can drop.", TIP_WARNING);
  } else {
    line("Worn: safe when you die.", TIP_DIM);
  }
  // The weight covers the whole stack, with a count of 0 taken as one piece, while the price comes
  // from the definition alone and is for a single piece.
  const std::uint64_t weight = std::uint64_t{def->weight} * (item.count == 0 ? 1u : item.count);
  tip.footer = fmt::format("Weight {} \u00B7 sells for {}", weight, catalog::sell_price(*def));
  return tip;
}

// Gives numbers in place of text, main stat first and then the trait. Here the enchant is folded
// in, so base 40 with 4 per level at +3 yields 52, and the trait is neither rounded nor given its
// unit. An unknown item or one with neither stat yields an empty list.
std::vector<std::pair<std::string, float>> item_stat_lines(const ItemView& item) {
  std::vector<std::pair<std::string, float>> out;
  const catalog::ItemDef* def = catalog::item_def(item.def);
  if (!def) return out;
  if (const std::optional<MainStat> stat = main_stat(*def)) {
    const std::uint64_t value = std::uint64_t{stat->base} + std::uint64_t{stat->per_level} * item.enchant;
    out.emplace_back(std::string(stat->label), static_cast<float>(value));
  }
  if (const std::optional<Trait> trait = trait_of(*def, item.quality)) {
    out.emplace_back(std::string(trait->label), trait->value);
  }
  return out;
}

}  // namespace tw::client::inventory
