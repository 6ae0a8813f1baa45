// Class and combat rules, step by step in 32-bit floats in the server's
// order; every intermediate is rounded to f32.
#include <array>
#include <cmath>

#include "round_u32.hpp"
#include "tw/catalog/rules.hpp"
#include "tw/common/float_env.hpp"

namespace tw::catalog {
namespace {

struct ClassNumbers {
  float hp_at_level_1;
  float hp_per_level;
  float mp_base;
  float mp_per_level;
};

// By Class in declaration order.
constexpr std::array<ClassNumbers, 4> CLASS_NUMBERS{{
    {110.0f, 24.0f, 40.0f, 6.0f},
    {80.0f, 16.0f, 80.0f, 12.0f},
    {95.0f, 21.0f, 35.0f, 5.0f},
    {70.0f, 14.0f, 90.0f, 13.0f},
}};

// By Race in declaration order.
constexpr std::array<float, 2> RACE_HP_MUL{1.0f, 1.12f};
constexpr std::array<float, 2> RACE_MP_MUL{1.0f, 0.95f};

constexpr float LUNGE_LENGTH = 0.6f;
constexpr float RECOIL_END = 0.72f;
constexpr float RECOIL_OFFSET = -0.06f;
constexpr float LUNGE_PEAK_FACTOR = 4.0f;

constexpr float FULL_STAMINA = 100.0f;
constexpr float SPRINT_DRAIN = 20.0f;
constexpr float REST_DELAY = 2.0f;
constexpr float REFILL_PER_SECOND = 2.2222223f;  // 100 / 45 as held by the server

}  // namespace

std::uint32_t sell_price(const ItemDef& item) {
  const std::uint32_t p = item.price / 5;
  return p < 1 ? 1 : p;
}

std::uint32_t class_max_hp(Race race, Class cls, std::uint8_t level) {
  const ClassNumbers& c = CLASS_NUMBERS[index(cls)];
  // Hit points count the levels above the first.
  const unsigned n = level == 0 ? 0u : level - 1u;
  float x = static_cast<float>(n) * c.hp_per_level + c.hp_at_level_1;
  x = x * RACE_HP_MUL[index(race)];
  return detail::round_to_u32(x);
}

std::uint32_t class_max_mp(Race race, Class cls, std::uint8_t level) {
  const ClassNumbers& c = CLASS_NUMBERS[index(cls)];
  // Mana counts every level.
  const unsigned n = level == 0 ? 1u : level;
  float x = static_cast<float>(n) * c.mp_per_level + c.mp_base;
  x = x * RACE_MP_MUL[index(race)];
  return detail::round_to_u32(x);
}

float lunge_offset(float t) {
  if (std::isnan(t) || t < 0.0f || t >= RECOIL_END) return 0.0f;
  if (t >= LUNGE_LENGTH) return RECOIL_OFFSET;
  const float u = t / LUNGE_LENGTH;
  const float falling = 1.0f - u;
  const float rising = LUNGE_PEAK_FACTOR * u;
  return falling * rising;
}

float advance_stamina(float stamina, float rest, bool sprinting, float dt) {
  if (sprinting) {
    const float s = stamina + dt * (-SPRINT_DRAIN);
    return s > 0.0f ? s : 0.0f;
  }
  // A resting step is only defined for dt >= 0; a negative or NaN step counts
  // as no time at all rather than an inverted (lo > hi) limit.
  if (!(dt >= 0.0f)) dt = 0.0f;
  float w = (rest + dt) + (-REST_DELAY);
  if (w < 0.0f) w = 0.0f;
  if (w > dt) w = dt;
  const float s = stamina + w * REFILL_PER_SECOND;
  return s < FULL_STAMINA ? s : FULL_STAMINA;
}

}  // namespace tw::catalog
