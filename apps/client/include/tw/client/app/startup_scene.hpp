#pragma once
// The start-up scene: the one 3D camera with its distance fog and ambient
// light, the sky dome around it, and, for scripted runs, the image the
// camera renders into.
#include "tw/client/core/app_resources.hpp"
#include "tw/client/palette/palette.hpp"
#include "tw/engine/assets/assets.hpp"
#include "tw/engine/ecs/commands.hpp"
#include "tw/engine/ecs/system_param.hpp"
#include "tw/engine/image/image.hpp"
#include "tw/engine/math/vec3.hpp"
#include "tw/engine/render/material.hpp"
#include "tw/engine/render/mesh.hpp"

namespace tw::client {

inline constexpr engine::Vec3 STARTUP_CAMERA_POS{512.0f, 80.0f, 700.0f};
inline constexpr engine::Vec3 STARTUP_CAMERA_LOOK{0.0f, -70.0f, -188.0f};
inline constexpr engine::Vec3 STARTUP_SUN_DIRECTION{0.8f, 0.7f, 0.45f};
inline constexpr float FOG_START_M = 60.0f;
inline constexpr float FOG_END_M = 600.0f;
inline constexpr float AMBIENT_BRIGHTNESS = 360.0f;

void spawn_startup_scene(engine::Commands commands, engine::ResMut<engine::Assets<engine::Mesh>> meshes,
                         engine::ResMut<engine::Assets<engine::StandardMaterial>> materials,
                         engine::Option<engine::ResMut<CaptureTarget>> capture,
                         engine::ResMut<engine::Assets<engine::Image>> images,
                         engine::Option<engine::Res<Palette>> palette);

}  // namespace tw::client
