#pragma once
// The inventory tour: rings, tooltips, an unmade-gear position, enchant and
// durability marks, the two-hander ghost, the weight limit, the trash
// confirmation, the character window and the field lock.
#include <cstdint>
#include <optional>

#include "tw/client/core/app_resources.hpp"
#include "tw/client/game/game_state.hpp"
#include "tw/client/inventory/inventory_cells.hpp"
#include "tw/client/net/server_connection.hpp"
#include "tw/client/scenario/scenario_ops.hpp"
#include "tw/client/scenario/scenario_state.hpp"
#include "tw/engine/ui/computed.hpp"

namespace tw::client {

using InvCells = engine::Query<const inventory::InvCell, const engine::ui::ComputedNode,
                               const engine::ui::UiGlobalTransform>;

// How many packs of `per` weight fill the load up to 70 % of the capacity.
std::uint32_t packs_to_slow(std::uint32_t load, std::uint32_t capacity, std::uint32_t per);
// The backpack's weight of one iron ore pack: 1 for 0, 80 without the item.
std::uint32_t ore_pack_weight();

void run_inv_tour(engine::Commands commands, engine::ResMut<ScenarioState> state, engine::ResMut<GameState> game,
                  engine::Res<WorldHandle> world, engine::Res<ServerConnection> connection,
                  engine::Option<engine::Res<CaptureTarget>> capture, PrimaryWindows windows, InvCells cells,
                  engine::EventWriter<engine::MouseButtonInput> buttons, engine::EventWriter<engine::AppExit> exit);

}  // namespace tw::client
