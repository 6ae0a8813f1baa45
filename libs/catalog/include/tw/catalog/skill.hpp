#pragma once
// The skill table: every combat skill, built once on first use and read-only
// afterwards.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tw/catalog/enums.hpp"

namespace tw::catalog {

enum class EffectKind : std::uint8_t { Stun, Root, Slow, Sleep, Bleed, Haste, Guard, Taunt };
enum class SkillTarget : std::uint8_t { Enemy, Friend, Myself, Corpse };

}  // namespace tw::catalog

template <>
inline constexpr std::uint8_t tw::enum_count<tw::catalog::EffectKind> = 8;
template <>
inline constexpr std::uint8_t tw::enum_count<tw::catalog::SkillTarget> = 4;

namespace tw::catalog {

constexpr std::uint8_t index(EffectKind v) { return static_cast<std::uint8_t>(v); }
constexpr std::uint8_t index(SkillTarget v) { return static_cast<std::uint8_t>(v); }

constexpr std::string_view name(EffectKind v) {
  constexpr std::array<std::string_view, 8> names{"Stun", "Root", "Slow", "Sleep", "Bleed", "Haste", "Guard", "Taunt"};
  return names[index(v)];
}
constexpr std::string_view name(SkillTarget v) {
  constexpr std::array<std::string_view, 4> names{"Enemy", "Friend", "Myself", "Corpse"};
  return names[index(v)];
}

struct SkillEffect {
  EffectKind kind{};
  float seconds = 0.0f;
  float magnitude = 0.0f;
  friend bool operator==(const SkillEffect&, const SkillEffect&) = default;
};

template <class V>
void fields(const SkillEffect& r, V&& v) {
  v("kind", r.kind);
  v("seconds", r.seconds);
  v("magnitude", r.magnitude);
}

struct SkillDef {
  std::string id;
  std::string name;
  Class class_{};  // "class" is a keyword; the external name is "class"
  std::uint8_t level = 0;
  SkillTarget target{};
  float range = 0.0f;
  float cast = 0.0f;
  float cooldown = 0.0f;
  std::uint32_t mp = 0;
  float damage = 0.0f;
  bool magic = false;
  float heal = 0.0f;
  float heal_pct = 0.0f;
  float restore_mp_pct = 0.0f;
  float area = 0.0f;
  std::optional<SkillEffect> effect;
  bool resurrect = false;
  std::string description;
  friend bool operator==(const SkillDef&, const SkillDef&) = default;
};

template <class V>
void fields(const SkillDef& r, V&& v) {
  v("id", r.id);
  v("name", r.name);
  v("class", r.class_);
  v("level", r.level);
  v("target", r.target);
  v("range", r.range);
  v("cast", r.cast);
  v("cooldown", r.cooldown);
  v("mp", r.mp);
  v("damage", r.damage);
  v("magic", r.magic);
  v("heal", r.heal);
  v("heal_pct", r.heal_pct);
  v("restore_mp_pct", r.restore_mp_pct);
  v("area", r.area);
  v("effect", r.effect);
  v("resurrect", r.resurrect);
  v("description", r.description);
}

// The whole table in table order. The first call builds it.
std::span<const SkillDef> all_skills();

// The record whose id equals `id` byte for byte, or null.
const SkillDef* skill_def(std::string_view id);

// Skills of `cls` available at `level` (inclusive), in table order.
std::vector<const SkillDef*> skills_for_class(Class cls, std::uint8_t level);

}  // namespace tw::catalog
