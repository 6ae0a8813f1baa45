#pragma once
// The lines the player prepares for an own shop: one per backpack stack put
// up for sale, in the order added. Kept for the whole run and emptied only
// when the shop opens.
#include <cstdint>
#include <vector>

#include "tw/protocol/entity_id.hpp"

namespace tw::client::ui {

struct ShopPlanLine {
  protocol::ItemId item = 0;
  std::uint32_t count = 0;
  std::uint32_t price = 0;  // crowns per piece
  friend bool operator==(const ShopPlanLine&, const ShopPlanLine&) = default;
};

struct ShopPlan {
  std::vector<ShopPlanLine> lines;
};

}  // namespace tw::client::ui
