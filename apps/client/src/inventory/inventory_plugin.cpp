/*
 * Hooks the inventory into the app: inventory_system joins the Update schedule as a member of the
 * WindowInput set.
 */
#include "tw/client/inventory/inventory_plugin.hpp"

#include "tw/client/core/client_sets.hpp"
#include "tw/client/inventory/inventory_interaction.hpp"
#include "tw/engine/app/system_config.hpp"

namespace tw::client::inventory {

void InventoryPlugin::build(engine::App& app) const {
  app.add_systems(engine::Update, engine::sys<inventory_system>.in_set(sets::WindowInput));
}

}  // namespace tw::client::inventory
