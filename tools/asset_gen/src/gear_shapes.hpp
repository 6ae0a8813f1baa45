// Hand-held gear and armour pieces: the gear nodes of the mossbell adventurers
// and the separate hero weapon files use the same shapes. Shapes are drawn in
// the local frame of the bone that carries them (grip at the origin, blade
// along +z), in units of the owner's height.
#pragma once

#include <string>

#include "mesh_builder.hpp"

namespace tw::asset_gen {

// Draws the gear piece called `name` (one of the gear node names, or a hero
// weapon name such as "vanguard_sword_1h") scaled by `unit`. Returns false for
// an unknown name.
bool draw_gear(MeshBuilder& mb, const std::string& name, float unit);

}  // namespace tw::asset_gen
