#pragma once
// Points of the ground plane (x and z, in metres) and the facing helper the
// movement code uses. Heights never travel in a P2.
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

}  // namespace tw
