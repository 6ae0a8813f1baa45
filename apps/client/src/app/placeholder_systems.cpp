/*
 * Sets up the shared UI images and skin textures and spawns the first UI roots, while most of the
 * other systems here have empty bodies and leave the world alone. The setup hands both texture
 * sets over as resources once the roots that need them are spawned. One working system compares
 * the character list with its stored signature and marks the game state dirty when they differ.
 */
#include "tw/client/app/placeholder_systems.hpp"

#include "tw/client/inventory/inventory_interaction.hpp"
#include "tw/client/ui/skin/skin.hpp"
#include "tw/client/ui/skin/widget.hpp"
#include "tw/client/ui/windows/hero_rules.hpp"
#include "tw/client/ui/windows/window_frame.hpp"

// Empty until their subsystems land (but for the two interim ones); see the header.
namespace tw::client::placeholder {

void setup_hud(engine::Commands commands, engine::Option<engine::Res<AssetDir>> assets,
               engine::Option<engine::ResMut<ui::ImageStore>> store,
               engine::Option<engine::ResMut<engine::AssetServer>> server) {
  // The three resources are needed together, so an app that lacks one of them gets none of these
  // widgets rather than some.
  if (!assets || !store || !server) return;
  ui::ImageStore& images = (*store).write();
  ui::UiImages registry = ui::register_ui_images((*assets)->path, images, (*server).write());
  ui::SkinTextures skin = ui::load_skin_textures((*assets)->path, images, (*server).write());
  ui::spawn_window_root(commands, skin.panel_bg);
  ui::spawn_scrim(commands, registry);
  inventory::spawn_inv_tooltip(commands);
  ui::spawn_widget_tip(commands, skin.panel_bg);
  // The two moves have to stay last, because the spawn calls above still read registry and
  // skin.panel_bg.
  commands.insert_resource(std::move(registry));
  commands.insert_resource(std::move(skin));
}
void draw_map_icons() {}
void submit_chat_line() {}
void track_pointer_over_ui() {}
void update_hud() {}
void flag_signature_change(engine::ResMut<GameState> gs) {
  // The stored signature is not updated here, so dirty is raised again on later runs until other
  // code stores the new one.
  if (ui::character_list_signature(*gs) != gs->char_list_signature) gs.write().dirty = true;
}
void update_hotbar_slots() {}
void drag_hotbar_slot() {}
void update_stamina_bar() {}
void update_swing_bar() {}
void region_banner() {}
void update_sit_chip() {}
void update_target_frame() {}
void await_logout_answer() {}
void update_world_map() {}
void on_minimap_click() {}
void update_minimap() {}
void run_inv_tour() {}
void run_map_tour() {}
void hotbar_tour() {}
void hotbar_tour_probe() {}

}  // namespace tw::client::placeholder
