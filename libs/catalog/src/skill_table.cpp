// The skill table. Knight, then Warrior, Wizard and Cleric: this is the
// table's own order, not the declaration order of Class.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "table_builds.hpp"
#include "tw/catalog/skill.hpp"

namespace tw::catalog {
namespace {

// One flat row per skill, copied by build_skill_table into a SkillDef that owns its strings. Rows
// are filled by position, so two neighbouring floats swapped by mistake would still compile.
struct SkillRow {
  std::string_view id;
  std::string_view name;
  Class cls;
  std::uint8_t level;
  SkillTarget target;
  std::uint32_t mp;
  // Rows that target Myself all carry 3.0 here.
  float range;
  float cast;
  float cooldown;
  float damage;
  // Set on the healing rows heal and group_heal as well as on damage rows. Sleep, holy_bind and
  // blessing, which neither hurt nor heal, leave it false.
  bool magic;
  float heal;
  // A fraction, not a percentage: 0.3 in second_wind is the 30 % of its description. The plain
  // heal field is used by heal and group_heal instead.
  float heal_pct;
  // Also a fraction: mana_surge has 0.4 for 40 %.
  float restore_mp_pct;
  // A radius in metres, as in whirlwind (5) and fireball (6). Zero marks a skill without an area.
  float area;
  // Kind, seconds, then strength as a fraction: {Slow, 8, 0.4} in hamstring slows by 40 % for 8 s.
  // Stun, Sleep, Root and Taunt carry strength 0.
  std::optional<SkillEffect> effect;
  bool resurrect;
  // Repeats numbers of the row by hand, so a changed duration or strength must be changed here
  // too. The text itself also counts in the fingerprint.
  std::string_view description;
};

using C = Class;
using T = SkillTarget;
using E = EffectKind;
constexpr std::optional<SkillEffect> NONE = std::nullopt;

// Five rows each for Knight, Warrior and Wizard and six for Cleric, with levels never falling
// within a class. Raise the size with each new row: a size larger than the list would leave blank
// skills at the end.
const std::array<SkillRow, 21> SKILL_ROWS{{
    {"power_strike", "Power Strike", C::Knight, 1, T::Enemy, 6, 3.0f, 0.4f, 6.0f, 1.6f, false, 0.0f, 0.0f, 0.0f, 0.0f,
     NONE, false, "A heavy blow."},
    {"shield_bash", "Shield Bash", C::Knight, 4, T::Enemy, 12, 3.0f, 0.4f, 18.0f, 0.6f, false, 0.0f, 0.0f, 0.0f, 0.0f,
     SkillEffect{E::Stun, 2.5f, 0.0f}, false, "Stuns the target for 2.5 s. Breaks an escape cast."},
    {"second_wind", "Second Wind", C::Knight, 7, T::Myself, 15, 3.0f, 0.0f, 40.0f, 0.0f, false, 0.0f, 0.3f, 0.0f, 0.0f,
     NONE, false, "Heal 30 % of your health."},
    {"iron_guard", "Iron Guard", C::Knight, 11, T::Myself, 15, 3.0f, 0.0f, 45.0f, 0.0f, false, 0.0f, 0.0f, 0.0f, 0.0f,
     SkillEffect{E::Guard, 15.0f, 0.4f}, false, "+40 % defence for 15 s."},
    {"provoke", "Provoke", C::Knight, 15, T::Myself, 15, 3.0f, 0.3f, 20.0f, 0.0f, false, 0.0f, 0.0f, 0.0f, 8.0f,
     SkillEffect{E::Taunt, 6.0f, 0.0f}, false, "Monsters around you attack you for 6 s."},
    {"heavy_strike", "Heavy Strike", C::Warrior, 1, T::Enemy, 8, 3.0f, 0.8f, 8.0f, 2.0f, false, 0.0f, 0.0f, 0.0f, 0.0f,
     NONE, false, "A slow, crushing strike."},
    {"rend", "Rend", C::Warrior, 3, T::Enemy, 10, 3.0f, 0.3f, 12.0f, 0.5f, false, 0.0f, 0.0f, 0.0f, 0.0f,
     SkillEffect{E::Bleed, 10.0f, 0.25f}, false, "The target bleeds for 10 s."},
    {"hamstring", "Hamstring", C::Warrior, 6, T::Enemy, 8, 3.0f, 0.3f, 15.0f, 0.4f, false, 0.0f, 0.0f, 0.0f, 0.0f,
     SkillEffect{E::Slow, 8.0f, 0.4f}, false, "Slows the target by 40 % for 8 s."},
    {"frenzy", "Frenzy", C::Warrior, 10, T::Myself, 15, 3.0f, 0.0f, 50.0f, 0.0f, false, 0.0f, 0.0f, 0.0f, 0.0f,
     SkillEffect{E::Haste, 12.0f, 0.35f}, false, "+35 % attack speed for 12 s."},
    {"whirlwind", "Whirlwind", C::Warrior, 14, T::Myself, 20, 3.0f, 0.6f, 12.0f, 1.1f, false, 0.0f, 0.0f, 0.0f, 5.0f,
     NONE, false, "Hits every enemy within 5 m."},
    {"firebolt", "Firebolt", C::Wizard, 1, T::Enemy, 8, 24.0f, 1.6f, 1.5f, 1.4f, true, 0.0f, 0.0f, 0.0f, 0.0f, NONE,
     false, "A bolt of fire."},
    {"frost_bind", "Frost Bind", C::Wizard, 4, T::Enemy, 12, 24.0f, 1.0f, 10.0f, 0.5f, true, 0.0f, 0.0f, 0.0f, 0.0f,
     SkillEffect{E::Slow, 6.0f, 0.5f}, false, "Slows the target by 50 % for 6 s."},
    {"mana_surge", "Mana Surge", C::Wizard, 6, T::Myself, 0, 3.0f, 2.0f, 60.0f, 0.0f, false, 0.0f, 0.0f, 0.4f, 0.0f,
     NONE, false, "Restore 40 % of your mana."},
    {"sleep", "Sleep", C::Wizard, 8, T::Enemy, 18, 22.0f, 1.4f, 25.0f, 0.0f, false, 0.0f, 0.0f, 0.0f, 0.0f,
     SkillEffect{E::Sleep, 8.0f, 0.0f}, false, "The target sleeps for 8 s or until hurt. Breaks an escape cast."},
    {"fireball", "Fireball", C::Wizard, 12, T::Enemy, 30, 24.0f, 2.2f, 10.0f, 1.2f, true, 0.0f, 0.0f, 0.0f, 6.0f, NONE,
     false, "Burns everything within 6 m of the target."},
    {"smite", "Smite", C::Cleric, 1, T::Enemy, 7, 22.0f, 1.6f, 2.0f, 1.0f, true, 0.0f, 0.0f, 0.0f, 0.0f, NONE, false,
     "Holy light hurts the target."},
    {"heal", "Heal", C::Cleric, 1, T::Friend, 12, 24.0f, 2.0f, 2.0f, 0.0f, true, 1.6f, 0.0f, 0.0f, 0.0f, NONE, false,
     "Heals a friend or yourself."},
    {"holy_bind", "Holy Bind", C::Cleric, 5, T::Enemy, 12, 22.0f, 1.2f, 18.0f, 0.0f, false, 0.0f, 0.0f, 0.0f, 0.0f,
     SkillEffect{E::Root, 5.0f, 0.0f}, false, "Roots the target for 5 s."},
    {"blessing", "Blessing", C::Cleric, 8, T::Friend, 15, 24.0f, 1.0f, 10.0f, 0.0f, false, 0.0f, 0.0f, 0.0f, 0.0f,
     SkillEffect{E::Guard, 60.0f, 0.25f}, false, "+25 % defence for 60 s."},
    {"resurrect", "Resurrect", C::Cleric, 10, T::Corpse, 40, 10.0f, 5.0f, 30.0f, 0.0f, false, 0.0f, 0.0f, 0.0f, 0.0f,
     NONE, true, "Raise a fallen player where they lie."},
    {"group_heal", "Group Heal", C::Cleric, 14, T::Myself, 35, 3.0f, 2.5f, 12.0f, 0.0f, true, 1.0f, 0.0f, 0.0f, 15.0f,
     NONE, false, "Heals you and your party within 15 m."},
}};

// Copies field by field, so a field added to SkillRow reaches callers only once it has a line here
// as well.
std::vector<SkillDef> build_skill_table() {
  // Counted on entry, so a second build would show in the first-use test.
  detail::table_builds().skills.fetch_add(1);
  std::vector<SkillDef> out;
  out.reserve(SKILL_ROWS.size());
  for (const SkillRow& r : SKILL_ROWS) {
    SkillDef s;
    s.id = std::string(r.id);
    s.name = std::string(r.name);
    s.class_ = r.cls;
    s.level = r.level;
    s.target = r.target;
    s.range = r.range;
    s.cast = r.cast;
    s.cooldown = r.cooldown;
    s.mp = r.mp;
    s.damage = r.damage;
    s.magic = r.magic;
    s.heal = r.heal;
    s.heal_pct = r.heal_pct;
    s.restore_mp_pct = r.restore_mp_pct;
    s.area = r.area;
    s.effect = r.effect;
    s.resurrect = r.resurrect;
    s.description = std::string(r.description);
    out.push_back(std::move(s));
  }
  return out;
}

// The table never changes after it is built, so the pointers handed out by the lookups below stay
// valid until the process exits.
const std::vector<SkillDef>& skill_table() {
  // Built by the first caller; others wait until it is published.
  static const std::vector<SkillDef> table = build_skill_table();
  return table;
}

}  // namespace

std::span<const SkillDef> all_skills() { return skill_table(); }

// A linear scan over 21 rows for an exact id; null when there is none.
const SkillDef* skill_def(std::string_view id) {
  for (const SkillDef& s : skill_table()) {
    if (std::string_view(s.id) == id) return &s;
  }
  return nullptr;
}

// The level limit is inclusive and table order is kept: a Cleric at level 1 gets smite, then heal.
// Level 0 gives an empty list, because the lowest skill level is 1. The pointers lead into the
// shared table, so the caller frees nothing.
std::vector<const SkillDef*> skills_for_class(Class cls, std::uint8_t level) {
  std::vector<const SkillDef*> out;
  for (const SkillDef& s : skill_table()) {
    if (s.class_ == cls && s.level <= level) out.push_back(&s);
  }
  return out;
}

}  // namespace tw::catalog
