#pragma once
// The map tour: the world map window with zooming, dragging, keyboard
// panning and the legend, the Veil opening and closing over the regions, the
// fallen pack after a death, and closing and reopening windows.
#include <optional>

#include "tw/client/core/app_resources.hpp"
#include "tw/client/game/game_state.hpp"
#include "tw/client/hud/world_map.hpp"
#include "tw/client/net/server_connection.hpp"
#include "tw/client/scenario/interface_lookups.hpp"
#include "tw/client/scenario/scenario_ops.hpp"
#include "tw/client/scenario/scenario_state.hpp"

namespace tw::client {

// The own position before the arrow-key step.
struct MapTourMemory {
  std::optional<P2> before_arrow;
};

using MapViewports =
    engine::Query<const hud::MapViewport, const engine::ui::ComputedNode, const engine::ui::UiGlobalTransform>;

// The middle of the map viewport in logical pixels while it is laid out
// wider than a pixel, else the middle of the window.
engine::Vec2 map_middle(const engine::ui::ComputedNode* viewport, const engine::ui::UiGlobalTransform* at,
                        const engine::Window& window);

// "Some(\"Map\")" or "None": the open window's label as the map tour prints it.
std::string open_window_label(const std::optional<OpenWindow>& window);

void run_map_tour(engine::Commands commands, engine::ResMut<ScenarioState> state, engine::ResMut<GameState> game,
                  engine::Res<WorldHandle> world, engine::Res<ServerConnection> connection,
                  engine::Option<engine::Res<CaptureTarget>> capture, engine::Local<MapTourMemory> memory,
                  PrimaryWindows windows, MapViewports viewports, TextNodes texts,
                  engine::EventWriter<engine::KeyboardInput> keys, engine::EventWriter<engine::MouseWheel> wheel,
                  engine::EventWriter<engine::MouseButtonInput> buttons,
                  engine::EventWriter<engine::MouseMotion> motion, engine::EventWriter<engine::CursorMoved> cursor,
                  engine::EventWriter<engine::AppExit> exit);

}  // namespace tw::client
