#include "tw/client/scenario/placeholder_systems.hpp"

// Empty until their subsystems land; see the header.
namespace tw::client::placeholder {

void run_map_tour() {}
void hotbar_tour() {}
void hotbar_tour_probe() {}

}  // namespace tw::client::placeholder
