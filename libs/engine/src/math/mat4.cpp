/*
 * Implements 4x4 float matrices stored as four columns and applied to column vectors, so in a * b
 * the right-hand matrix acts first. Builders produce model, view and projection matrices for a
 * right-handed space where the camera looks down -z. The rest applies, inverts or decomposes them;
 * determinant and inverse share one cofactor routine that reads the columns as 16 consecutive
 * floats.
 */
#include "tw/engine/math/mat4.hpp"

#include <cmath>

namespace tw::engine {

// The column selects the vector, the row its component. Any row other than 0, 1 or 2 yields w, so
// callers must stay within 0 to 3.
float& Mat4::at(int row, int col) {
  Vec4& c = cols[static_cast<std::size_t>(col)];
  return row == 0 ? c.x : (row == 1 ? c.y : (row == 2 ? c.z : c.w));
}

Mat4 Mat4::from_translation(Vec3 t) {
  // Only the last column is set; the rest relies on a default Mat4 being the identity, as does
  // from_scale.
  Mat4 m;
  m.cols[3] = Vec4{t, 1.0f};
  return m;
}

Mat4 Mat4::from_scale(Vec3 s) {
  Mat4 m;
  m.cols[0].x = s.x;
  m.cols[1].y = s.y;
  m.cols[2].z = s.z;
  return m;
}

Mat4 Mat4::from_quat(Quat q) { return from_scale_rotation_translation({1.0f, 1.0f, 1.0f}, q, {}); }

// Scales first, then rotates, then translates. Expects a unit quaternion, since nothing is
// normalised here. For a quarter turn about z, q = (0, 0, 0.7071, 0.7071) gives zz = 1 and wz = 1,
// so the first column is (0, 1, 0): x turns into y.
Mat4 Mat4::from_scale_rotation_translation(Vec3 s, Quat q, Vec3 t) {
  float x2 = q.x + q.x, y2 = q.y + q.y, z2 = q.z + q.z;
  float xx = q.x * x2, xy = q.x * y2, xz = q.x * z2;
  float yy = q.y * y2, yz = q.y * z2, zz = q.z * z2;
  float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
  Mat4 m;
  m.cols[0] = Vec4{(1.0f - (yy + zz)) * s.x, (xy + wz) * s.x, (xz - wy) * s.x, 0.0f};
  m.cols[1] = Vec4{(xy - wz) * s.y, (1.0f - (xx + zz)) * s.y, (yz + wx) * s.y, 0.0f};
  m.cols[2] = Vec4{(xz + wy) * s.z, (yz - wx) * s.z, (1.0f - (xx + yy)) * s.z, 0.0f};
  m.cols[3] = Vec4{t, 1.0f};
  return m;
}

// Builds the world-to-view matrix. The eye and target must differ and up must not be parallel to
// the view direction, or a zero vector gets normalised. With the eye at (0, 0, 5) looking at the
// origin and up along y, the last column is (0, 0, -5, 1), placing the target 5 units down -z.
Mat4 Mat4::look_at_rh(Vec3 eye, Vec3 target, Vec3 up) {
  Vec3 f = normalize(target - eye);
  Vec3 s = normalize(cross(f, up));
  Vec3 u = cross(s, f);
  Mat4 m;
  m.cols[0] = Vec4{s.x, u.x, -f.x, 0.0f};
  m.cols[1] = Vec4{s.y, u.y, -f.y, 0.0f};
  m.cols[2] = Vec4{s.z, u.z, -f.z, 0.0f};
  // Moves the eye to the origin, expressed along the rotated axes.
  m.cols[3] = Vec4{-dot(s, eye), -dot(u, eye), dot(f, eye), 1.0f};
  return m;
}

// The vertical field of view is in radians, and depth maps to -1 at near and +1 at far. With near
// 1 and far 3 the depth terms are -2 and -3: z = -3 gives 6 - 3 = 3, divided by w = 3 is 1.
Mat4 Mat4::perspective_rh(float fov_y, float aspect, float near, float far) {
  float f = 1.0f / std::tan(fov_y * 0.5f);
  Mat4 m;
  m.cols[0] = Vec4{f / aspect, 0.0f, 0.0f, 0.0f};
  m.cols[1] = Vec4{0.0f, f, 0.0f, 0.0f};
  m.cols[2] = Vec4{0.0f, 0.0f, (far + near) / (near - far), -1.0f};
  m.cols[3] = Vec4{0.0f, 0.0f, (2.0f * far * near) / (near - far), 0.0f};
  return m;
}

// Uses the same -1 to +1 depth range as perspective_rh, but w stays 1, so size does not change
// with distance.
Mat4 Mat4::orthographic_rh(float left, float right, float bottom, float top, float near, float far) {
  Mat4 m;
  m.cols[0] = Vec4{2.0f / (right - left), 0.0f, 0.0f, 0.0f};
  m.cols[1] = Vec4{0.0f, 2.0f / (top - bottom), 0.0f, 0.0f};
  m.cols[2] = Vec4{0.0f, 0.0f, -2.0f / (far - near), 0.0f};
  m.cols[3] =
      Vec4{-(right + left) / (right - left), -(top + bottom) / (top - bottom), -(far + near) / (far - near), 1.0f};
  return m;
}

Mat4 operator*(const Mat4& a, const Mat4& b) {
  Mat4 r;
  // Each result column is b's column transformed by a.
  for (std::size_t c = 0; c < 4; ++c) r.cols[c] = a * b.cols[c];
  return r;
}

Vec4 operator*(const Mat4& m, Vec4 v) { return m.cols[0] * v.x + m.cols[1] * v.y + m.cols[2] * v.z + m.cols[3] * v.w; }

// With w = 1 the translation applies; the resulting w is dropped, so use project_point for
// projections.
Vec3 Mat4::transform_point(Vec3 p) const { return (*this * Vec4{p, 1.0f}).xyz(); }
// With w = 0 the translation column drops out, as directions need.
Vec3 Mat4::transform_vector(Vec3 v) const { return (*this * Vec4{v, 0.0f}).xyz(); }
Vec3 Mat4::project_point(Vec3 p) const {
  Vec4 r = *this * Vec4{p, 1.0f};
  // The perspective divide; w must not be zero, as it is for points in the camera plane under
  // perspective_rh.
  return r.xyz() / r.w;
}

Mat4 Mat4::transpose() const {
  Mat4 r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) r.at(i, j) = at(j, i);
  }
  return r;
}

namespace {
// Cofactor expansion over a flat column-major array (the classic 4x4 inverse).
void cofactors(const float* m, float* inv) {
  // Flat index is column * 4 + row, so m[5] is row 1, column 1. The output is already transposed:
  // these first four entries form row 0 of the result and leave out column 0 of m, and dividing by
  // the determinant gives the inverse.
  inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
           m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
  inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
           m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
  inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
           m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
  inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
            m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
  inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
           m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
  inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
           m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
  inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
           m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
  inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
            m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
  inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] + m[13] * m[2] * m[7] -
           m[13] * m[3] * m[6];
  inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
           m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
  inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
            m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
  inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
            m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
  inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] - m[9] * m[2] * m[7] +
           m[9] * m[3] * m[6];
  inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] + m[8] * m[2] * m[7] -
           m[8] * m[3] * m[6];
  inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] - m[8] * m[1] * m[7] +
            m[8] * m[3] * m[5];
  inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] + m[8] * m[1] * m[6] -
            m[8] * m[2] * m[5];
}
}  // namespace

float Mat4::determinant() const {
  float inv[16];
  cofactors(data(), inv);
  const float* m = data();
  // Expands along the first column, using the cofactors in row 0 of inv.
  return m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
}

Mat4 Mat4::inverse() const {
  float inv[16];
  cofactors(data(), inv);
  const float* m = data();
  float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
  Mat4 r;
  // A singular matrix, or one whose determinant is NaN or infinite, yields the all-zero matrix
  // rather than an error.
  if (det == 0.0f || !std::isfinite(det)) {
    for (auto& c : r.cols) c = Vec4{};
    return r;
  }
  float* out = &r.cols[0].x;
  for (int i = 0; i < 16; ++i) out[i] = inv[i] / det;
  return r;
}

// Takes the scale from the column lengths, so it suits matrices without shear. A mirrored basis
// has a negative determinant, and the sign always goes to x: a scale of (2, -3, 4) returns as (-2,
// 3, 4) with a half turn about z.
void Mat4::to_scale_rotation_translation(Vec3& scale, Quat& rotation, Vec3& translation) const {
  Vec3 x = cols[0].xyz(), y = cols[1].xyz(), z = cols[2].xyz();
  float det = dot(cross(x, y), z);
  scale = Vec3{length(x) * (det < 0.0f ? -1.0f : 1.0f), length(y), length(z)};
  // A collapsed axis has no direction to recover, so the matching unit axis stands in and division
  // by zero is avoided.
  Vec3 sx = scale.x != 0.0f ? x / scale.x : Vec3{1, 0, 0};
  Vec3 sy = scale.y != 0.0f ? y / scale.y : Vec3{0, 1, 0};
  Vec3 sz = scale.z != 0.0f ? z / scale.z : Vec3{0, 0, 1};
  rotation = Quat::from_basis(sx, sy, sz);
  translation = cols[3].xyz();
}

}  // namespace tw::engine
