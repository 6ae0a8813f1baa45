#pragma once
// The renderer's CPU-side systems (exclusive: they add the computed
// components an entity lacks).

namespace tw::engine {

class World;

void propagate_transforms(World& world);
void compute_visibility(World& world);
void update_camera_targets(World& world);

}  // namespace tw::engine
