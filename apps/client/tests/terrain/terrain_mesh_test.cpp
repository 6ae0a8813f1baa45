// Terrain chunks: vertex and index counts, heights that match the world model
// bit for bit, normals, materials, transitions, paving fans, vertex colours
// and a digest of the sample world's meshes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "terrain_fixtures.hpp"
#include "tw/client/terrain/scenery_hash.hpp"
#include "tw/client/terrain/terrain_mesh.hpp"
#include "tw/common/fnv.hpp"
#include "tw/world/queries.hpp"

namespace tw::client {
namespace {

using testing::flat_region;
using testing::set_ground;
using tw::world::Ground;

std::uint32_t bits(float f) {
  std::uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

const engine::Mesh* layer(const ChunkLayers& layers, TerrainMaterial m, bool overlay) {
  auto it = layers.find(LayerKey{m, overlay});
  return it == layers.end() ? nullptr : &it->second;
}

// The vertex of `mesh` at world point (x, z), if any.
std::optional<std::size_t> vertex_at(const engine::Mesh& mesh, float x, float z) {
  for (std::size_t v = 0; v < mesh.positions.size(); ++v)
    if (mesh.positions[v].x == x && mesh.positions[v].z == z) return v;
  return std::nullopt;
}

TEST(TerrainMesh, FlatGrassChunkIsOnePlainLayer) {
  const auto region = flat_region(-1, 2);
  const TerrainGrid grid(region);
  const ChunkLayers layers = build_terrain_chunk(grid, 64, 128);
  ASSERT_EQ(layers.size(), 1u);
  const engine::Mesh* grass = layer(layers, TerrainMaterial::Grass, false);
  ASSERT_NE(grass, nullptr);
  EXPECT_EQ(grass->vertex_count(), 16384u);
  EXPECT_EQ(grass->index_count(), 24576u);
  EXPECT_FALSE(grass->validate().has_value());
  // First quad: corners (64,128), (65,128), (64,129), (65,129) of region (-1, 2), split along c10-c01.
  EXPECT_EQ(grass->positions[0].x, -1024.0f + 256.0f);
  EXPECT_EQ(grass->positions[0].z, 2048.0f + 512.0f);
  EXPECT_EQ(grass->positions[1].x, -1024.0f + 260.0f);
  EXPECT_EQ(grass->positions[2].z, 2048.0f + 516.0f);
  for (std::size_t i = 0; i < 6; ++i)
    EXPECT_EQ(grass->index_at(i), (std::array<std::uint32_t, 6>{0, 2, 1, 1, 2, 3}[i]));
  EXPECT_EQ(grass->uvs[1].x, grass->positions[1].x / 6.0f);
  EXPECT_EQ(grass->normals[0].y, 1.0f);
  EXPECT_EQ(grass->colors[0].w, 1.0f);
}

TEST(TerrainMesh, SampleWorldHeightsMatchTheWorldModelBitForBit) {
  const auto& world = testing::sample_world();
  std::size_t checked = 0;
  for (const auto& region : world.regions) {
    const TerrainGrid grid(region);
    // A corner chunk and an inner chunk of every region.
    for (auto [i0, k0] : {std::pair{0, 0}, std::pair{128, 64}}) {
      for (const auto& [key, mesh] : build_terrain_chunk(grid, i0, k0)) {
        for (std::size_t v = 0; v < mesh.positions.size(); ++v) {
          const engine::Vec3 p = mesh.positions[v];
          const float lx = p.x - grid.ox;
          const float lz = p.z - grid.oz;
          // Grid-point vertices only; fan points inside a cell follow the cell's triangles.
          if (std::fmod(lx, 4.0f) != 0.0f || std::fmod(lz, 4.0f) != 0.0f) continue;
          ASSERT_EQ(bits(p.y), bits(tw::world::height_at(world, p.x, p.z))) << p.x << "," << p.z;
          const auto n = grid_normal(grid, static_cast<std::int32_t>(lx / 4.0f), static_cast<std::int32_t>(lz / 4.0f));
          // Fan points on a cell corner interpolate with zero weights: -0 may become +0.
          ASSERT_EQ(mesh.normals[v].x, n[0]);
          ASSERT_EQ(mesh.normals[v].y, n[1]);
          ++checked;
        }
      }
    }
  }
  EXPECT_GT(checked, 100000u);
}

TEST(TerrainMesh, NormalsAndSteepCells) {
  auto region = flat_region(0, 0);
  // A ramp along x rising 1 m per 4 m cell: dx = 2 between neighbours.
  for (int k = 0; k <= 256; ++k)
    for (int i = 0; i <= 256; ++i) region.heights[tw::world::grid_index(i, k)] = static_cast<float>(i);
  // A cliff: heights jump 5 m per cell from column 100 on.
  for (int k = 0; k <= 256; ++k)
    for (int i = 100; i <= 256; ++i)
      region.heights[tw::world::grid_index(i, k)] = 100.0f + 5.0f * static_cast<float>(i - 100);
  const TerrainGrid grid(region);
  const auto n = grid_normal(grid, 10, 10);
  const float len = std::sqrt(4.0f + 64.0f);
  EXPECT_EQ(n[0], -2.0f / len);
  EXPECT_EQ(n[1], 8.0f / len);
  EXPECT_EQ(n[2], -0.0f / len);
  // The border reads its own edge point: h(1) - h(0) only.
  EXPECT_EQ(grid_normal(grid, 0, 10)[0], -1.0f / std::sqrt(1.0f + 64.0f));
  EXPECT_EQ(cell_material(grid, 10, 10), TerrainMaterial::Grass);
  EXPECT_EQ(cell_material(grid, 150, 10), TerrainMaterial::RockCliff);
}

TEST(TerrainMesh, GroundKindsPickMaterials) {
  const std::pair<Ground, TerrainMaterial> cases[] = {
      {Ground::Grass, TerrainMaterial::Grass},     {Ground::Forest, TerrainMaterial::ForestFloor},
      {Ground::Dirt, TerrainMaterial::Riverbank},  {Ground::Sand, TerrainMaterial::Riverbank},
      {Ground::Water, TerrainMaterial::Riverbank}, {Ground::Road, TerrainMaterial::RoadCore},
      {Ground::Rock, TerrainMaterial::RockCliff},  {Ground::Paved, TerrainMaterial::PlazaStone},
  };
  for (auto [ground, material] : cases) {
    const auto region = flat_region(0, 0, 2.0f, ground);
    EXPECT_EQ(cell_material(TerrainGrid(region), 5, 5), material) << static_cast<int>(ground);
  }
}

TEST(TerrainMesh, RoadBesideGrassOverlaysEachOther) {
  auto region = flat_region(0, 0);
  // Cells with x >= 10 are road (a cell takes the ground of its low corner).
  for (int k = 0; k <= 256; ++k)
    for (int i = 10; i <= 256; ++i) set_ground(region, i, k, Ground::Road);
  const TerrainGrid grid(region);
  const ChunkLayers layers = build_terrain_chunk(grid, 0, 0);
  const engine::Mesh* grass_over = layer(layers, TerrainMaterial::Grass, true);
  const engine::Mesh* road_over = layer(layers, TerrainMaterial::RoadCore, true);
  ASSERT_TRUE(grass_over && road_over);
  // One overlay quad per cell along the seam: 64 cells on each side.
  EXPECT_EQ(grass_over->vertex_count(), 64u * 4u);
  EXPECT_EQ(road_over->vertex_count(), 64u * 4u);
  // The road cell (10, 5) carries grass at 0.3 on its two corners at x = 40.
  const auto g0 = vertex_at(*grass_over, 40.0f, 20.0f);
  const auto g1 = vertex_at(*grass_over, 44.0f, 20.0f);
  ASSERT_TRUE(g0 && g1);
  EXPECT_EQ(grass_over->colors[*g0].w, 1.0f / (7.0f / 3.0f + 1.0f));
  EXPECT_EQ(grass_over->colors[*g1].w, 0.0f);
  // The grass cell (9, 5) carries road at 0.7 on the same edge.
  const auto r0 = vertex_at(*road_over, 40.0f, 20.0f);
  const auto r1 = vertex_at(*road_over, 36.0f, 20.0f);
  ASSERT_TRUE(r0 && r1);
  EXPECT_NEAR(road_over->colors[*r0].w, 0.7f, 1e-6f);
  EXPECT_EQ(road_over->colors[*r1].w, 0.0f);
}

TEST(TerrainMesh, PavingStraightEdgesStayQuadsAndCornersBecomeFans) {
  auto region = flat_region(0, 0);
  // A paved square of cells 20..29 x 20..29 (ground points 20..29).
  for (int k = 20; k <= 29; ++k)
    for (int i = 20; i <= 29; ++i) set_ground(region, i, k, Ground::Paved);
  const TerrainGrid grid(region);
  // Beside the middle of an edge the layer vanishes; at the outer corner it does not.
  for (float u : {0.0f, 0.25f, 0.5f, 1.0f})
    EXPECT_EQ(layer_alpha(grid, TerrainMaterial::PlazaStone, 19, 25, u, 0.5f), 0.0f);
  EXPECT_EQ(layer_alpha(grid, TerrainMaterial::PlazaStone, 25, 25, 0.5f, 0.5f), 1.0f);
  // Exactly half the four cells around a point: alpha 0; five eighths: alpha 1.
  EXPECT_EQ(layer_alpha(grid, TerrainMaterial::PlazaStone, 20, 25, 0.0f, 0.5f), 0.0f);
  EXPECT_EQ(layer_alpha(grid, TerrainMaterial::PlazaStone, 20, 25, 0.125f, 0.5f), 1.0f);

  // Convex outline: grass keeps plain quads beside it, paved corner cells get a grass layer.
  const ChunkLayers convex = build_terrain_chunk(grid, 0, 0);
  EXPECT_EQ(layer(convex, TerrainMaterial::PlazaStone, true), nullptr);
  const engine::Mesh* grass = layer(convex, TerrainMaterial::Grass, false);
  const engine::Mesh* grass_layer = layer(convex, TerrainMaterial::Grass, true);
  ASSERT_TRUE(grass && grass_layer);
  std::size_t inside_edge_cell = 0;
  for (const auto& p : grass->positions)
    if (p.x > 76.0f && p.x < 80.0f && p.z > 100.0f && p.z < 104.0f) ++inside_edge_cell;
  EXPECT_EQ(inside_edge_cell, 0u);
  EXPECT_EQ(grass_layer->vertex_count() % 5, 0u);
  for (const auto& p : grass_layer->positions) {
    EXPECT_TRUE(p.x >= 80.0f && p.x <= 120.0f && p.z >= 80.0f && p.z <= 120.0f) << p.x << "," << p.z;
  }

  // An L-shaped outline: the grass cell (30, 25) in its concave corner is cut into fans with a paving layer.
  for (int k = 20; k <= 24; ++k)
    for (int i = 30; i <= 39; ++i) set_ground(region, i, k, Ground::Paved);
  const TerrainGrid l_grid(region);
  const ChunkLayers concave = build_terrain_chunk(l_grid, 0, 0);
  const engine::Mesh* plaza_layer = layer(concave, TerrainMaterial::PlazaStone, true);
  ASSERT_NE(plaza_layer, nullptr);
  std::size_t in_corner = 0;
  for (const auto& p : plaza_layer->positions)
    if (p.x >= 120.0f && p.x <= 124.0f && p.z >= 100.0f && p.z <= 104.0f) ++in_corner;
  EXPECT_GT(in_corner, 0u);
  EXPECT_EQ(in_corner % 5, 0u);
  const engine::Mesh* l_grass = layer(concave, TerrainMaterial::Grass, false);
  ASSERT_NE(l_grass, nullptr);
  std::size_t grass_fan_points = 0;
  for (const auto& p : l_grass->positions)
    if (p.x > 120.0f && p.x < 124.0f && p.z > 100.0f && p.z < 104.0f) ++grass_fan_points;
  EXPECT_GE(grass_fan_points, 64u);
}

TEST(TerrainMesh, VertexColoursDarkenRoadsAndWhitenHeights) {
  auto region = flat_region(0, 0, 2.0f);
  for (int k = 100; k <= 110; ++k)
    for (int i = 100; i <= 110; ++i) set_ground(region, i, k, Ground::Road);
  for (int k = 0; k <= 256; ++k)
    for (int i = 200; i <= 256; ++i) region.heights[tw::world::grid_index(i, k)] = 200.0f;
  const TerrainGrid grid(region);
  // Inside the road: d = (0.1 N9 + 0.24) with a full road share, no tint.
  const auto road = vertex_colour(grid, 105, 105);
  auto plain_region = flat_region(0, 0, 2.0f);
  const auto plain = vertex_colour(TerrainGrid(plain_region), 105, 105);
  const float n9 = value_noise(420.0f, 420.0f, 9.0f, 0x54CA1631u, 0x43665A8Bu);
  EXPECT_NEAR(road[0] / plain[0], 1.0f - (0.1f * n9 + 0.24f), 1e-5f);
  // Just off the road edge a share of 3/9: q just below 1, warm tint.
  const auto edge = vertex_colour(grid, 111, 105);
  EXPECT_LT(edge[2] / plain[2], edge[0] / plain[0]);
  // High ground: 60 % of the way to 1.6.
  const auto high = vertex_colour(grid, 230, 50);
  const auto low = vertex_colour(TerrainGrid(plain_region), 230, 50);
  for (int c = 0; c < 3; ++c)
    EXPECT_NEAR(high[static_cast<std::size_t>(c)],
                low[static_cast<std::size_t>(c)] + 0.6f * (1.6f - low[static_cast<std::size_t>(c)]), 1e-6f);
  for (float c : plain) {
    EXPECT_GE(c, 0.6f * 0.92f);
    EXPECT_LE(c, 1.4f * 1.08f);
  }
}

TEST(SceneryHash, HashAndNoiseRanges) {
  EXPECT_EQ(hash_unit(0), 0.0f);
  EXPECT_EQ(point_hash(0, 0), 0.0f);
  EXPECT_EQ(point_hash(7, 0), 39466.0f / 65535.0f);
  for (std::uint32_t v = 1; v < 5000; v += 7) {
    const float h = hash_unit(v * 2654435761u);
    EXPECT_GE(h, 0.0f);
    EXPECT_LE(h, 1.0f);
  }
  // On lattice points the noise is the lattice value itself.
  EXPECT_EQ(value_noise(18.0f, 27.0f, 9.0f, 1u, 2u), hash_unit(((2u) * 0x8DA6B343u + 1u) ^ ((3u) * 0xD8163841u + 2u)));
  EXPECT_EQ(value_noise(-9.0f, 0.0f, 9.0f, 0u, 0u), hash_unit(0xFFFFFFFFu * 0x8DA6B343u));
}

// FNV-1a over every chunk of the sample world: positions, normals, uvs,
// colours and indices of each layer in spawn order.
std::uint64_t sample_world_digest() {
  std::uint64_t h = tw::FNV_OFFSET;
  auto add = [&h](const void* data, std::size_t n) { h = tw::fnv1a64(static_cast<const unsigned char*>(data), n, h); };
  for (const auto& region : testing::sample_world().regions) {
    const TerrainGrid grid(region);
    for (std::int32_t cz = 0; cz < 4; ++cz)
      for (std::int32_t cx = 0; cx < 4; ++cx)
        for (const auto& [key, mesh] : build_terrain_chunk(grid, 64 * cx, 64 * cz)) {
          const std::uint8_t k[2] = {static_cast<std::uint8_t>(key.material), static_cast<std::uint8_t>(key.overlay)};
          add(k, 2);
          add(mesh.positions.data(), mesh.positions.size() * sizeof(engine::Vec3));
          add(mesh.normals.data(), mesh.normals.size() * sizeof(engine::Vec3));
          add(mesh.uvs.data(), mesh.uvs.size() * sizeof(engine::Vec2));
          add(mesh.colors.data(), mesh.colors.size() * sizeof(engine::Vec4));
          const auto& idx = std::get<std::vector<std::uint32_t>>(mesh.indices);
          add(idx.data(), idx.size() * sizeof(std::uint32_t));
        }
  }
  return h;
}

// One builder reused for every chunk of the town's region (paving fans,
// roads, transitions) gives the chunks a fresh build gives.
TEST(TerrainMesh, AReusedBuilderGivesTheSameChunks) {
  const TerrainGrid grid(testing::sample_world().regions.front());
  TerrainChunkBuilder builder;
  for (std::int32_t cz = 0; cz < 4; ++cz)
    for (std::int32_t cx = 0; cx < 4; ++cx) {
      const ChunkLayers reused = builder.build(grid, 64 * cx, 64 * cz);
      const ChunkLayers fresh = build_terrain_chunk(grid, 64 * cx, 64 * cz);
      ASSERT_EQ(reused.size(), fresh.size());
      for (const auto& [key, mesh] : fresh) {
        SCOPED_TRACE(::testing::Message() << "chunk " << cx << "," << cz << " material "
                                          << static_cast<int>(key.material) << " overlay " << key.overlay);
        const engine::Mesh& other = reused.at(key);
        ASSERT_EQ(other.vertex_count(), mesh.vertex_count());
        EXPECT_EQ(std::memcmp(other.positions.data(), mesh.positions.data(), mesh.positions.size() * 12), 0);
        EXPECT_EQ(std::memcmp(other.colors.data(), mesh.colors.data(), mesh.colors.size() * 16), 0);
        EXPECT_EQ(std::get<std::vector<std::uint32_t>>(other.indices),
                  std::get<std::vector<std::uint32_t>>(mesh.indices));
      }
    }
}

TEST(TerrainMesh, SampleWorldDigestIsStable) {
  static_assert(sizeof(engine::Vec3) == 12 && sizeof(engine::Vec2) == 8 && sizeof(engine::Vec4) == 16);
  const std::uint64_t digest = sample_world_digest();
  // The same value from GCC and Clang builds, Debug and Release.
  EXPECT_EQ(digest, 0x8fcf5905912c3de7ull) << std::hex << digest;
}

}  // namespace
}  // namespace tw::client
