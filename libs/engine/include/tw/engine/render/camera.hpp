#pragma once
// A 3D camera: Camera3d + Camera (+ PerspectiveProjection, defaults when
// absent) + Transform. It renders to the primary window or into an image
// (an RGBA8 sRGB image made with Image::new_render_target, with a scale
// factor that turns its physical pixels into logical ones). Cameras draw in
// ascending `order`. AmbientLight and DistanceFog on the camera entity
// light and fog what it sees.
//   commands.spawn(Camera3d{}, Camera{}, Transform::from_xyz(0, 5, 10).looking_at({0, 0, 0}, {0, 1, 0}));

#include <cstdint>
#include <optional>
#include <variant>

#include "tw/engine/assets/handle.hpp"
#include "tw/engine/color/color.hpp"
#include "tw/engine/image/image.hpp"
#include "tw/engine/math/ray.hpp"
#include "tw/engine/math/vec.hpp"
#include "tw/engine/math/transform.hpp"

namespace tw::engine {

struct WindowTarget {};  // the primary window
struct ImageTarget {
  Handle<Image> image;
  float scale_factor = 1.0f;
};
using RenderTarget = std::variant<WindowTarget, ImageTarget>;

struct Camera3d {};

struct Camera {
  int order = 0;
  bool is_active = true;
  RenderTarget target = WindowTarget{};
  // The background; nullopt uses the ClearColor resource.
  std::optional<Color> clear_color;

  // Filled each frame from the target (0 when the target is missing).
  std::uint32_t physical_width = 0;
  std::uint32_t physical_height = 0;
  float scale_factor = 1.0f;

  float logical_width() const { return static_cast<float>(physical_width) / scale_factor; }
  float logical_height() const { return static_cast<float>(physical_height) / scale_factor; }
};

struct PerspectiveProjection {
  float fov = 0.785398163f;  // vertical, radians (π/4)
  float near = 0.1f;
  float far = 1000.0f;
  Mat4 matrix(float aspect) const { return Mat4::perspective_rh(fov, aspect, near, far); }
};

// Light that reaches every surface from all sides, in the units of the sun
// (lux-like): brightness × colour × albedo.
struct AmbientLight {
  Color color = Color::WHITE();
  float brightness = 80.0f;
};

// Linear distance fog: the colour blends in from `start` to `end` (world
// units from the camera).
struct DistanceFog {
  Color color = Color::srgb(0.5f, 0.5f, 0.5f);
  float start = 60.0f;
  float end = 600.0f;
};

// World position → logical pixel of the camera's target, y down from the
// top-left. nullopt behind the camera, or when its target has no size.
std::optional<Vec2> world_to_viewport(const Camera& camera, const PerspectiveProjection& projection,
                                      const GlobalTransform& camera_transform, Vec3 world_position);
// Logical pixel → the ray from the camera through it.
std::optional<Ray3d> viewport_to_world(const Camera& camera, const PerspectiveProjection& projection,
                                       const GlobalTransform& camera_transform, Vec2 viewport_position);
// The camera's projection × view matrix.
Mat4 view_projection(const Camera& camera, const PerspectiveProjection& projection,
                     const GlobalTransform& camera_transform);

}  // namespace tw::engine
