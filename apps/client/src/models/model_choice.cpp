#include "tw/client/models/model_choice.hpp"

#include <type_traits>
#include <utility>

#include "tw/catalog/item.hpp"

namespace tw::client {
namespace {

using Tint = std::array<float, 4>;

// An empty hand, an unknown item and an item that is not a weapon all give false, which leaves a
// Knight with sword and shield.
bool holds_two_hander(const std::optional<std::string>& main_hand) {
  if (!main_hand) return false;
  const catalog::ItemDef* def = catalog::item_def(*main_hand);
  if (def == nullptr) return false;
  const auto* weapon = std::get_if<catalog::item_kind::Weapon>(&def->kind);
  return weapon != nullptr && weapon->kind == catalog::WeaponKind::TwoHander;
}

// Used for monsters and NPCs, which carry gear by name. The weapons field, set only for players,
// keeps its default.
ModelChoice choice(std::vector<std::string> gear, std::string model, std::optional<Tint> tint, float scale,
                   ModelFamily family) {
  ModelChoice c;
  c.gear = std::move(gear);
  c.model = std::move(model);
  c.tint = tint;
  c.scale = scale;
  c.family = family;
  return c;
}

// The main hand matters only for a Knight; the other classes have a fixed weapon set whatever the
// player holds.
ModelChoice player_choice(const protocol::entity_kind::Player& p, const std::optional<std::string>& main_hand) {
  ModelChoice c;
  const bool orc = p.race == catalog::Race::Orc;
  if (orc) c.tint = Tint{0.72f, 0.95f, 0.62f, 1.0f};
  // Orcs are 12 percent larger than other races: 1.8 * 1.12 = 2.016.
  c.scale = orc ? 2.016f : 1.8f;
  switch (p.class_) {
    case catalog::Class::Knight:
      c.model = "hero_plate";
      if (holds_two_hander(main_hand)) {
        c.weapons = two_handed_sword_weapons();
        // A Knight with a two-hander gets the same model, weapons and style as a Warrior, so
        // changes to one look should be matched in the other.
        c.family = ModelFamily::hero(HeroStyle::Champion);
      } else {
        c.weapons = sword_and_shield_weapons();
        c.family = ModelFamily::hero(HeroStyle::Warden);
      }
      break;
    case catalog::Class::Cleric:
      c.model = "hero_cleric";
      c.weapons = grove_staff_weapons();
      c.family = ModelFamily::hero(HeroStyle::Battlemage);
      break;
    case catalog::Class::Warrior:
      c.model = "hero_plate";
      c.weapons = two_handed_sword_weapons();
      c.family = ModelFamily::hero(HeroStyle::Champion);
      break;
    case catalog::Class::Wizard:
      c.model = "hero_robes";
      c.weapons = vanguard_staff_weapons();
      c.family = ModelFamily::hero(HeroStyle::Battlemage);
      break;
  }
  return c;
}

// Returns nothing for an unknown kind, so the caller must cope with a monster that has no model.
std::optional<ModelChoice> monster_choice(const std::string& kind) {
  // Runs first, so a kind listed in creature_model_key never reaches the tinted choices below.
  if (auto c = creature_model_key(kind)) return c;
  if (kind == "troll")
    return choice({"2H_Axe"}, "barbarian", Tint{0.55f, 0.7f, 0.62f, 1.0f}, 0.901f, ModelFamily::mossbell());
  if (kind == "wraith") return choice({}, "skel_mage", Tint{0.6f, 0.75f, 1.3f, 1.0f}, 0.7875f, ModelFamily::mossbell());
  if (kind == "kobold")
    return choice({}, "skel_minion", Tint{0.85f, 0.65f, 0.45f, 1.0f}, 0.5625f, model_family("skel_minion"));
  // Uses the "wolf" model, whereas the plain wolf kind was already given "fh_wolf" above. The two
  // keys differ in scale too, 0.4 against 1.
  if (kind == "dire_wolf") return choice({}, "wolf", Tint{0.55f, 0.5f, 0.5f, 1.0f}, 0.4f, model_family("wolf"));
  if (kind == "goblin_shaman")
    return choice({}, "skel_mage", Tint{0.55f, 0.9f, 0.45f, 1.0f}, 0.6f, ModelFamily::mossbell());
  return std::nullopt;
}

// Roles share a few models and are told apart by gear, tint and size. Smith and Guard are 5
// percent larger than the rest: 0.53 * 1.05 = 0.5565.
ModelChoice npc_choice(protocol::NpcRole role) {
  const ModelFamily m = ModelFamily::mossbell();
  switch (role) {
    case protocol::NpcRole::Gatekeeper: return choice({"2H_Staff"}, "mage", Tint{0.75f, 0.85f, 1.2f, 1.0f}, 0.53f, m);
    case protocol::NpcRole::Grocer: return choice({"Mug"}, "barbarian", std::nullopt, 0.53f, m);
    case protocol::NpcRole::Smith: return choice({"1H_Axe"}, "barbarian", Tint{0.9f, 0.85f, 0.8f, 1.0f}, 0.5565f, m);
    case protocol::NpcRole::Warehouse: return choice({}, "rogue", Tint{1.0f, 0.95f, 0.8f, 1.0f}, 0.53f, m);
    case protocol::NpcRole::Guard:
      return choice({"1H_Sword", "Rectangle_Shield", "Knight_Helmet"}, "knight", std::nullopt, 0.5565f, m);
    case protocol::NpcRole::Crier: return choice({"Spellbook"}, "rogue", Tint{1.1f, 0.95f, 0.75f, 1.0f}, 0.53f, m);
  }
  // Reached only by a role value outside the cases above, which still gets a plain, visible
  // figure.
  return choice({}, "rogue", std::nullopt, 0.53f, m);
}

}  // namespace

std::string_view family_kind_name(ModelFamily::Kind k) {
  switch (k) {
    case ModelFamily::Kind::Mossbell: return "Mossbell";
    case ModelFamily::Kind::Wolf: return "Wolf";
    case ModelFamily::Kind::Monster: return "Monster";
    case ModelFamily::Kind::Hero: return "Hero";
  }
  // A value outside the enum reads as Mossbell, the same family that model_family falls back to.
  return "Mossbell";
}

std::string_view hero_style_name(HeroStyle s) {
  switch (s) {
    case HeroStyle::Warden: return "Warden";
    case HeroStyle::Champion: return "Champion";
    case HeroStyle::Battlemage: return "Battlemage";
  }
  return "Warden";
}

// The style is written only for heroes, giving for example "Hero(Champion)", while a wolf gives
// just "Wolf". For other families the style has no part in the text.
std::string family_text(ModelFamily f) {
  std::string out(family_kind_name(f.kind));
  if (f.kind == ModelFamily::Kind::Hero) {
    out += '(';
    out += hero_style_name(f.style);
    out += ')';
  }
  return out;
}

std::optional<ModelChoice> model_for_actor(const protocol::EntityKind& kind,
                                           const std::optional<std::string>& main_hand) {
  return std::visit(
      [&](const auto& k) -> std::optional<ModelChoice> {
        using K = std::decay_t<decltype(k)>;
        // The branch is picked at compile time for each alternative of the variant, so each one
        // may use fields that the others lack. A kind added to the variant still compiles and
        // falls into the last branch, with no model.
        if constexpr (std::is_same_v<K, protocol::entity_kind::Player>) {
          return player_choice(k, main_hand);
        } else if constexpr (std::is_same_v<K, protocol::entity_kind::Monster>) {
          return monster_choice(k.kind);
        } else if constexpr (std::is_same_v<K, protocol::entity_kind::Npc>) {
          return npc_choice(k.role);
        } else {
          return std::nullopt;
        }
      },
      kind);
}

// Takes a monster kind and returns a whole choice, not just a key. These models are used without
// tint or gear, and other kinds return nothing so that monster_choice can go on.
std::optional<ModelChoice> creature_model_key(std::string_view kind) {
  if (kind == "wolf") return choice({}, "fh_wolf", std::nullopt, 1.0f, ModelFamily::wolf());
  if (kind == "skeleton") return choice({}, "fh_skeleton", std::nullopt, 1.0f, ModelFamily::mossbell());
  if (kind == "orc_raider") return choice({}, "fh_orc", std::nullopt, 0.56f, ModelFamily::monster());
  if (kind == "fen_matron") return choice({}, "fh_mushroom_king", std::nullopt, 0.56f, ModelFamily::monster());
  return std::nullopt;
}

// Takes a model key, not a monster kind: "fh_orc" gives the monster family, but "orc_raider" would
// fall through to Mossbell.
ModelFamily model_family(std::string_view key) {
  if (key == "wolf") return ModelFamily::wolf();
  // substr shortens itself for keys under three characters, so short or empty keys need no check.
  // The two exceptions must stay ahead of the general return inside this block.
  if (key.substr(0, 3) == "fh_") {
    if (key == "fh_wolf") return ModelFamily::wolf();
    // The fernhold skeleton carries the standard clip names.
    if (key == "fh_skeleton") return ModelFamily::mossbell();
    return ModelFamily::monster();
  }
  // A hero model is later widened to all three styles by the graph builder.
  if (key == "hero_plate" || key == "hero_robes" || key == "hero_cleric") return ModelFamily::hero(HeroStyle::Warden);
  return ModelFamily::mossbell();
}

}  // namespace tw::client
