#pragma once
// Points of the ground plane (x and z, in metres), distances on it and the
// facing helper the movement code uses. Heights never travel in a P2.
#include <cmath>

namespace tw {

// A point or a displacement on the ground plane. No invariant: any float
// values, NaN included, are carried unchanged.
struct P2 {
  float x = 0.0f;
  float z = 0.0f;
  friend bool operator==(const P2&, const P2&) = default;
};

// An axis-aligned area of the ground plane. No message carries one.
struct Rect {
  P2 min;
  P2 max;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// Yaw (radians about the vertical axis) facing from a towards b, where yaw
// theta faces (-sin theta, -cos theta): yaw 0 faces -z. The differences are
// taken as -(b - a) so that a zero difference is a negative zero, which makes
// a == b and a due +z step give -pi and a due -z step give -0.
float yaw_between(P2 a, P2 b);

// Length of a ground displacement. Each square is rounded on its own before
// the sum (no fused multiply-add): the server measures the same way, and
// ranges, borders and terrain blends depend on the last bit.
inline float ground_length(float dx, float dz) { return std::sqrt(dx * dx + dz * dz); }

// Distance between two ground points, heights ignored.
inline float ground_distance(P2 a, P2 b) { return ground_length(a.x - b.x, a.z - b.z); }

}  // namespace tw
