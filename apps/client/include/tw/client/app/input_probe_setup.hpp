#pragma once
// Adds the input probe's systems to the frame when TW_INPUT_PROBE is "1".
#include "tw/engine/app/app.hpp"

namespace tw::client {

// Prints the probe's first line and adds its five systems; does nothing
// unless the switch is on.
void setup_input_probe(engine::App& app);
// The same without reading the environment (tests).
void add_input_probe_systems(engine::App& app);

}  // namespace tw::client
