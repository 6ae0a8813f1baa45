#pragma once
// One region's terrain as textured, vertex-coloured triangle meshes, one chunk
// of 64 x 64 cells at a time: a material per cell, transparent overlays where
// materials meet, and sub-cell fans that round the outline of paved areas.
#include <array>
#include <cstdint>
#include <map>
#include <memory>

#include "tw/engine/render/mesh.hpp"
#include "tw/world/model.hpp"

namespace tw::client {

enum class TerrainMaterial : std::uint8_t { Grass, ForestFloor, Riverbank, RoadCore, RockCliff, PlazaStone };
inline constexpr std::size_t TERRAIN_MATERIAL_COUNT = 6;
inline constexpr std::int32_t CHUNK_CELLS = 64;

struct LayerKey {
  TerrainMaterial material = TerrainMaterial::Grass;
  bool overlay = false;
  // Base layers before overlays, each group by material code: the spawn order.
  friend bool operator<(const LayerKey& a, const LayerKey& b) {
    if (a.overlay != b.overlay) return !a.overlay;
    return a.material < b.material;
  }
  friend bool operator==(const LayerKey&, const LayerKey&) = default;
};

// Positions in world metres, normals, uvs (world position / 6), colours
// (RGB multiplier and alpha) and a u32 triangle list.
using ChunkLayers = std::map<LayerKey, engine::Mesh>;

// The terrain view of one region's grids, with every read clamped.
struct TerrainGrid {
  const tw::world::Region* region = nullptr;
  float ox = 0.0f;
  float oz = 0.0f;

  explicit TerrainGrid(const tw::world::Region& r);
  float height(std::int32_t i, std::int32_t k) const;
  tw::world::Ground ground(std::int32_t i, std::int32_t k) const;
};

bool is_soft(TerrainMaterial m);
std::array<float, 3> grid_normal(const TerrainGrid& g, std::int32_t i, std::int32_t k);
TerrainMaterial cell_material(const TerrainGrid& g, std::int32_t i, std::int32_t k);
float layer_alpha(const TerrainGrid& g, TerrainMaterial m, std::int32_t i, std::int32_t k, float u, float v);
std::array<float, 3> vertex_colour(const TerrainGrid& g, std::int32_t i, std::int32_t k);

// Cells i0 <= i < i0 + 64, k0 <= k < k0 + 64; only keys that got geometry.
ChunkLayers build_terrain_chunk(const TerrainGrid& g, std::int32_t i0, std::int32_t k0);

// Builds chunks one after another and keeps its working space between them
// (what build_terrain_chunk makes afresh for every chunk).
class TerrainChunkBuilder {
 public:
  TerrainChunkBuilder();
  ~TerrainChunkBuilder();
  TerrainChunkBuilder(TerrainChunkBuilder&&) noexcept;
  TerrainChunkBuilder& operator=(TerrainChunkBuilder&&) noexcept;

  ChunkLayers build(const TerrainGrid& g, std::int32_t i0, std::int32_t k0);

  struct Scratch;

 private:
  std::unique_ptr<Scratch> scratch_;
};

}  // namespace tw::client
