#pragma once
// MeshBounds: the local box of every mesh asset, by the asset version it was
// taken from. The renderer frees a mesh's arrays once it has uploaded them;
// the box outlives them here, so which entities a camera sees is decided
// without the arrays and without a GPU.

#include <cstdint>
#include <optional>
#include <unordered_map>

#include "tw/engine/assets/assets.hpp"
#include "tw/engine/render/mesh.hpp"

namespace tw::engine {

struct MeshBoundsEntry {
  std::uint64_t version = 0;  // of the asset the box was taken from
  std::optional<Aabb> aabb;   // nullopt: nothing to draw (no vertices, or arrays that disagree)
  bool skinnable = false;     // has joints and weights
};

// What a mesh's arrays say about it.
MeshBoundsEntry mesh_bounds_entry(const Mesh& mesh, std::uint64_t version);

struct MeshBounds {
  std::unordered_map<std::uint64_t, MeshBoundsEntry> by_mesh;
  std::uint64_t seen_removals = 0;  // the store's removal count at the last clean-up

  // The entry of the asset's current version, else null.
  const MeshBoundsEntry* current(const Assets<Mesh>& meshes, Handle<Mesh> h) const {
    auto it = by_mesh.find(h.id);
    return it != by_mesh.end() && it->second.version == meshes.version(h) ? &it->second : nullptr;
  }
};

}  // namespace tw::engine
