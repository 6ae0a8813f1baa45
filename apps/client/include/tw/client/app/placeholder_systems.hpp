#pragma once
// Systems whose subsystems have not landed yet. Each holds its place in the
// schedules under its own name, so that the ordering of the real systems
// around it is already right; a subsystem that lands takes its names out of
// this list and registers the real systems at the same places.
#include "tw/client/app/close_request.hpp"
#include "tw/engine/assets/asset_server.hpp"
#include "tw/client/core/app_resources.hpp"
#include "tw/client/game/game_state.hpp"
#include "tw/client/ui/skin/ui_images.hpp"
#include "tw/engine/ecs/commands.hpp"
#include "tw/engine/ecs/system_param.hpp"

namespace tw::client::placeholder {

// ---- PLACEHOLDERS: remove each name when its subsystem lands -------------
// HUD, chat and maps
// Until the HUD exists, its set-up provides what the windows need: the
// image registry, the skin, the window root, the scrim and the tooltip.
void setup_hud(engine::Commands commands, engine::Option<engine::Res<AssetDir>> assets,
               engine::Option<engine::ResMut<ui::ImageStore>> store,
               engine::Option<engine::ResMut<engine::AssetServer>> server);
void draw_map_icons();
void submit_chat_line();
void track_pointer_over_ui();
void update_hud();
// Until the HUD exists, its watcher sets the UI-dirty flag when the hero
// list, the phase or the notice differ from what the window last showed.
void flag_signature_change(engine::ResMut<GameState> gs);
void update_hotbar_slots();
void drag_hotbar_slot();
void update_stamina_bar();
void update_swing_bar();
void region_banner();
void update_sit_chip();
void update_target_frame();
void await_logout_answer();
void update_world_map();
void on_minimap_click();
void update_minimap();
// Scripted scenarios
void run_inv_tour();
void run_map_tour();
void hotbar_tour();
void hotbar_tour_probe();
// (`handle_close_request` of the HUD is the interim one of close_request.hpp:
// it ends the game at once until the quit confirmation exists.)
// ---- END OF PLACEHOLDERS -------------------------------------------------

}  // namespace tw::client::placeholder
