// Quality of a crafted item, in 32-bit floats in the server's order.
#include <algorithm>
#include <array>

#include "tw/catalog/recipe.hpp"
#include "tw/common/float_env.hpp"

namespace tw::catalog {
namespace {

float mastery_factor(std::uint32_t mastery) {
  const float ratio = static_cast<float>(mastery) / 1000.0f;
  return ratio < 1.0f ? ratio : 1.0f;
}

}  // namespace

std::array<float, 5> quality_shares(std::uint32_t mastery) {
  const float k = mastery_factor(mastery);
  return {90.0f - 55.0f * k, 26.0f * k + 9.0f, 19.0f * k + 1.0f, 9.0f * k, k};
}

Quality roll_quality(std::uint32_t mastery, float roll) {
  const float k = mastery_factor(mastery);
  const float t1 = 90.0f - 55.0f * k;
  const float t2 = t1 + (26.0f * k + 9.0f);
  const float t3 = t2 + (19.0f * k + 1.0f);
  const float t4 = t3 + 9.0f * k;
  const float t5 = t4 + k;
  // A NaN roll fails every comparison and ends as Basic.
  if (roll < t1) return Quality::Basic;
  if (roll < t2) return Quality::Uncommon;
  if (roll < t3) return Quality::Rare;
  if (roll < t4) return Quality::Epic;
  if (roll < t5) return Quality::Legendary;
  return Quality::Basic;
}

}  // namespace tw::catalog
