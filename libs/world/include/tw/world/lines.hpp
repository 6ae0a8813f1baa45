#pragma once
// Road and street polylines on the ground plane. Every operation runs in f32
// in a fixed order so that client and server build the same land.
#include <utility>
#include <vector>

#include "tw/common/float_order.hpp"
#include "tw/common/plane.hpp"

namespace tw::world {

using tw::P2;

// The largest finite f32: the "no road here" distance.
inline constexpr float FAR_DISTANCE = 3.4028235e38f;
// Square root of FAR_DISTANCE: the distance to a line without points.
inline constexpr float EMPTY_LINE_DISTANCE = 1.8446743e19f;

// One prepared road or street, in world metres.
struct RoadLine {
  std::vector<P2> points;
  float min_x = FAR_DISTANCE;
  float min_z = FAR_DISTANCE;
  float max_x = -FAR_DISTANCE;
  float max_z = -FAR_DISTANCE;
  float half_width = 0.0f;
};

// A position on a polyline and the unit direction of its segment there.
struct PolylinePoint {
  P2 pos;
  P2 dir;
};

// Region-local points plus the origin; corners rounded with `round_radius`
// when `rounding` is on; then the bounds (NaN coordinates ignored).
RoadLine make_road_line(const std::vector<P2>& local_points, P2 origin, float width, float round_radius, bool rounding);

// Walks `distance` metres along the polyline. An empty polyline gives the
// point (0, 0) with direction (1, 0).
PolylinePoint point_along_polyline(const std::vector<P2>& points, float distance);

// Distance from (x, z) to the line; FAR_DISTANCE when the point lies outside
// the line's bounding box grown by `radius` on every side.
float distance_to_polyline(const RoadLine& line, float x, float z, float radius);

// Squared distance from (x, z) to the segment a-b: the closest point at the
// projection parameter clamped to [0, 1] (0 for a segment shorter than about
// 3e-5 m). Inline: the height grid asks it for every segment near every point.
inline float segment_distance_sq(P2 a, P2 b, float x, float z) {
  const float ex = b.x - a.x;
  const float ez = b.z - a.z;
  const float l2 = ex * ex + ez * ez;
  float t = 0.0f;
  if (l2 > 1e-9f) {
    const float px = x - a.x;
    const float pz = z - a.z;
    t = tw::clamp_keep_nan((px * ex + pz * ez) / l2, 0.0f, 1.0f);
  }
  const float qx = a.x + ex * t;
  const float qz = a.z + ez * t;
  const float dx = x - qx;
  const float dz = z - qz;
  return dx * dx + dz * dz;
}

// Sum of the segment lengths, starting from -0.0.
float polyline_length(const std::vector<P2>& points);

// Replaces every interior corner by nine samples of a quadratic curve; the
// end points are kept exactly.
std::vector<P2> round_corners(const std::vector<P2>& points, float radius);

}  // namespace tw::world
