#pragma once
// The sky: a large unlit sphere around the camera whose vertex colours hold
// the whole gradient, and the orientation of the sun light.
#include <array>

#include "tw/engine/assets/assets.hpp"
#include "tw/engine/ecs/commands.hpp"
#include "tw/engine/ecs/query.hpp"
#include "tw/engine/math/transform.hpp"
#include "tw/engine/render/camera.hpp"
#include "tw/engine/render/material.hpp"
#include "tw/engine/render/mesh.hpp"

namespace tw::client {

struct SkyDome {};

inline constexpr float SKY_DOME_RADIUS_M = 980.0f;

// sRGB colour of the sky seen along `direction`.
std::array<float, 3> sky_color_for_direction(engine::Vec3 direction, engine::Vec3 sun, std::array<float, 3> below);

// A 64 x 32 unit UV sphere coloured (linear) by the sky for that sun.
engine::Mesh build_dome_mesh(engine::Vec3 sun, std::array<float, 3> below);

void spawn_sky_dome(engine::Commands& commands, engine::Assets<engine::Mesh>& meshes,
                    engine::Assets<engine::StandardMaterial>& materials, engine::Vec3 sun, std::array<float, 3> below);

// Keeps the dome centred on the camera.
void follow_camera_sky(
    engine::Query<const engine::Transform, engine::With<engine::Camera3d>> cameras,
    engine::Query<engine::Transform, engine::With<SkyDome>, engine::Without<engine::Camera3d>> domes);

engine::Transform sun_transform();

}  // namespace tw::client
