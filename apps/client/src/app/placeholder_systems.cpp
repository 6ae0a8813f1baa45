#include "tw/client/app/placeholder_systems.hpp"

// Empty until their subsystems land; see the header.
namespace tw::client::placeholder {

void setup_hud() {}
void draw_map_icons() {}
void submit_chat_line() {}
void track_pointer_over_ui() {}
void update_hud() {}
void flag_signature_change() {}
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
void dispatch_ui_actions() {}
void windows_system() {}
void inventory_system() {}
void run_inv_tour() {}
void run_map_tour() {}
void hotbar_tour() {}
void hotbar_tour_probe() {}

}  // namespace tw::client::placeholder
