/*
 * Converts between world space and viewport pixels through one matrix, the projection times the
 * inverse of the camera's world transform. A world point goes into clip space, is divided by w and
 * scaled to logical pixels; a pixel goes back through the inverse at both depth limits to give a
 * ray. Both conversions return nothing for an empty target.
 */
#include "tw/engine/render/camera.hpp"

#include <cmath>

namespace tw::engine {

Mat4 view_projection(const Camera& camera, const PerspectiveProjection& projection,
                     const GlobalTransform& camera_transform) {
  // A zero height gives an aspect of 1 instead of a division by zero.
  float aspect = camera.physical_height > 0
                     ? static_cast<float>(camera.physical_width) / static_cast<float>(camera.physical_height)
                     : 1.0f;
  return projection.matrix(aspect) * camera_transform.matrix.inverse();
}

std::optional<Vec2> world_to_viewport(const Camera& camera, const PerspectiveProjection& projection,
                                      const GlobalTransform& camera_transform, Vec3 world_position) {
  if (camera.physical_width == 0 || camera.physical_height == 0) return std::nullopt;
  Vec4 clip = view_projection(camera, projection, camera_transform) * Vec4{world_position, 1.0f};
  if (!(clip.w > 0.0f)) return std::nullopt;  // behind the camera
  Vec3 ndc = clip.xyz() / clip.w;
  if (ndc.z < -1.0f || ndc.z > 1.0f || !std::isfinite(ndc.x) || !std::isfinite(ndc.y)) return std::nullopt;
  // Viewport y grows downward and NDC y upward, hence the flip: NDC (0, 1) lands in the middle of
  // the top edge.
  return Vec2{(ndc.x + 1.0f) * 0.5f * camera.logical_width(), (1.0f - ndc.y) * 0.5f * camera.logical_height()};
}

std::optional<Ray3d> viewport_to_world(const Camera& camera, const PerspectiveProjection& projection,
                                       const GlobalTransform& camera_transform, Vec2 viewport_position) {
  if (camera.physical_width == 0 || camera.physical_height == 0) return std::nullopt;
  float nx = viewport_position.x / camera.logical_width() * 2.0f - 1.0f;
  float ny = 1.0f - viewport_position.y / camera.logical_height() * 2.0f;
  Mat4 inv = view_projection(camera, projection, camera_transform).inverse();
  Vec3 near_p = inv.project_point(Vec3{nx, ny, -1.0f});
  Vec3 far_p = inv.project_point(Vec3{nx, ny, 1.0f});
  Vec3 dir = normalize(far_p - near_p);
  if (length_squared(dir) == 0.0f || !std::isfinite(dir.x)) return std::nullopt;
  return Ray3d{near_p, dir};
}

}  // namespace tw::engine
