#include "tw/client/app/placeholder_systems.hpp"

// Empty until their subsystems land; see the header.
namespace tw::client::placeholder {

void inventory_system() {}
void run_ui_tour() {}
void run_inv_tour() {}
void run_move_tour() {}
void run_hero_tour() {}
void inject_hero_flags() {}
void run_map_tour() {}
void run_beauty_scenario() {}
void hotbar_tour() {}
void hide_ui_for_beauty() {}
void hotbar_tour_probe() {}

}  // namespace tw::client::placeholder
