#pragma once
// Which model shows an entity, and which rig family (and so which clip names)
// a model uses.
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tw/client/models/model_tables.hpp"
#include "tw/protocol/records.hpp"

namespace tw::client {

enum class HeroStyle : std::uint8_t { Warden, Champion, Battlemage };

struct ModelFamily {
  enum class Kind : std::uint8_t { Mossbell, Wolf, Monster, Hero };
  Kind kind = Kind::Mossbell;
  HeroStyle style = HeroStyle::Warden;  // meaningful for Hero only

  static constexpr ModelFamily mossbell() { return {Kind::Mossbell, HeroStyle::Warden}; }
  static constexpr ModelFamily wolf() { return {Kind::Wolf, HeroStyle::Warden}; }
  static constexpr ModelFamily monster() { return {Kind::Monster, HeroStyle::Warden}; }
  static constexpr ModelFamily hero(HeroStyle s) { return {Kind::Hero, s}; }

  friend constexpr bool operator==(const ModelFamily& a, const ModelFamily& b) {
    return a.kind == b.kind && (a.kind != Kind::Hero || a.style == b.style);
  }
};

// "Mossbell", "Wolf", "Monster", "Hero"; "Warden", "Champion", "Battlemage".
std::string_view family_kind_name(ModelFamily::Kind k);
std::string_view hero_style_name(HeroStyle s);
// "Hero(Warden)" for a hero family, else the kind's name.
std::string family_text(ModelFamily f);

struct ModelChoice {
  std::vector<std::string> gear;
  std::string model;
  std::span<const HeroWeapon> weapons;
  std::optional<std::array<float, 4>> tint;  // sRGB multiplier; channels may exceed 1
  float scale = 1.0f;
  ModelFamily family;
};

std::optional<ModelChoice> model_for_actor(const protocol::EntityKind& kind,
                                           const std::optional<std::string>& main_hand);
std::optional<ModelChoice> creature_model_key(std::string_view kind);
ModelFamily model_family(std::string_view key);

}  // namespace tw::client
