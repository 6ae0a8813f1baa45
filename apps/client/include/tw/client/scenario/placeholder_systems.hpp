#pragma once
// Systems whose subsystems have not landed yet. Each holds its place in the
// schedules under its own name, so that the ordering of the real systems
// around it is already right; a subsystem that lands takes its names out of
// this list and registers the real systems at the same places.

namespace tw::client::placeholder {

// ---- PLACEHOLDERS: remove each name when its subsystem lands -------------
// Scripted scenarios
void run_map_tour();
void hotbar_tour();
void hotbar_tour_probe();
// ---- END OF PLACEHOLDERS -------------------------------------------------

}  // namespace tw::client::placeholder
