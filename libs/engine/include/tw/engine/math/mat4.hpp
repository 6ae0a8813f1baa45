#pragma once
// Column-major 4x4 float matrices (the layout OpenGL reads), right-handed
// coordinates with +y up and the camera looking down -z.

#include <array>

#include "tw/engine/math/quat.hpp"
#include "tw/engine/math/vec3.hpp"

namespace tw::engine {

struct Mat4 {
  // cols[c] is column c.
  std::array<Vec4, 4> cols{Vec4{1, 0, 0, 0}, Vec4{0, 1, 0, 0}, Vec4{0, 0, 1, 0}, Vec4{0, 0, 0, 1}};

  static constexpr Mat4 identity() { return {}; }
  static Mat4 from_translation(Vec3 t);
  static Mat4 from_scale(Vec3 s);
  static Mat4 from_quat(Quat q);
  static Mat4 from_scale_rotation_translation(Vec3 s, Quat r, Vec3 t);
  // A view matrix: the camera at `eye` looking toward `target`.
  static Mat4 look_at_rh(Vec3 eye, Vec3 target, Vec3 up);
  // Perspective projection to OpenGL clip space (depth -1 to 1).
  static Mat4 perspective_rh(float fov_y, float aspect, float near, float far);
  static Mat4 orthographic_rh(float left, float right, float bottom, float top, float near, float far);

  float at(int row, int col) const { return cols[static_cast<std::size_t>(col)][row]; }
  float& at(int row, int col);
  friend bool operator==(const Mat4&, const Mat4&) = default;
  friend Mat4 operator*(const Mat4& a, const Mat4& b);
  friend Vec4 operator*(const Mat4& m, Vec4 v);
  Vec3 transform_point(Vec3 p) const;   // w = 1, no perspective divide
  Vec3 transform_vector(Vec3 v) const;  // w = 0
  Vec3 project_point(Vec3 p) const;     // w = 1, divided by the resulting w
  Mat4 transpose() const;
  // The general inverse; a singular matrix gives all zeros.
  Mat4 inverse() const;
  float determinant() const;
  // Splits an affine matrix into scale, rotation and translation.
  void to_scale_rotation_translation(Vec3& scale, Quat& rotation, Vec3& translation) const;
  const float* data() const { return &cols[0].x; }
};

}  // namespace tw::engine
