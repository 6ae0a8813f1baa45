// Builds low-poly meshes out of boxes, tapered cylinders and ellipsoids.
// Two colouring modes: one primitive carrying vertex colours (props, whose
// users take the first primitive and the first material only), or one
// primitive per colour with its own material (characters and weapons).
#pragma once

#include <map>
#include <string>
#include <tuple>

#include "gltf_doc.hpp"

namespace tw::asset_gen {

enum class Colouring { VertexColours, Materials };

class MeshBuilder {
 public:
  MeshBuilder(GltfDoc& doc, Colouring colouring, std::string material_prefix);

  // Subsequent shapes are skinned rigidly to this joint (index into the
  // skin's joint list); -1 means not skinned.
  void set_joint(int joint) { joint_ = joint; }
  void set_roughness(float r) { roughness_ = r; }
  void set_metallic(float m) { metallic_ = m; }

  // Box of full size `size` centred on the origin of `at`.
  void box(const Xform& at, Vec3 size, Rgba colour);
  // Cylinder along +y from y=0 to y=height; radii at bottom and top (0 makes a cone).
  void cylinder(const Xform& at, float r_bottom, float r_top, float height, int segments, Rgba colour);
  // Ellipsoid with radii `radii` centred on the origin of `at`.
  void ellipsoid(const Xform& at, Vec3 radii, int rings, int segments, Rgba colour);
  // Flat polygon prism: a closed outline in x-y extruded along z by `depth` (centred).
  void prism(const Xform& at, const std::vector<std::pair<float, float>>& outline, float depth, Rgba colour);

  bool empty() const;
  // Adds the mesh to the document and returns its index.
  int finish(const std::string& name);

  // Bounds of every vertex added so far (after transforms).
  Vec3 min_corner() const { return lo_; }
  Vec3 max_corner() const { return hi_; }
  // Moves and scales every vertex added so far: p' = (p - pivot) * k + offset.
  void remap(Vec3 pivot, Vec3 k, Vec3 offset);

 private:
  GltfPrimitive& prim_for(Rgba colour);
  void tri(GltfPrimitive& p, Vec3 a, Vec3 b, Vec3 c, Vec3 n, Rgba colour);
  std::uint32_t vertex(GltfPrimitive& p, Vec3 pos, Vec3 n, Rgba colour);

  GltfDoc& doc_;
  Colouring colouring_;
  std::string prefix_;
  int joint_ = -1;
  float roughness_ = 0.8f;
  float metallic_ = 0.0f;
  std::map<std::tuple<int, int, int, int, int, int>, std::size_t> by_key_;
  std::vector<GltfPrimitive> prims_;
  Vec3 lo_{1e30f, 1e30f, 1e30f};
  Vec3 hi_{-1e30f, -1e30f, -1e30f};
};

}  // namespace tw::asset_gen
