/*
 * Builds triangle meshes out of simple solids and appends them to a glTF document. Each solid asks
 * prim_for for the primitive matching its colour, then adds transformed points through vertex,
 * which also binds them to the current joint and widens the bounds lo_ and hi_. With vertex
 * colours everything shares one primitive; otherwise each distinct colour and surface setting gets
 * its own. remap acts on what has been gathered so far, so it has to run before finish moves the
 * primitives into the document.
 */
#include "mesh_builder.hpp"

#include <algorithm>
#include <cmath>

namespace tw::asset_gen {
namespace {

// Rounds to thousandths so that nearly equal values share a material: 0.5001 and 0.5004 both
// become 500.
int quantise(float v) { return static_cast<int>(std::lround(v * 1000.0f)); }

}  // namespace

MeshBuilder::MeshBuilder(GltfDoc& doc, Colouring colouring, std::string material_prefix)
    : doc_(doc), colouring_(colouring), prefix_(std::move(material_prefix)) {}

GltfPrimitive& MeshBuilder::prim_for(Rgba colour) {
  if (colouring_ == Colouring::VertexColours) {
    // The material is white because glTF multiplies it by the vertex colour. It is made for the
    // first shape and takes the metallic_ and roughness_ set at that moment.
    if (prims_.empty()) {
      prims_.emplace_back();
      prims_[0].material = doc_.add_material({prefix_, rgb(1, 1, 1), metallic_, roughness_, {}});
    }
    return prims_[0];
  }
  auto key = std::make_tuple(quantise(colour.r), quantise(colour.g), quantise(colour.b), quantise(colour.a),
                             quantise(roughness_), quantise(metallic_));
  auto it = by_key_.find(key);
  if (it != by_key_.end()) return prims_[it->second];
  GltfPrimitive p;
  p.material = doc_.add_material({prefix_ + "_" + std::to_string(prims_.size()), colour, metallic_, roughness_, {}});
  prims_.push_back(std::move(p));
  // Stores a position rather than a pointer, which stays valid while prims_ grows.
  by_key_[key] = prims_.size() - 1;
  return prims_.back();
}

std::uint32_t MeshBuilder::vertex(GltfPrimitive& p, Vec3 pos, Vec3 n, Rgba colour) {
  p.positions.push_back(pos);
  p.normals.push_back(n);
  if (colouring_ == Colouring::VertexColours) p.colors.push_back(colour);
  // A negative joint_ means no skinning; otherwise the vertex follows one joint with full weight.
  // Shapes sharing a primitive must not mix the two, since joints and weights need one entry per
  // position.
  if (joint_ >= 0) {
    p.joints.push_back({static_cast<std::uint16_t>(joint_), 0, 0, 0});
    p.weights.push_back({1.0f, 0.0f, 0.0f, 0.0f});
  }
  lo_ = {std::min(lo_.x, pos.x), std::min(lo_.y, pos.y), std::min(lo_.z, pos.z)};
  hi_ = {std::max(hi_.x, pos.x), std::max(hi_.y, pos.y), std::max(hi_.z, pos.z)};
  return static_cast<std::uint32_t>(p.positions.size() - 1);
}

// Adds three vertices of its own, which keeps the triangle flat shaded. The normal is taken as
// given, so the caller must order a, b, c to match it.
void MeshBuilder::tri(GltfPrimitive& p, Vec3 a, Vec3 b, Vec3 c, Vec3 n, Rgba colour) {
  std::uint32_t i0 = vertex(p, a, n, colour), i1 = vertex(p, b, n, colour), i2 = vertex(p, c, n, colour);
  p.indices.insert(p.indices.end(), {i0, i1, i2});
}

void MeshBuilder::box(const Xform& at, Vec3 size, Rgba colour) {
  GltfPrimitive& p = prim_for(colour);
  Vec3 h = size * 0.5f;
  const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  // Every face gets four separate vertices, 24 in all, because a shared corner would need three
  // different normals.
  for (const Vec3& n : normals) {
    // Two axes spanning the face, ordered so that the winding faces outwards.
    Vec3 u = std::fabs(n.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    Vec3 v = cross(n, u);
    Vec3 c = mul(n, h);
    // Multiplying by the half size picks out the extent along each axis. For size (2, 4, 6) and
    // the +z face, c is (0, 0, 3), du (0, 2, 0) and dv (-1, 0, 0), so q[0] is (1, -2, 3).
    Vec3 du = mul(u, h), dv = mul(v, h);
    Vec3 q[4] = {c - du - dv, c + du - dv, c + du + dv, c - du + dv};
    Vec3 w[4];
    for (int i = 0; i < 4; ++i) w[i] = at.apply(q[i]);
    Vec3 wn = at.apply_normal(n);
    // (u, v, n) is right-handed, so q[0..3] runs counter-clockwise seen from outside.
    std::uint32_t i0 = vertex(p, w[0], wn, colour), i1 = vertex(p, w[1], wn, colour);
    std::uint32_t i2 = vertex(p, w[2], wn, colour), i3 = vertex(p, w[3], wn, colour);
    p.indices.insert(p.indices.end(), {i0, i1, i2, i0, i2, i3});
  }
}

// The base is centred on the origin of `at` and the body rises along its +y axis. A zero radius at
// either end makes a cone.
void MeshBuilder::cylinder(const Xform& at, float r_bottom, float r_top, float height, int segments, Rgba colour) {
  GltfPrimitive& p = prim_for(colour);
  // Tilts the side normals to match the taper: radii 2 and 0 over height 2 give slope 1, a normal
  // leaning 45 degrees upwards. The lower limit avoids dividing by a zero height.
  float slope = (r_bottom - r_top) / std::max(height, 1e-6f);
  for (int i = 0; i < segments; ++i) {
    float a0 = 2.0f * PI_F * static_cast<float>(i) / static_cast<float>(segments);
    float a1 = 2.0f * PI_F * static_cast<float>(i + 1) / static_cast<float>(segments);
    Vec3 d0{std::sin(a0), 0, std::cos(a0)}, d1{std::sin(a1), 0, std::cos(a1)};
    Vec3 b0 = at.apply(d0 * r_bottom), b1 = at.apply(d1 * r_bottom);
    Vec3 t0 = at.apply(d0 * r_top + Vec3{0, height, 0}), t1 = at.apply(d1 * r_top + Vec3{0, height, 0});
    Vec3 n0 = at.apply_normal(normalize(d0 + Vec3{0, slope, 0}));
    Vec3 n1 = at.apply_normal(normalize(d1 + Vec3{0, slope, 0}));
    std::uint32_t ib0 = vertex(p, b0, n0, colour), ib1 = vertex(p, b1, n1, colour);
    std::uint32_t it0 = vertex(p, t0, n0, colour), it1 = vertex(p, t1, n1, colour);
    if (r_top > 0) {
      p.indices.insert(p.indices.end(), {ib0, ib1, it1});
      p.indices.insert(p.indices.end(), {ib0, it1, it0});
    } else {
      // At a pointed tip t0 and t1 coincide, so the second triangle would have no area.
      p.indices.insert(p.indices.end(), {ib0, ib1, it0});
    }
    Vec3 top = at.apply({0, height, 0}), bottom = at.apply({0, 0, 0});
    // The caps use their own vertices with axial normals, which keeps the rim a hard edge. The
    // bottom runs from b1 to b0 so that it faces down.
    if (r_top > 0) tri(p, top, t0, t1, at.apply_normal({0, 1, 0}), colour);
    if (r_bottom > 0) tri(p, bottom, b1, b0, at.apply_normal({0, -1, 0}), colour);
  }
}

void MeshBuilder::ellipsoid(const Xform& at, Vec3 radii, int rings, int segments, Rgba colour) {
  GltfPrimitive& p = prim_for(colour);
  // The primitive may already hold other shapes, so the grid indices are counted from here.
  std::uint32_t base = static_cast<std::uint32_t>(p.positions.size());
  for (int r = 0; r <= rings; ++r) {
    float phi = PI_F * static_cast<float>(r) / static_cast<float>(rings);
    for (int s = 0; s <= segments; ++s) {
      float theta = 2.0f * PI_F * static_cast<float>(s) / static_cast<float>(segments);
      Vec3 d{std::sin(phi) * std::sin(theta), std::cos(phi), std::sin(phi) * std::cos(theta)};
      // On a stretched sphere the normal is the direction divided by the radii, not the direction
      // itself, so no radius may be zero. With radii (2, 1, 1), a point halfway between x and y
      // has a normal leaning towards y.
      Vec3 n{d.x / radii.x, d.y / radii.y, d.z / radii.z};
      vertex(p, at.apply(mul(d, radii)), at.apply_normal(normalize(n)), colour);
    }
  }
  // Each ring holds segments + 1 vertices, the last repeating the first position. With 8 segments,
  // idx(1, 2) is base + 11.
  auto idx = [&](int r, int s) { return base + static_cast<std::uint32_t>(r * (segments + 1) + s); };
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      p.indices.insert(p.indices.end(), {idx(r, s), idx(r + 1, s), idx(r + 1, s + 1)});
      p.indices.insert(p.indices.end(), {idx(r, s), idx(r + 1, s + 1), idx(r, s + 1)});
    }
  }
}

// Extrudes the outline along z, half the depth to each side of z = 0. The caps fan out from the
// mean of the corners, so that point must see every edge.
void MeshBuilder::prism(const Xform& at, const std::vector<std::pair<float, float>>& outline, float depth,
                        Rgba colour) {
  GltfPrimitive& p = prim_for(colour);
  float hz = depth * 0.5f;
  std::size_t n = outline.size();
  Vec3 cf{}, cb{};
  for (const auto& [x, y] : outline) {
    cf = cf + Vec3{x, y, hz};
    cb = cb + Vec3{x, y, -hz};
  }
  cf = cf * (1.0f / static_cast<float>(n));
  cb = cb * (1.0f / static_cast<float>(n));
  for (std::size_t i = 0; i < n; ++i) {
    auto [x0, y0] = outline[i];
    auto [x1, y1] = outline[(i + 1) % n];
    Vec3 f0{x0, y0, hz}, f1{x1, y1, hz}, b0{x0, y0, -hz}, b1{x1, y1, -hz};
    // The outline is convex-ish and counter-clockwise: fan from the centre.
    tri(p, at.apply(cf), at.apply(f0), at.apply(f1), at.apply_normal({0, 0, 1}), colour);
    tri(p, at.apply(cb), at.apply(b1), at.apply(b0), at.apply_normal({0, 0, -1}), colour);
    // Turns the edge direction clockwise, which points outwards on a counter-clockwise outline:
    // the bottom edge (0,0) to (2,0) gives (0, -1). Neighbouring points must differ, or there is
    // no direction to normalise.
    Vec3 side = normalize(Vec3{y1 - y0, -(x1 - x0), 0});
    Vec3 sn = at.apply_normal(side);
    tri(p, at.apply(f0), at.apply(b0), at.apply(b1), sn, colour);
    tri(p, at.apply(f0), at.apply(b1), at.apply(f1), sn, colour);
  }
}

// Looks at indices because a primitive can exist without holding a triangle.
bool MeshBuilder::empty() const {
  for (const GltfPrimitive& p : prims_)
    if (!p.indices.empty()) return false;
  return true;
}

// The pivot lands on offset, so scaling in place needs offset equal to pivot. With pivot y 1, k 2
// and offset 0, y = 3 becomes 4. Keep every component of k positive: zero breaks the division for
// the normals, and a negative one swaps lo_ with hi_.
void MeshBuilder::remap(Vec3 pivot, Vec3 k, Vec3 offset) {
  for (GltfPrimitive& p : prims_) {
    for (Vec3& v : p.positions) v = mul(v - pivot, k) + offset;
    // Normals take the inverse scale so that they stay perpendicular to the stretched surface.
    for (Vec3& n : p.normals) n = normalize(Vec3{n.x / k.x, n.y / k.y, n.z / k.z});
  }
  lo_ = mul(lo_ - pivot, k) + offset;
  hi_ = mul(hi_ - pivot, k) + offset;
}

int MeshBuilder::finish(const std::string& name) {
  GltfMesh m{name, {}};
  for (GltfPrimitive& p : prims_)
    if (!p.indices.empty()) m.primitives.push_back(std::move(p));
  // Both are cleared together because by_key_ holds positions in prims_. The bounds, joint and
  // surface settings carry over to the next mesh.
  prims_.clear();
  by_key_.clear();
  doc_.meshes.push_back(std::move(m));
  return static_cast<int>(doc_.meshes.size()) - 1;
}

}  // namespace tw::asset_gen
