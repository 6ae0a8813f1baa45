#pragma once
// The monster table: every kind of monster the world can hold, built once on
// first use and read-only afterwards.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tw::catalog {

struct DropEntry {
  std::string item;
  float chance = 0.0f;
  std::uint32_t min = 0;
  std::uint32_t max = 0;
  friend bool operator==(const DropEntry&, const DropEntry&) = default;
};

template <class V>
void fields(const DropEntry& r, V&& v) {
  v("item", r.item);
  v("chance", r.chance);
  v("min", r.min);
  v("max", r.max);
}

struct MonsterDef {
  std::string id;
  std::string name;
  bool aggressive = false;
  bool social = false;
  float hp_mul = 0.0f;
  float dmg_mul = 0.0f;
  float speed = 0.0f;
  float attack_range = 0.0f;
  float attack_interval = 0.0f;
  float size = 0.0f;
  std::array<float, 3> colour{};
  std::vector<std::string> favoured;
  std::vector<DropEntry> drops;
  bool caster = false;
  friend bool operator==(const MonsterDef&, const MonsterDef&) = default;
};

template <class V>
void fields(const MonsterDef& r, V&& v) {
  v("id", r.id);
  v("name", r.name);
  v("aggressive", r.aggressive);
  v("social", r.social);
  v("hp_mul", r.hp_mul);
  v("dmg_mul", r.dmg_mul);
  v("speed", r.speed);
  v("attack_range", r.attack_range);
  v("attack_interval", r.attack_interval);
  v("size", r.size);
  v("colour", r.colour);
  v("favoured", r.favoured);
  v("drops", r.drops);
  v("caster", r.caster);
}

// The whole table in table order. The first call builds it.
std::span<const MonsterDef> all_monsters();

// The record whose id equals `id` byte for byte, or null.
const MonsterDef* monster_def(std::string_view id);

// A non-caster record: reach size * 0.5 + 2.2 in 32-bit floats, an attack
// every 1.6 s.
MonsterDef make_monster(std::string id, std::string name, bool aggressive, bool social, float hp_mul, float dmg_mul,
                        float speed, float size, std::array<float, 3> colour, std::vector<std::string> favoured,
                        std::vector<DropEntry> drops);

}  // namespace tw::catalog
