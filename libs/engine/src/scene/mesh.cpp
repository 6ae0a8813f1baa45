/*
 * Works on a mesh's parallel attribute arrays: checks them, bounds them, derives normals and
 * tangents, and merges vertices that match bit for bit. An attribute array is either empty or as
 * long as the positions; validate checks this and the welding relies on it. Triangles are read
 * through index_at, so the same loops serve indexed and unindexed meshes. Tangents are built from
 * normals, so the normals must be there first.
 */
#include "tw/engine/render/mesh.hpp"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "tw/common/fnv.hpp"

namespace tw::engine {
namespace {

// Vertex `a` and vertex `b` of the mesh carry the same bits in every attribute.
bool same_vertex(const Mesh& m, std::uint32_t a, std::uint32_t b) {
  // Bits are compared, not values, so 0.0 and -0.0 stay separate vertices and welding alters no
  // attribute. An absent attribute counts as equal.
  auto eq = [&](const auto& v) { return v.empty() || std::memcmp(&v[a], &v[b], sizeof(v[a])) == 0; };
  return eq(m.positions) && eq(m.normals) && eq(m.uvs) && eq(m.colors) && eq(m.tangents) && eq(m.joint_indices) &&
         eq(m.joint_weights);
}

// Hashes the same arrays same_vertex compares, so equal vertices start probing at the same slot.
std::uint64_t vertex_hash(const Mesh& m, std::uint32_t i) {
  Fnv1a h;
  auto mix = [&](const auto& v) {
    if (!v.empty()) h.bytes(&v[i], sizeof(v[i]));
  };
  mix(m.positions);
  mix(m.normals);
  mix(m.uvs);
  mix(m.colors);
  mix(m.tangents);
  mix(m.joint_indices);
  mix(m.joint_weights);
  // The table takes the low bits: fold the well-mixed high ones in.
  return h.h ^ (h.h >> 29);
}

}  // namespace

// Keeps the first of each group of identical vertices, in the original order, and redirects the
// indices to it through an open-addressed hash table. Returns nothing when the mesh has no indices
// or too few or too many vertices, or when no two vertices match. Indices must be in range, as
// they are used to look up `remap` unchecked.
std::optional<Mesh> weld_identical_vertices(const Mesh& m) {
  const std::size_t n = m.positions.size();
  const std::size_t count = m.index_count();
  if (count == 0 || n < 4 || n >= std::numeric_limits<std::uint32_t>::max() / 2) return std::nullopt;
  // A power of two lets a mask pick the slot, and at least 2n slots keep the table no more than
  // half full, so probing always meets an empty one. Five vertices get 16 slots.
  std::size_t table_size = 1;
  while (table_size < 2 * n) table_size <<= 1;
  std::vector<std::uint32_t> table(table_size, 0);  // new index + 1
  std::vector<std::uint32_t> first_of;              // new index -> an original vertex
  std::vector<std::uint32_t> remap(n);
  first_of.reserve(n);
  for (std::uint32_t v = 0; v < n; ++v) {
    std::size_t slot = vertex_hash(m, v) & (table_size - 1);
    while (true) {
      std::uint32_t entry = table[slot];
      if (entry == 0) {
        first_of.push_back(v);
        table[slot] = static_cast<std::uint32_t>(first_of.size());
        remap[v] = static_cast<std::uint32_t>(first_of.size() - 1);
        break;
      }
      if (same_vertex(m, first_of[entry - 1], v)) {
        remap[v] = entry - 1;
        break;
      }
      // The slot holds a different vertex: try the next one, wrapping at the end.
      slot = (slot + 1) & (table_size - 1);
    }
  }
  if (first_of.size() == n) return std::nullopt;
  Mesh out;
  auto gather = [&](const auto& src, auto& dst) {
    if (src.empty()) return;
    dst.reserve(first_of.size());
    for (std::uint32_t v : first_of) dst.push_back(src[v]);
  };
  gather(m.positions, out.positions);
  gather(m.normals, out.normals);
  gather(m.uvs, out.uvs);
  gather(m.colors, out.colors);
  gather(m.tangents, out.tangents);
  gather(m.joint_indices, out.joint_indices);
  gather(m.joint_weights, out.joint_weights);
  std::vector<std::uint32_t> indices(count);
  // Triangles keep their number and order; only the vertices they name change.
  for (std::size_t i = 0; i < count; ++i) indices[i] = remap[m.index_at(i)];
  out.indices = std::move(indices);
  return out;
}

std::size_t Mesh::index_count() const {
  if (auto* a = std::get_if<std::vector<std::uint16_t>>(&indices)) return a->size();
  if (auto* b = std::get_if<std::vector<std::uint32_t>>(&indices)) return b->size();
  return 0;
}

// Without indices element i is simply vertex i.
std::uint32_t Mesh::index_at(std::size_t i) const {
  if (auto* a = std::get_if<std::vector<std::uint16_t>>(&indices)) return (*a)[i];
  if (auto* b = std::get_if<std::vector<std::uint32_t>>(&indices)) return (*b)[i];
  return static_cast<std::uint32_t>(i);
}

std::optional<Aabb> Mesh::compute_aabb() const {
  if (positions.empty()) return std::nullopt;
  Vec3 lo = positions[0], hi = positions[0];
  for (const Vec3& p : positions) {
    lo = min(lo, p);
    hi = max(hi, p);
  }
  return Aabb::from_min_max(lo, hi);
}

// Describes the first fault found, or returns nothing for a consistent mesh. An empty attribute
// array passes, since it means the attribute is absent.
std::optional<std::string> Mesh::validate() const {
  std::size_t n = positions.size();
  auto check = [&](std::size_t size, const char* name) -> std::optional<std::string> {
    if (size != 0 && size != n) {
      return std::string("the ") + name + " array has " + std::to_string(size) + " entries for " + std::to_string(n) +
             " positions";
    }
    return std::nullopt;
  };
  if (auto e = check(normals.size(), "normal")) return e;
  if (auto e = check(uvs.size(), "texture coordinate")) return e;
  if (auto e = check(colors.size(), "colour")) return e;
  if (auto e = check(tangents.size(), "tangent")) return e;
  if (auto e = check(joint_indices.size(), "joint index")) return e;
  if (auto e = check(joint_weights.size(), "joint weight")) return e;
  std::size_t count = index_count();
  for (std::size_t i = 0; i < count; ++i) {
    if (index_at(i) >= n)
      return "index " + std::to_string(index_at(i)) + " is past the vertex count " + std::to_string(n);
  }
  return std::nullopt;
}

// Sums the face normals around each vertex, then normalises. Vertices that no triangle uses, or
// whose sum vanishes, point up.
void Mesh::compute_smooth_normals() {
  normals.assign(positions.size(), Vec3{});
  std::size_t count = element_count();
  for (std::size_t i = 0; i + 2 < count; i += 3) {
    std::uint32_t a = index_at(i), b = index_at(i + 1), c = index_at(i + 2);
    if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
    // Left unnormalised: its length is twice the triangle's area, so larger faces weigh more in
    // the sum.
    Vec3 n = cross(positions[b] - positions[a], positions[c] - positions[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (Vec3& n : normals) n = normalize_or(n, Vec3{0.0f, 1.0f, 0.0f});
}

// Derives per-vertex tangents from the way texture coordinates run across each triangle. Leaves
// the tangents as they were unless there is a normal and a texture coordinate for every position.
void Mesh::generate_tangents() {
  std::size_t n = positions.size();
  if (uvs.size() != n || normals.size() != n) return;
  std::vector<Vec3> tan(n), bit(n);
  std::size_t count = element_count();
  for (std::size_t i = 0; i + 2 < count; i += 3) {
    std::uint32_t a = index_at(i), b = index_at(i + 1), c = index_at(i + 2);
    if (a >= n || b >= n || c >= n) continue;
    Vec3 e1 = positions[b] - positions[a], e2 = positions[c] - positions[a];
    Vec2 d1 = uvs[b] - uvs[a], d2 = uvs[c] - uvs[a];
    float det = d1.x * d2.y - d2.x * d1.y;
    // A triangle with no area in texture space gives no direction, and would divide by zero.
    if (std::fabs(det) < 1e-12f) continue;
    float r = 1.0f / det;
    // Solves e1 = t * d1.x + bt * d1.y and the same for e2. With d1 = (1, 0) and d2 = (0, 1), t is
    // e1 and bt is e2.
    Vec3 t = (e1 * d2.y - e2 * d1.y) * r;
    Vec3 bt = (e2 * d1.x - e1 * d2.x) * r;
    for (std::uint32_t v : {a, b, c}) {
      tan[v] += t;
      bit[v] += bt;
    }
  }
  tangents.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    Vec3 nn = normals[i];
    // Removes the part along the normal, so the tangent lies in the surface even after averaging
    // over several triangles.
    Vec3 t = normalize_or(tan[i] - nn * dot(nn, tan[i]), Vec3{1.0f, 0.0f, 0.0f});
    // w keeps the bitangent's side, so cross(normal, tangent) * w can rebuild it without storing
    // it.
    float w = dot(cross(nn, t), bit[i]) < 0.0f ? -1.0f : 1.0f;
    tangents[i] = Vec4{t, w};
  }
}

Mesh& Mesh::with_vertex_color(Vec4 c) {
  colors.assign(positions.size(), c);
  return *this;
}

}  // namespace tw::engine
