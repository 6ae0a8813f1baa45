/*
 * Builds quaternions from two directions or from a basis, and blends between two rotations.
 * Results are normalised on the way out, since the intermediate sums are not of unit length. slerp
 * hands nearly equal rotations to nlerp, so both blends share that path.
 */
#include "tw/engine/math/quat.hpp"

namespace tw::engine {

Quat Quat::from_rotation_arc(Vec3 from, Vec3 to) {
  float d = tw::engine::dot(from, to);
  // Near d = -1 both the cross product and 1 + d vanish, leaving nothing to normalise below.
  if (d < -0.999999f) {
    // Opposite vectors: half a turn about any axis perpendicular to `from`.
    Vec3 axis = cross(Vec3{1.0f, 0.0f, 0.0f}, from);
    if (length_squared(axis) < 1e-6f) axis = cross(Vec3{0.0f, 1.0f, 0.0f}, from);
    axis = tw::engine::normalize(axis);
    return {axis.x, axis.y, axis.z, 0.0f};
  }
  Vec3 c = cross(from, to);
  // For unit inputs the parts are sin and 1 + cos of the angle, which normalise to the half
  // angle's: at 90 degrees, 1 and 1 become 0.7071 each.
  return Quat{c.x, c.y, c.z, 1.0f + d}.normalize();
}

Quat Quat::from_basis(Vec3 x_axis, Vec3 y_axis, Vec3 z_axis) {
  // Shepperd's method: pick the largest diagonal term for stability.
  float m00 = x_axis.x, m11 = y_axis.y, m22 = z_axis.z;
  Quat q;
  // Each branch takes a root of at least 1, so no division blows up. Identity gives 1 + 1 + 2 = 4,
  // hence w = 4 * 0.25 = 1.
  if (m22 <= 0.0f) {
    float dif10 = m11 - m00;
    float omm22 = 1.0f - m22;
    if (dif10 <= 0.0f) {
      float four_xsq = omm22 - dif10;
      float inv4x = 0.5f / std::sqrt(four_xsq);
      q = {four_xsq * inv4x, (x_axis.y + y_axis.x) * inv4x, (x_axis.z + z_axis.x) * inv4x,
           (y_axis.z - z_axis.y) * inv4x};
    } else {
      float four_ysq = omm22 + dif10;
      float inv4y = 0.5f / std::sqrt(four_ysq);
      q = {(x_axis.y + y_axis.x) * inv4y, four_ysq * inv4y, (y_axis.z + z_axis.y) * inv4y,
           (z_axis.x - x_axis.z) * inv4y};
    }
  } else {
    float sum11 = m11 + m00;
    float opm22 = 1.0f + m22;
    if (sum11 <= 0.0f) {
      float four_zsq = opm22 - sum11;
      float inv4z = 0.5f / std::sqrt(four_zsq);
      q = {(x_axis.z + z_axis.x) * inv4z, (y_axis.z + z_axis.y) * inv4z, four_zsq * inv4z,
           (x_axis.y - y_axis.x) * inv4z};
    } else {
      float four_wsq = opm22 + sum11;
      float inv4w = 0.5f / std::sqrt(four_wsq);
      q = {(y_axis.z - z_axis.y) * inv4w, (z_axis.x - x_axis.z) * inv4w, (x_axis.y - y_axis.x) * inv4w,
           four_wsq * inv4w};
    }
  }
  return q.normalize();
}

Quat Quat::nlerp(Quat b, float t) const {
  // q and -q are the same rotation; flipping takes the shorter way round.
  if (dot(b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
  return Quat{x + (b.x - x) * t, y + (b.y - y) * t, z + (b.z - z) * t, w + (b.w - w) * t}.normalize();
}

Quat Quat::slerp(Quat b, float t) const {
  float d = dot(b);
  if (d < 0.0f) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // Here sin(theta) nears zero, and rounding could push d past 1, where acos yields NaN.
  if (d > 0.9995f) return nlerp(b, t);
  float theta = std::acos(d);
  float s = std::sin(theta);
  float wa = std::sin((1.0f - t) * theta) / s;
  float wb = std::sin(t * theta) / s;
  return Quat{x * wa + b.x * wb, y * wa + b.y * wb, z * wa + b.z * wb, w * wa + b.w * wb}.normalize();
}

}  // namespace tw::engine
