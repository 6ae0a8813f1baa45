/*
 * Works out the geometry and naming of the beauty shots: camera and sun directions, a place for
 * the character, and the text that labels each shot. The functions keep no state. Heading 0 points
 * to -z and 90 to +x, and view_direction and place_character_behind_camera must agree on this.
 */
#include "tw/client/scenario/beauty_geometry.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "tw/common/numbers.hpp"
#include "tw/engine/math/transform.hpp"
#include "tw/world/queries.hpp"

namespace tw::client {

namespace {

constexpr float DEG = 0.017453292f;

bool in_view_region(const world::World& w, P2 p, const BeautyView& v) {
  if (!world::is_walkable(w, p.x, p.z)) return false;
  const world::Region* r = world::region_containing(w, p.x, p.z);
  return r != nullptr && r->id.x == v.region[0] && r->id.z == v.region[1];
}

}  // namespace

engine::Quat look_rotation(engine::Vec3 d) {
  const bool usable = std::isfinite(d.x) && std::isfinite(d.y) && std::isfinite(d.z) && engine::length_squared(d) > 0.0f;
  if (!usable) return engine::Quat::identity();
  engine::Transform t;
  return t.looking_at(d, engine::Vec3{0.0f, 1.0f, 0.0f}).rotation;
}

// Takes the height of the rotated +z axis as the sine of the elevation, so a y of 0.5 gives 30
// degrees. Rounding can leave y just above 1, where asin would give NaN, hence the clamp.
float sun_elevation_deg(engine::Quat rotation) {
  const engine::Vec3 back = rotation * engine::Vec3{0.0f, 0.0f, 1.0f};
  return std::asin(std::clamp(back.y, -1.0f, 1.0f)) * 57.29578f;
}

engine::Vec3 view_direction(float heading_deg, float pitch_deg) {
  const float h = heading_deg * DEG;
  const float p = pitch_deg * DEG;
  return engine::Vec3{std::sin(h) * std::cos(p), std::sin(p), -std::cos(h) * std::cos(p)};
}

// Tries the spot behind the camera, then 16 points on each ring around that spot, at 2, 4 and so
// on to 28 m and last at 30 m. Nearer rings come first, so the character strays little. Empty when
// no point is walkable and in the view's region.
std::optional<P2> place_character_behind_camera(const world::World& w, const BeautyView& view) {
  const float h = view.heading * DEG;
  // Steps back along the level view direction (sin h, -cos h): at heading 90 the spot has an x 10
  // m smaller.
  const P2 b{view.at[0] - 10.0f * std::sin(h), view.at[1] + 10.0f * std::cos(h)};
  if (in_view_region(w, b, view)) return b;
  auto ring = [&](float r) -> std::optional<P2> {
    for (int k = 0; k < 16; ++k) {
      const float a = static_cast<float>(k) * TWO_PI_F / 16.0f;
      const P2 p{b.x + r * std::cos(a), b.z + r * std::sin(a)};
      if (in_view_region(w, p, view)) return p;
    }
    return std::nullopt;
  };
  for (int i = 1; i <= 14; ++i) {
    if (auto p = ring(2.0f * static_cast<float>(i))) return p;
  }
  return ring(30.0f);
}

std::string shot_name(std::size_t view_index, const BeautyView& view, const BeautyLight& light) {
  return fmt::format("{:02}-{}-{}", view_index + 1, view.label, light.name);
}

std::optional<std::tuple<BeautyView, BeautyLight, std::size_t>> shot_at(std::size_t view_index, std::size_t light_index,
                                                                        const BeautyPlan& plan) {
  if (view_index >= plan.views.size() || light_index >= plan.lights.size()) return std::nullopt;
  return std::make_tuple(plan.views[view_index], plan.lights[light_index], plan.lights.size());
}

std::string character_spot_text(const std::optional<P2>& spot) {
  return spot ? fmt::format("{:.1f},{:.1f}", spot->x, spot->z) : std::string("-");
}

}  // namespace tw::client
