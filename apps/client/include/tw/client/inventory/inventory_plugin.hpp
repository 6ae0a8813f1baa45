#pragma once
// The inventory in the frame: its cells, drag and drop and tooltips, seen
// before the windows are built again.
#include "tw/engine/app/app.hpp"

namespace tw::client::inventory {

struct InventoryPlugin {
  void build(engine::App& app) const;
};

}  // namespace tw::client::inventory
