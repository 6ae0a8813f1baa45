#pragma once
// Places one catalogued prop in the world: the only way scenery code puts a
// prop model down.
#include <string_view>

#include "tw/client/models/model_cache.hpp"
#include "tw/engine/ecs/commands.hpp"
#include "tw/engine/math/transform.hpp"
#include "tw/engine/math/vec.hpp"

namespace tw::client {

// Marks a prop placed by `spawn_prop` until the scenery has decided whether
// it is drawn on its own or joined with its neighbours.
struct StaticProp {};

// The transform a prop of native size `native` and lift `lift` gets for the
// requested size: uniform from the horizontal ratios with `fit` (at least
// 0.01), per axis without; raised so its base sits at `position`.
engine::Transform prop_transform(engine::Vec3 native, float lift, engine::Vec3 position, float yaw, engine::Vec3 size,
                                 bool fit);

// False (and nothing spawned) when the key is not a catalogued prop. A view
// distance above 0 hides the prop while the camera is that far or farther.
bool spawn_prop(engine::Commands& commands, const ModelCache& cache, std::string_view key, engine::Vec3 position,
                float yaw, engine::Vec3 size, bool fit, float view_distance);

}  // namespace tw::client
