#pragma once
// A draw candidate: a visible mesh entity whose mesh is on the GPU, with its
// world box and the flags each view culls and sorts it by; and the buffers
// extraction keeps between frames.

#include <cstdint>
#include <vector>

#include "sort_key.hpp"
#include "tw/engine/math/mat4.hpp"
#include "tw/engine/render/mesh.hpp"
#include "tw/engine/render/visibility.hpp"

namespace tw::engine::render {

struct Candidate {
  std::uint64_t mesh;
  std::uint64_t material;
  std::uint32_t mesh_rank;
  std::uint32_t material_rank;
  const Mat4* model;
  Aabb bounds;
  bool culls;  // frustum culling applies
  bool casts;
  bool receives;
  bool opaque;  // opaque or mask: casts shadows, drawn front to back
  bool solid;   // opaque without a mask: its alpha is never read
  bool fogged;  // fog applies to its material
  bool background;
  int joint_base;
  const VisibilityRange* range;
  Vec3 origin;
};

// Buffers kept between frames so extraction allocates little.
struct ExtractScratch {
  std::vector<Candidate> candidates;
  std::vector<std::uint64_t> ids;
  RankTable materials;
  RankTable meshes;
};

}  // namespace tw::engine::render
