#pragma once
// A triangle mesh: per-vertex attributes in separate arrays (positions are
// required; every other array is either empty or as long as positions) and
// optional 16- or 32-bit indices. Colours are linear RGBA floats and may
// exceed 1 to brighten. Changing a mesh through Assets<Mesh>::get_mut
// replaces its GPU data on the next frame.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "tw/engine/math/vec.hpp"

namespace tw::engine {

struct Aabb {
  Vec3 center;
  Vec3 half_extents;
  static Aabb from_min_max(Vec3 lo, Vec3 hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
  Vec3 min() const { return center - half_extents; }
  Vec3 max() const { return center + half_extents; }
  friend bool operator==(const Aabb&, const Aabb&) = default;
};

using Indices = std::variant<std::monostate, std::vector<std::uint16_t>, std::vector<std::uint32_t>>;

struct Mesh {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  std::vector<Vec4> colors;    // linear RGBA
  std::vector<Vec4> tangents;  // xyz tangent, w handedness
  std::vector<std::array<std::uint16_t, 4>> joint_indices;
  std::vector<Vec4> joint_weights;
  Indices indices;
  // Once the renderer has uploaded a mesh it frees these arrays (the GPU
  // copy is what is drawn; on a software rasteriser that copy is in main
  // memory too) unless this is set: set it on a mesh whose data is read or
  // changed after it is first drawn.
  bool keep_cpu_copy = false;

  std::size_t vertex_count() const { return positions.size(); }
  std::size_t index_count() const;
  // The index of the i-th corner (i itself without indices).
  std::uint32_t index_at(std::size_t i) const;
  // Corners drawn: index count, or vertex count without indices.
  std::size_t element_count() const {
    return std::holds_alternative<std::monostate>(indices) ? vertex_count() : index_count();
  }
  std::optional<Aabb> compute_aabb() const;
  // nullopt when the arrays agree and every index is inside; else the problem.
  std::optional<std::string> validate() const;
  // Fills `normals` with smooth per-vertex normals from the triangles.
  void compute_smooth_normals();
  // Fills `tangents` from positions, normals and uvs.
  void generate_tangents();
  // Every colour set to `c` (linear).
  Mesh& with_vertex_color(Vec4 c);
};

// The same triangles over one copy of each distinct vertex (equal bit for
// bit in every attribute), with 32-bit indices; nullopt when the mesh has no
// indices or no vertex repeats. The renderer uploads meshes this way: meshes
// built face by face repeat every shared corner, and the vertex stage then
// runs once per corner instead of once per use.
std::optional<Mesh> weld_identical_vertices(const Mesh& mesh);

// Builders. Every builder gives normals and UVs; the plane also tangents.
// UV sphere of `radius` with `sectors` around and `stacks` from pole to pole.
Mesh sphere_uv_mesh(float radius, std::uint32_t sectors, std::uint32_t stacks);
// Subdivided icosahedron; 0 subdivisions is the icosahedron itself.
Mesh icosphere_mesh(float radius, std::uint32_t subdivisions);
// Capsule along +y: a cylinder of `half_length` each side of the centre
// between two hemispheres. `longitudes` segments around, `latitudes` along
// each cap, `rings` extra segments along the cylinder part.
Mesh capsule_mesh(float radius, float half_length, std::uint32_t longitudes = 32, std::uint32_t latitudes = 16,
                  std::uint32_t rings = 0);
// Axis-aligned box centred on the origin with full sizes x, y, z.
Mesh box_mesh(float x_length, float y_length, float z_length);
// Cone centred on its mid-height, apex up (+y), with a closed base.
Mesh cone_mesh(float radius, float height, std::uint32_t resolution = 32);
// Cylinder along +y, centred, `resolution` around, `segments` along its height.
Mesh cylinder_mesh(float radius, float half_height, std::uint32_t resolution = 32, std::uint32_t segments = 1,
                   bool caps = true);
// Torus about +y: `major_radius` to the tube's centre, `minor_radius` of the tube.
Mesh torus_mesh(float minor_radius, float major_radius, std::uint32_t minor_resolution = 24,
                std::uint32_t major_resolution = 32);
// Square in the x-z plane facing +y, `half_size` each way, split into
// (subdivisions + 1)² quads, tangents (1, 0, 0, 1).
Mesh plane_mesh(float half_size, std::uint32_t subdivisions = 0);
Mesh plane_mesh(Vec2 half_size, std::uint32_t subdivisions = 0);

}  // namespace tw::engine
