#pragma once
// Small pure rules of classes and combat that client and server must compute
// identically, in 32-bit floats.
#include <cstdint>

#include "tw/catalog/enums.hpp"
#include "tw/catalog/item.hpp"

namespace tw::catalog {

// What the grocer pays per unit: price / 5, at least 1.
std::uint32_t sell_price(const ItemDef& item);

std::uint32_t class_max_hp(Race race, Class cls, std::uint8_t level);
std::uint32_t class_max_mp(Race race, Class cls, std::uint8_t level);

// Forward offset factor of the attack lunge, t seconds after the attack began.
float lunge_offset(float t);

// One step of the stamina rule; the caller keeps the rest time itself.
// A resting step with a negative or NaN dt counts as a step of length 0.
float advance_stamina(float stamina, float rest, bool sprinting, float dt);

}  // namespace tw::catalog
