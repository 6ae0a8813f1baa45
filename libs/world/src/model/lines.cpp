/*
 * Geometry for roads and other polylines on the ground plane. make_road_line moves local points to
 * world coordinates, optionally rounds the corners, and stores a bounding box that
 * distance_to_polyline later uses to reject far points cheaply. The remaining functions measure a
 * polyline or find a point along it, and they accept empty and single-point input.
 */
#include "tw/world/lines.hpp"

#include <cmath>

#include "tw/common/float_env.hpp"
#include "tw/common/float_order.hpp"

namespace tw::world {
namespace {

// Direction of a segment: the reciprocal of its length multiplied into both
// components; the zero vector for a segment too short to have one.
P2 segment_direction(P2 a, P2 b) {
  const float dx = b.x - a.x;
  const float dz = b.z - a.z;
  const float len = ground_length(dx, dz);
  // Negated so that a NaN length also yields the zero vector.
  if (!(len > 1e-6f)) return P2{0.0f, 0.0f};
  const float inv = 1.0f / len;
  return P2{dx * inv, dz * inv};
}

// Entry or exit point of a rounded corner c towards its neighbour o.
P2 corner_end(P2 c, P2 o, float radius) {
  const float dx = o.x - c.x;
  const float dz = o.z - c.z;
  const float f = ground_length(dx, dz);
  // A corner uses at most 45% of a leg, so the corners at both ends of one segment cannot overlap.
  // With a leg of 10 and a radius of 6 the curve starts 4.5 from the corner.
  const float limit = 0.45f * f;
  // A NaN on either side falls back to the radius.
  const float g = limit < radius ? limit : radius;
  // The length test also keeps coincident points from dividing by zero below.
  if (f < 1e-6f || g >= f) return o;
  const float k = g / f;
  return P2{c.x + dx * k, c.z + dz * k};
}

}  // namespace

RoadLine make_road_line(const std::vector<P2>& local_points, P2 origin, float width, float round_radius,
                        bool rounding) {
  RoadLine line;
  std::vector<P2> pts;
  pts.reserve(local_points.size());
  for (const P2& p : local_points) pts.push_back(P2{p.x + origin.x, p.z + origin.z});
  line.points = rounding ? round_corners(pts, round_radius) : std::move(pts);
  // The box covers the centre line only; half_width is not added, so distance_to_polyline widens
  // it by the caller's radius.
  for (const P2& p : line.points) {
    line.min_x = tw::min_ignore_nan(line.min_x, p.x);
    line.min_z = tw::min_ignore_nan(line.min_z, p.z);
    line.max_x = tw::max_ignore_nan(line.max_x, p.x);
    line.max_z = tw::max_ignore_nan(line.max_z, p.z);
  }
  line.half_width = width * 0.5f;
  return line;
}

// Walks the segments, using up the distance as it goes: 15 along two segments of 10 leaves 5 for
// the second, so k is 0.5. A distance past the end gives the last point, and a negative one
// extends the first usable segment backwards.
PolylinePoint point_along_polyline(const std::vector<P2>& points, float distance) {
  if (points.empty()) return PolylinePoint{P2{0.0f, 0.0f}, P2{1.0f, 0.0f}};
  if (points.size() == 1) return PolylinePoint{points[0], P2{1.0f, 0.0f}};
  float r = distance;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const P2 a = points[i - 1];
    const P2 b = points[i];
    const float dx = b.x - a.x;
    const float dz = b.z - a.z;
    const float len = ground_length(dx, dz);
    if (len >= r && len > 1e-6f) {
      const float k = r / len;
      return PolylinePoint{P2{a.x + dx * k, a.z + dz * k}, segment_direction(a, b)};
    }
    r -= len;
  }
  const std::size_t n = points.size();
  return PolylinePoint{points[n - 1], segment_direction(points[n - 2], points[n - 1])};
}

// FAR_DISTANCE means only that the point is outside the widened box, not how far away it is, so
// compare the result with the same radius.
float distance_to_polyline(const RoadLine& line, float x, float z, float radius) {
  // Written so that a NaN coordinate passes the box test.
  if (line.min_x - radius > x || x > line.max_x + radius || line.min_z - radius > z || z > line.max_z + radius) {
    return FAR_DISTANCE;
  }
  const std::vector<P2>& pts = line.points;
  if (pts.empty()) return EMPTY_LINE_DISTANCE;
  if (pts.size() == 1) return ground_length(x - pts[0].x, z - pts[0].z);
  float best = FAR_DISTANCE;
  for (std::size_t i = 1; i < pts.size(); ++i) {
    // Squared distances are compared, so one square root at the end is enough.
    best = tw::min_ignore_nan(best, segment_distance_sq(pts[i - 1], pts[i], x, z));
  }
  return std::sqrt(best);
}

float polyline_length(const std::vector<P2>& points) {
  // Negative zero is the exact identity of float addition; fewer than two points return it
  // unchanged, and it compares equal to zero.
  float sum = -0.0f;
  for (std::size_t i = 1; i < points.size(); ++i) {
    sum += ground_length(points[i].x - points[i - 1].x, points[i].z - points[i - 1].z);
  }
  return sum;
}

std::vector<P2> round_corners(const std::vector<P2>& points, float radius) {
  const std::size_t n = points.size();
  if (n < 3 || radius <= 0.0f) return points;
  std::vector<P2> out;
  out.reserve(2 + 9 * (n - 2));
  out.push_back(points[0]);
  for (std::size_t i = 1; i + 1 < n; ++i) {
    const P2 c = points[i];
    const P2 entry = corner_end(c, points[i - 1], radius);
    const P2 exit = corner_end(c, points[i + 1], radius);
    // Nine points of a quadratic curve with the corner as its control point: k = 0 gives entry, k
    // = 8 gives exit, and k = 4 weighs the corner by 0.5 and both ends by 0.25.
    for (int k = 0; k <= 8; ++k) {
      const float t = static_cast<float>(k) * 0.125f;
      const float u = 1.0f - t;
      const float wc = (2.0f * u) * t;
      const float we = u * u;
      const float wx = t * t;
      out.push_back(P2{c.x * wc + entry.x * we + exit.x * wx, c.z * wc + entry.z * we + exit.z * wx});
    }
  }
  out.push_back(points[n - 1]);
  return out;
}

}  // namespace tw::world
