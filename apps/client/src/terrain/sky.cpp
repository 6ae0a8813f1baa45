/*
 * Paints the sky as vertex colours on a dome that is kept centred on the camera. One function
 * gives the colour for a view direction from its height, the sun's direction and the colour below
 * the horizon; the mesh builder samples it once per vertex. The sun is therefore baked in, and a
 * new sun direction needs a new mesh.
 */
#include "tw/client/terrain/sky.hpp"

#include <cmath>

#include "tw/client/core/panic.hpp"
#include "tw/common/float_order.hpp"
#include "tw/engine/render/components.hpp"

namespace tw::client {
namespace {

using engine::Vec3;
using Rgb = std::array<float, 3>;

constexpr Rgb HORIZON{0.76f, 0.8f, 0.86f};
constexpr Rgb SUN_GLOW{1.0f, 0.88f, 0.7f};

float clamp01(float x) { return tw::clamp_keep_nan(x, 0.0f, 1.0f); }
float smooth(float x) { return (3.0f - 2.0f * x) * (x * x); }

// Leaves `out` alone on failure. The negated comparison also rejects a NaN length.
bool normalise(Vec3 v, Vec3& out) {
  const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (!(len > 0.0f) || !std::isfinite(len)) return false;
  out = Vec3{v.x / len, v.y / len, v.z / len};
  return true;
}

// The normalised horizontal part, or zero when there is none.
std::array<float, 2> flat(Vec3 v) {
  const float len = std::sqrt(v.x * v.x + v.z * v.z);
  if (!(len > 0.0f) || !std::isfinite(len)) return {0.0f, 0.0f};
  return {v.x / len, v.z / len};
}

}  // namespace

std::array<float, 3> sky_color_for_direction(Vec3 direction, Vec3 sun, Rgb below) {
  Vec3 d{0.0f, 1.0f, 0.0f};
  if (!normalise(direction, d)) d = Vec3{0.0f, 1.0f, 0.0f};
  Rgb base{};
  float haze = 0.0f;
  if (d.y >= 0.0f) {
    // k goes from 0 at the horizon to 1 at d.y = 0.65, taking the colour from HORIZON to (0.34,
    // 0.54, 0.80). The constants start at HORIZON so that both halves meet without a seam.
    const float k = clamp01(std::pow(smooth(clamp01(d.y / 0.65f)), 0.8f));
    base = {0.76f - 0.42f * k, 0.8f - 0.26f * k, 0.86f - 0.06f * k};
    haze = 1.0f - smooth(clamp01(d.y / 0.45f));
  } else {
    // A narrow band under the horizon: r is 1 at d.y = 0, 0.5 at -0.04 and 0 from -0.08 down.
    const float r = smooth(clamp01((d.y + 0.08f) / 0.08f));
    for (std::size_t i = 0; i < 3; ++i) base[i] = below[i] + r * (HORIZON[i] - below[i]);
    haze = r;
  }
  Vec3 s{0.0f, 1.0f, 0.0f};
  if (!normalise(sun, s)) s = Vec3{0.0f, 1.0f, 0.0f};
  const auto hd = flat(d);
  const auto hs = flat(s);
  const float a = std::fmax(0.0f, hd[0] * hs[0] + hd[1] * hs[1]);
  const float c = std::fmax(0.0f, d.x * s.x + d.y * s.y + d.z * s.z);
  // The first term is a wide glow along the sun's bearing, fading with haze; the second is a tight
  // spot around the sun itself. Looking straight at a sun on the horizon gives 0.45 + 0.5, capped
  // to 0.8. With the sun overhead hs is zero and only the spot remains.
  const float glow = clamp01(std::fmin(0.45f * (a * a * a) * haze + 0.5f * std::pow(c, 24.0f), 0.8f));
  Rgb out{};
  for (std::size_t i = 0; i < 3; ++i) out[i] = base[i] + glow * (SUN_GLOW[i] - base[i]);
  return out;
}

engine::Mesh build_dome_mesh(Vec3 sun, Rgb below) {
  engine::Mesh mesh = engine::sphere_uv_mesh(1.0f, 64, 32);
  mesh.colors.clear();
  mesh.colors.reserve(mesh.positions.size());
  for (const Vec3& p : mesh.positions) {
    const Rgb c = sky_color_for_direction(p, sun, below);
    // The mixing above is done on sRGB values, so the conversion comes last.
    mesh.colors.push_back(
        engine::Vec4{engine::srgb_to_linear(c[0]), engine::srgb_to_linear(c[1]), engine::srgb_to_linear(c[2]), 1.0f});
  }
  return mesh;
}

void spawn_sky_dome(engine::Commands& commands, engine::Assets<engine::Mesh>& meshes,
                    engine::Assets<engine::StandardMaterial>& materials, Vec3 sun, Rgb below) {
  engine::StandardMaterial material;
  material.base_color = engine::Color::WHITE();
  material.unlit = true;
  // The camera sits inside the sphere, so its inner faces must be drawn.
  material.cull_mode.reset();
  // The dome lies beyond the fog's far end; fogged, it would be one flat colour.
  material.fog_enabled = false;
  const auto material_handle = materials.add(material);
  const auto mesh_handle = meshes.add(build_dome_mesh(sun, below));
  if (!material_handle.is_valid() || !mesh_handle.is_valid()) panic("sky dome: the mesh or material store refused");
  commands.spawn(SkyDome{}, engine::Mesh3d{mesh_handle}, engine::MeshMaterial3d{material_handle},
                 engine::Transform::from_scale(Vec3::splat(SKY_DOME_RADIUS_M)), engine::NotShadowCaster{},
                 engine::NotShadowReceiver{}, engine::Background{});
}

// Excluding cameras from the dome query keeps the read and the written transforms apart.
void follow_camera_sky(
    engine::Query<const engine::Transform, engine::With<engine::Camera3d>> cameras,
    engine::Query<engine::Transform, engine::With<SkyDome>, engine::Without<engine::Camera3d>> domes) {
  auto camera = cameras.single();
  if (!camera) return;
  const Vec3 at = camera->get().translation;
  for (auto dome : domes) {
    const Vec3& now = dome.read().translation;
    // Write access is taken only after a move, so a still camera leaves the dome untouched.
    if (now.x != at.x || now.y != at.y || now.z != at.z) dome.write().translation = at;
  }
}

engine::Transform sun_transform() {
  return engine::Transform::from_xyz(0.0f, 100.0f, 0.0f).looking_at(Vec3{-0.8f, -0.7f, -0.45f}, Vec3{0.0f, 1.0f, 0.0f});
}

}  // namespace tw::client
