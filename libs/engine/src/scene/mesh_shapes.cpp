// The primitive shapes. Triangles wind counter-clockwise seen from outside.

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

#include "tw/common/numbers.hpp"
#include "tw/engine/render/mesh.hpp"

namespace tw::engine {
namespace {

// Gives the mesh's 32-bit index list, replacing any other kind with an empty one. Calling it after
// compact_indices has narrowed the list would therefore lose the triangles, which is why the
// shapes compact last.
std::vector<std::uint32_t>& idx32(Mesh& m) {
  if (!std::holds_alternative<std::vector<std::uint32_t>>(m.indices)) m.indices = std::vector<std::uint32_t>{};
  return std::get<std::vector<std::uint32_t>>(m.indices);
}

// Appends to all three arrays together so they stay the same length, and returns the new vertex's
// index.
std::uint32_t add_vertex(Mesh& m, Vec3 p, Vec3 n, Vec2 uv) {
  m.positions.push_back(p);
  m.normals.push_back(n);
  m.uvs.push_back(uv);
  return static_cast<std::uint32_t>(m.positions.size() - 1);
}

// Narrows indices to 16 bits when they fit (half the index memory).
void compact_indices(Mesh& m) {
  auto* v = std::get_if<std::vector<std::uint32_t>>(&m.indices);
  // With 65535 vertices the highest index is 65534, so nothing is cut off by the narrowing.
  if (!v || m.positions.size() > 65535) return;
  std::vector<std::uint16_t> small(v->size());
  for (std::size_t i = 0; i < v->size(); ++i) small[i] = static_cast<std::uint16_t>((*v)[i]);
  // This destroys the vector `v` points into, so the copy has to be finished first.
  m.indices = std::move(small);
}

// A grid of (cols + 1) × (rows + 1) vertices from `at(u, v)`; quads split into two triangles.
template <class F>
void add_grid(Mesh& m, std::uint32_t cols, std::uint32_t rows, F&& at) {
  // Indices are offset by the vertices already present, so a grid can be added to a mesh that
  // isn't empty.
  auto base = static_cast<std::uint32_t>(m.positions.size());
  for (std::uint32_t r = 0; r <= rows; ++r) {
    for (std::uint32_t c = 0; c <= cols; ++c) {
      // `cols` and `rows` must be at least 1, or this divides zero by zero. On closed shapes the
      // last column repeats the first one's positions, so that u can reach 1 there instead of
      // jumping back to 0.
      float u = static_cast<float>(c) / static_cast<float>(cols);
      float v = static_cast<float>(r) / static_cast<float>(rows);
      auto [p, n] = at(u, v);
      add_vertex(m, p, n, Vec2{u, v});
    }
  }
  auto& ix = idx32(m);
  for (std::uint32_t r = 0; r < rows; ++r) {
    for (std::uint32_t c = 0; c < cols; ++c) {
      std::uint32_t a = base + r * (cols + 1) + c;
      std::uint32_t b = a + cols + 1;
      // Counter-clockwise when u runs right and v runs down. With 4 columns, the quad at row 1,
      // column 2 has a = 7 and b = 12, giving triangles 7, 12, 8 and 8, 12, 13.
      ix.insert(ix.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
  }
}

}  // namespace

// Wraps a grid around the sphere, one row per ring of latitude. Counts too small to enclose a
// volume are raised to 3 sectors and 2 stacks.
Mesh sphere_uv_mesh(float radius, std::uint32_t sectors, std::uint32_t stacks) {
  Mesh m;
  sectors = sectors < 3 ? 3 : sectors;
  stacks = stacks < 2 ? 2 : stacks;
  // v runs from the north pole (v = 0) to the south pole; u around +y.
  add_grid(m, sectors, stacks, [&](float u, float v) {
    float theta = u * 2.0f * PI_F;
    float phi = v * PI_F;
    // The poles exactly on the axis (sin π is not quite 0 in floats).
    float sp = (v <= 0.0f || v >= 1.0f) ? 0.0f : std::sin(phi);
    float cp = v <= 0.0f ? 1.0f : (v >= 1.0f ? -1.0f : std::cos(phi));
    // The minus on z makes u run rightward seen from outside, which the grid's winding needs to
    // face outward. On the equator u = 0 is +x and u = 0.25 is -z.
    Vec3 n{sp * std::cos(theta), cp, -sp * std::sin(theta)};
    return std::pair{n * radius, n};
  });
  compact_indices(m);
  return m;
}

// Starts from the 12 corners and 20 faces of an icosahedron and splits each face into four per
// subdivision, giving 20 * 4^s triangles and 10 * 4^s + 2 vertices. Even at the limit of 6 that is
// 40,962 vertices, so the indices always fit 16 bits.
Mesh icosphere_mesh(float radius, std::uint32_t subdivisions) {
  const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
  std::vector<Vec3> pts = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                           {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
  for (Vec3& p : pts) p = normalize(p);
  std::vector<std::array<std::uint32_t, 3>> faces = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                                     {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                                     {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                                     {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
  if (subdivisions > 6) subdivisions = 6;  // 81,920 triangles is plenty
  for (std::uint32_t s = 0; s < subdivisions; ++s) {
    // Midpoints made in this round, by edge. Both faces on an edge must get the same vertex: the
    // first round adds 30 for the 30 edges, not 60.
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> mids;
    auto mid = [&](std::uint32_t a, std::uint32_t b) {
      // The faces on either side walk their shared edge in opposite directions, so the ends are
      // sorted to give one key.
      auto key = std::minmax(a, b);
      auto it = mids.find(key);
      if (it != mids.end()) return it->second;
      // Pushed out to the unit sphere; the radius is applied only when the vertices are written.
      pts.push_back(normalize((pts[a] + pts[b]) * 0.5f));
      auto i = static_cast<std::uint32_t>(pts.size() - 1);
      mids.emplace(key, i);
      return i;
    };
    std::vector<std::array<std::uint32_t, 3>> next;
    next.reserve(faces.size() * 4);
    for (auto [a, b, c] : faces) {
      std::uint32_t ab = mid(a, b), bc = mid(b, c), ca = mid(c, a);
      // Three corner triangles and the middle one, each wound like its parent.
      next.push_back({a, ab, ca});
      next.push_back({b, bc, ab});
      next.push_back({c, ca, bc});
      next.push_back({ab, bc, ca});
    }
    faces = std::move(next);
  }
  Mesh m;
  for (const Vec3& p : pts) {
    // atan2 spans -π to π, so u is 0.5 at +x, where sphere_uv_mesh has 0.
    float u = 0.5f + std::atan2(-p.z, p.x) / (2.0f * PI_F);
    // Rounding can leave y slightly beyond 1, for which acos would return NaN.
    float v = std::acos(std::fmax(-1.0f, std::fmin(1.0f, p.y))) / PI_F;
    add_vertex(m, p * radius, p, Vec2{u, v});
  }
  auto& ix = idx32(m);
  for (auto [a, b, c] : faces) ix.insert(ix.end(), {a, b, c});
  compact_indices(m);
  return m;
}

// A capsule along y, centred on the origin. `half_length` covers the straight part only, so the
// whole height is 2 * (half_length + radius). `rings` counts the extra vertex rows between the two
// caps.
Mesh capsule_mesh(float radius, float half_length, std::uint32_t longitudes, std::uint32_t latitudes,
                  std::uint32_t rings) {
  Mesh m;
  longitudes = longitudes < 3 ? 3 : longitudes;
  latitudes = latitudes < 1 ? 1 : latitudes;
  std::uint32_t body = rings + 1;
  // With 2 latitudes and no rings there are 5 rows of quads: vertex rows 0 to 2 form the top cap
  // and 3 to 5 the bottom one, with the straight side between rows 2 and 3.
  std::uint32_t rows = latitudes * 2 + body;
  float total = 2.0f * half_length + 2.0f * radius;
  // Only the indices and the vertex count matter here; the loop below overwrites every vertex, so
  // it must visit them in add_grid's order, row by row.
  add_grid(m, longitudes, rows, [](float, float) { return std::pair{Vec3{}, Vec3{}}; });
  // Fill the grid's vertices row by row: top cap, body, bottom cap.
  std::size_t i = 0;
  for (std::uint32_t r = 0; r <= rows; ++r) {
    float y = 0.0f, ring_r = 0.0f;
    float ny = 0.0f, nr = 0.0f;
    if (r <= latitudes) {
      // From 0 at the pole to a quarter turn at the rim, where the normal is horizontal and meets
      // the side's without a crease.
      float phi = static_cast<float>(r) / static_cast<float>(latitudes) * (PI_F * 0.5f);
      ny = std::cos(phi);
      nr = std::sin(phi);
      y = half_length + radius * ny;
      ring_r = radius * nr;
    } else if (r < latitudes + body) {
      float f = static_cast<float>(r - latitudes) / static_cast<float>(body);
      y = half_length - 2.0f * half_length * f;
      ring_r = radius;
      ny = 0.0f;
      nr = 1.0f;
    } else {
      // Runs from the rim down to the pole, the reverse of the top cap.
      float phi = static_cast<float>(r - latitudes - body) / static_cast<float>(latitudes) * (PI_F * 0.5f);
      ny = -std::sin(phi);
      nr = std::cos(phi);
      y = -half_length + radius * ny;
      ring_r = radius * nr;
    }
    for (std::uint32_t c = 0; c <= longitudes; ++c, ++i) {
      float theta = static_cast<float>(c) / static_cast<float>(longitudes) * 2.0f * PI_F;
      float cs = std::cos(theta), sn = -std::sin(theta);
      m.positions[i] = Vec3{ring_r * cs, y, ring_r * sn};
      m.normals[i] = normalize_or(Vec3{nr * cs, ny, nr * sn}, Vec3{0.0f, ny >= 0.0f ? 1.0f : -1.0f, 0.0f});
      // v follows height rather than row number, so the split between caps and side doesn't shift
      // it. With half_length 1 and radius 0.5, the top rim at y = 1 gets 0.5 / 3, about 0.17.
      m.uvs[i] = Vec2{static_cast<float>(c) / static_cast<float>(longitudes), (half_length + radius - y) / total};
    }
  }
  compact_indices(m);
  return m;
}

// Each face has four vertices of its own, 24 in all, because a corner shared by three faces could
// not hold three flat normals.
Mesh box_mesh(float x_length, float y_length, float z_length) {
  Mesh m;
  Vec3 h{x_length * 0.5f, y_length * 0.5f, z_length * 0.5f};
  struct Face {
    Vec3 n, u, v;  // outward normal and the in-plane axes (u × v = n)
  };
  const std::array<Face, 6> faces{{{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                                   {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                                   {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
                                   {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                                   {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
                                   {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}}};
  auto& ix = idx32(m);
  for (const Face& f : faces) {
    auto base = static_cast<std::uint32_t>(m.positions.size());
    for (int k = 0; k < 4; ++k) {
      // The corners go (-1, -1), (1, -1), (1, 1), (-1, 1) in u and v, which is counter-clockwise
      // around the normal since u × v = n.
      float su = (k == 1 || k == 2) ? 1.0f : -1.0f;
      float sv = (k >= 2) ? 1.0f : -1.0f;
      // The sum is a corner of the cube from -1 to 1, scaled per axis by the half lengths. The
      // first face starts at (1, -1, 1) * h.
      Vec3 p = (f.n + f.u * su + f.v * sv) * h;
      add_vertex(m, p, f.n, Vec2{(su + 1.0f) * 0.5f, (1.0f - sv) * 0.5f});
      m.tangents.push_back(Vec4{f.u, 1.0f});
    }
    ix.insert(ix.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  compact_indices(m);
  return m;
}

// A cone along y, centred on the origin with its apex up. `height` must not be zero, as the slope
// divides by it.
Mesh cone_mesh(float radius, float height, std::uint32_t resolution) {
  Mesh m;
  resolution = resolution < 3 ? 3 : resolution;
  float half = height * 0.5f;
  // The upward part of the side's normal for an outward part of 1: with radius and height both 1,
  // the normal leans 45 degrees up.
  float slope = radius / height;
  // Adding vertices leaves the index list alone, so this reference holds until compact_indices
  // replaces the list.
  auto& ix = idx32(m);
  // Side: one apex vertex per segment so every segment gets its own normal.
  for (std::uint32_t i = 0; i <= resolution; ++i) {
    float u = static_cast<float>(i) / static_cast<float>(resolution);
    float theta = u * 2.0f * PI_F;
    float cs = std::cos(theta), sn = -std::sin(theta);
    Vec3 n = normalize(Vec3{cs, slope, sn});
    add_vertex(m, Vec3{radius * cs, -half, radius * sn}, n, Vec2{u, 1.0f});
    // The apex normal points along the middle of its segment, half a step past the base vertex.
    float umid = (static_cast<float>(i) + 0.5f) / static_cast<float>(resolution);
    float tm = umid * 2.0f * PI_F;
    add_vertex(m, Vec3{0.0f, half, 0.0f}, normalize(Vec3{std::cos(tm), slope, -std::sin(tm)}), Vec2{umid, 0.0f});
  }
  for (std::uint32_t i = 0; i < resolution; ++i) {
    // Base and apex vertices alternate, so segment 1 uses 2 and 4 on the base and 3 at the apex.
    std::uint32_t b0 = i * 2, apex = i * 2 + 1, b1 = (i + 1) * 2;
    ix.insert(ix.end(), {b0, b1, apex});
  }
  // Base, facing down.
  auto centre = add_vertex(m, Vec3{0.0f, -half, 0.0f}, Vec3{0, -1, 0}, Vec2{0.5f, 0.5f});
  auto first = static_cast<std::uint32_t>(m.positions.size());
  // The rim is added again, since its normals here point down while the side's point outward;
  // sharing them would smooth the edge away.
  for (std::uint32_t i = 0; i < resolution; ++i) {
    float theta = static_cast<float>(i) / static_cast<float>(resolution) * 2.0f * PI_F;
    float cs = std::cos(theta), sn = -std::sin(theta);
    add_vertex(m, Vec3{radius * cs, -half, radius * sn}, Vec3{0, -1, 0}, Vec2{0.5f + 0.5f * cs, 0.5f + 0.5f * sn});
  }
  for (std::uint32_t i = 0; i < resolution; ++i) {
    // The next rim vertex comes before the current one because the circle runs clockwise seen from
    // below. The modulo closes the ring: with 3 segments the last triangle returns to `first`.
    ix.insert(ix.end(), {centre, first + (i + 1) % resolution, first + i});
  }
  compact_indices(m);
  return m;
}

// A cylinder along y, centred on the origin. The side is a grid, and the caps, if wanted, are
// triangle fans with their own vertices so their flat normals don't mix with the side's.
Mesh cylinder_mesh(float radius, float half_height, std::uint32_t resolution, std::uint32_t segments, bool caps) {
  Mesh m;
  resolution = resolution < 3 ? 3 : resolution;
  segments = segments < 1 ? 1 : segments;
  add_grid(m, resolution, segments, [&](float u, float v) {
    float theta = u * 2.0f * PI_F;
    Vec3 n{std::cos(theta), 0.0f, -std::sin(theta)};
    return std::pair{Vec3{n.x * radius, half_height - 2.0f * half_height * v, n.z * radius}, n};
  });
  if (caps) {
    auto& ix = idx32(m);
    for (float side : {1.0f, -1.0f}) {
      Vec3 n{0.0f, side, 0.0f};
      auto centre = add_vertex(m, Vec3{0.0f, half_height * side, 0.0f}, n, Vec2{0.5f, 0.5f});
      auto first = static_cast<std::uint32_t>(m.positions.size());
      for (std::uint32_t i = 0; i < resolution; ++i) {
        float theta = static_cast<float>(i) / static_cast<float>(resolution) * 2.0f * PI_F;
        float cs = std::cos(theta), sn = -std::sin(theta);
        add_vertex(m, Vec3{radius * cs, half_height * side, radius * sn}, n, Vec2{0.5f + 0.5f * cs, 0.5f + 0.5f * sn});
      }
      for (std::uint32_t i = 0; i < resolution; ++i) {
        std::uint32_t a = first + i, b = first + (i + 1) % resolution;
        // The rim runs counter-clockwise seen from above, so the bottom cap takes it in reverse to
        // face down.
        if (side > 0.0f) {
          ix.insert(ix.end(), {centre, a, b});
        } else {
          ix.insert(ix.end(), {centre, b, a});
        }
      }
    }
  }
  compact_indices(m);
  return m;
}

// A ring around y: `major_radius` reaches from the origin to the middle of the tube,
// `minor_radius` is the tube's own. The grid closes on itself both ways, so its first and last
// rows coincide, as do its first and last columns.
Mesh torus_mesh(float minor_radius, float major_radius, std::uint32_t minor_resolution,
                std::uint32_t major_resolution) {
  Mesh m;
  minor_resolution = minor_resolution < 3 ? 3 : minor_resolution;
  major_resolution = major_resolution < 3 ? 3 : major_resolution;
  add_grid(m, major_resolution, minor_resolution, [&](float u, float v) {
    float theta = u * 2.0f * PI_F;  // around +y
    float phi = v * 2.0f * PI_F;    // around the tube, starting outside and going up
    Vec3 radial{std::cos(theta), 0.0f, -std::sin(theta)};
    // Points from the tube's centre line to the surface, so it serves as both the normal and the
    // offset below.
    Vec3 n = radial * std::cos(phi) + Vec3{0.0f, std::sin(phi), 0.0f};
    return std::pair{radial * major_radius + n * minor_radius, n};
  });
  // The grid above walks v upward around the tube; flip the winding to face outward.
  auto& ix = idx32(m);
  // Swapping two corners reverses a triangle: a, b, a + 1 becomes a, a + 1, b. It has to happen
  // before compact_indices, which discards the list `ix` refers to.
  for (std::size_t i = 0; i + 2 < ix.size(); i += 3) std::swap(ix[i + 1], ix[i + 2]);
  compact_indices(m);
  return m;
}

// A flat grid in x and z facing up, with `half_size.y` measured along z. `subdivisions` counts the
// extra cuts per side: 0 gives one quad with 4 vertices, 1 gives 4 quads with 9.
Mesh plane_mesh(Vec2 half_size, std::uint32_t subdivisions) {
  Mesh m;
  std::uint32_t n = subdivisions + 1;
  add_grid(m, n, n, [&](float u, float v) {
    return std::pair{Vec3{-half_size.x + 2.0f * half_size.x * u, 0.0f, -half_size.y + 2.0f * half_size.y * v},
                     Vec3{0.0f, 1.0f, 0.0f}};
  });
  // Set after the grid so there is one per vertex; +x is the direction in which u grows.
  m.tangents.assign(m.positions.size(), Vec4{1.0f, 0.0f, 0.0f, 1.0f});
  compact_indices(m);
  return m;
}

Mesh plane_mesh(float half_size, std::uint32_t subdivisions) {
  return plane_mesh(Vec2{half_size, half_size}, subdivisions);
}

}  // namespace tw::engine
