#include "tw/common/plane.hpp"

#include <cmath>

namespace tw {

float yaw_between(P2 a, P2 b) {
  // Subtract in f32 first, then flip the sign: a - b would give +0 where
  // the server's form gives -0, and that flips the -pi / +pi case.
  const float dx = -(b.x - a.x);
  const float dz = -(b.z - a.z);
  return static_cast<float>(std::atan2(static_cast<double>(dx), static_cast<double>(dz)));
}

}  // namespace tw
