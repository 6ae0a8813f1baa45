#include "tw/client/terrain/terrain_mesh.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tw/client/terrain/scenery_hash.hpp"
#include "tw/common/float_order.hpp"
#include "tw/common/saturate.hpp"

namespace tw::client {
namespace {

using tw::world::Ground;
using Vec3f = std::array<float, 3>;

constexpr std::int32_t LAST_POINT = 256;
constexpr std::int32_t LAST_CELL = 255;

std::int32_t clamp_point(std::int32_t i) { return std::clamp(i, 0, LAST_POINT); }
std::int32_t clamp_cell(std::int32_t i) { return std::clamp(i, 0, LAST_CELL); }
bool cell_inside(std::int32_t i, std::int32_t k) { return i >= 0 && i <= LAST_CELL && k >= 0 && k <= LAST_CELL; }

float clamp01(float x) { return tw::clamp_keep_nan(x, 0.0f, 1.0f); }

// How strongly a material spreads over its neighbours at shared corners.
float blend_strength(TerrainMaterial m) { return m == TerrainMaterial::RoadCore ? 7.0f / 3.0f : 1.0f; }

float len_at(const TerrainGrid& g, std::int32_t i, std::int32_t k, float* dx_out, float* dz_out) {
  const float dx = g.height(i + 1, k) - g.height(i - 1, k);
  const float dz = g.height(i, k + 1) - g.height(i, k - 1);
  if (dx_out) *dx_out = dx;
  if (dz_out) *dz_out = dz;
  return std::sqrt(dx * dx + dz * dz + 64.0f);
}

// Fan f of a cell's 8 x 8 sub-cells: five points in cell units.
struct FanTemplate {
  std::array<std::array<float, 2>, 5> points;
};

std::array<FanTemplate, 64> make_fans() {
  std::array<FanTemplate, 64> fans{};
  for (std::int32_t f = 0; f < 64; ++f) {
    const float c = static_cast<float>(f % 8);
    const float r = static_cast<float>(f / 8);
    fans[static_cast<std::size_t>(f)].points = {{{c / 8.0f, r / 8.0f},
                                                 {(c + 1.0f) / 8.0f, r / 8.0f},
                                                 {c / 8.0f, (r + 1.0f) / 8.0f},
                                                 {(c + 1.0f) / 8.0f, (r + 1.0f) / 8.0f},
                                                 {(c + 0.5f) / 8.0f, (r + 0.5f) / 8.0f}}};
  }
  return fans;
}

const std::array<FanTemplate, 64>& fans() {
  static const std::array<FanTemplate, 64> table = make_fans();
  return table;
}

using Triangles = std::vector<std::array<std::uint32_t, 3>>;
const Triangles SPLIT_10_01 = {{0, 2, 1}, {1, 2, 3}};
const Triangles SPLIT_00_11 = {{0, 2, 3}, {0, 3, 1}};
const Triangles CENTRE_FAN = {{0, 2, 4}, {2, 3, 4}, {3, 1, 4}, {1, 0, 4}};

// The cell is two triangles split along c10-c01.
float interpolate(const std::array<float, 4>& f, float u, float v) {
  if (u + v <= 1.0f) return f[0] + u * (f[1] - f[0]) + v * (f[2] - f[0]);
  return f[3] + (1.0f - u) * (f[2] - f[3]) + (1.0f - v) * (f[1] - f[3]);
}

std::vector<std::uint32_t>& indices_of(engine::Mesh& mesh) {
  if (!std::holds_alternative<std::vector<std::uint32_t>>(mesh.indices)) mesh.indices = std::vector<std::uint32_t>{};
  return std::get<std::vector<std::uint32_t>>(mesh.indices);
}

void push_vertex(engine::Mesh& mesh, engine::Vec3 position, Vec3f normal, Vec3f colour, float alpha) {
  mesh.positions.push_back(position);
  mesh.normals.push_back(engine::Vec3{normal[0], normal[1], normal[2]});
  mesh.uvs.push_back(engine::Vec2{position.x / 6.0f, position.z / 6.0f});
  mesh.colors.push_back(engine::Vec4{colour[0], colour[1], colour[2], alpha});
}

template <class MaterialOf>
float layer_alpha_with(const MaterialOf& material_of, TerrainMaterial m, std::int32_t i, std::int32_t k, float u,
                       float v) {
  const float sx = static_cast<float>(i) + u - 0.5f;
  const float sz = static_cast<float>(k) + v - 0.5f;
  const float fx = std::floor(sx);
  const float fz = std::floor(sz);
  const auto x0 = tw::saturating_cast<std::int32_t>(fx);
  const auto z0 = tw::saturating_cast<std::int32_t>(fz);
  const float tx = sx - fx;
  const float tz = sz - fz;
  auto w_of = [&](std::int32_t x, std::int32_t z) {
    return material_of(clamp_cell(x), clamp_cell(z)) == m ? 1.0f : 0.0f;
  };
  const float w00 = w_of(x0, z0);
  const float w10 = w_of(x0 + 1, z0);
  const float w01 = w_of(x0, z0 + 1);
  const float w11 = w_of(x0 + 1, z0 + 1);
  const float a = w00 + (w10 - w00) * tx;
  const float b = w01 + (w11 - w01) * tx;
  const float w = a + (b - a) * tz;
  const float t = clamp01((w - 0.5f) * 8.0f);
  return t * t * (3.0f - 2.0f * t);
}

struct Transition {
  TerrainMaterial material;
  std::array<float, 4> weights{};
};

struct Layer {
  TerrainMaterial material;
  std::array<std::array<float, 5>, 64> alphas{};
};

// At most one entry per other material: a fixed list, so a cell allocates nothing.
template <class T>
struct SmallList {
  std::array<T, TERRAIN_MATERIAL_COUNT> items{};
  std::size_t size = 0;
  T* begin() { return items.data(); }
  T* end() { return items.data() + size; }
  const T* begin() const { return items.data(); }
  const T* end() const { return items.data() + size; }
  bool empty() const { return size == 0; }
  T& push_back(const T& v) { return items[size++] = v; }
};

// Cell materials of a chunk and the ring of cells around it.
class MaterialWindow {
 public:
  MaterialWindow(const TerrainGrid& g, std::int32_t i0, std::int32_t k0)
      : lo_i_(clamp_cell(i0 - 1)), lo_k_(clamp_cell(k0 - 1)) {
    hi_i_ = clamp_cell(i0 + CHUNK_CELLS);
    hi_k_ = clamp_cell(k0 + CHUNK_CELLS);
    width_ = hi_i_ - lo_i_ + 1;
    const std::int32_t height = hi_k_ - lo_k_ + 1;
    cells_.resize(static_cast<std::size_t>(std::max(width_, 0) * std::max(height, 0)));
    for (std::int32_t k = lo_k_; k <= hi_k_; ++k)
      for (std::int32_t i = lo_i_; i <= hi_i_; ++i) cells_[index(i, k)] = cell_material(g, i, k);
  }
  TerrainMaterial operator()(std::int32_t i, std::int32_t k) const { return cells_[index(i, k)]; }

 private:
  std::size_t index(std::int32_t i, std::int32_t k) const {
    return static_cast<std::size_t>((k - lo_k_) * width_ + (i - lo_i_));
  }
  std::int32_t lo_i_, lo_k_, hi_i_ = 0, hi_k_ = 0, width_ = 0;
  std::vector<TerrainMaterial> cells_;
};

// Normals and vertex colours of a chunk's 65 x 65 grid points. They are pure
// functions of the grid, so computing each once gives the same vertices as
// computing them per emitted vertex.
class PointCache {
 public:
  PointCache(const TerrainGrid& g, std::int32_t i0, std::int32_t k0) : i0_(i0), k0_(k0) {
    constexpr std::int32_t side = CHUNK_CELLS + 1;
    normals_.resize(static_cast<std::size_t>(side * side));
    colours_.resize(static_cast<std::size_t>(side * side));
    for (std::int32_t k = 0; k < side; ++k)
      for (std::int32_t i = 0; i < side; ++i) {
        normals_[index(i0 + i, k0 + k)] = grid_normal(g, i0 + i, k0 + k);
        colours_[index(i0 + i, k0 + k)] = vertex_colour(g, i0 + i, k0 + k);
      }
  }
  const Vec3f& normal(std::int32_t i, std::int32_t k) const { return normals_[index(i, k)]; }
  const Vec3f& colour(std::int32_t i, std::int32_t k) const { return colours_[index(i, k)]; }

 private:
  std::size_t index(std::int32_t i, std::int32_t k) const {
    return static_cast<std::size_t>((k - k0_) * (CHUNK_CELLS + 1) + (i - i0_));
  }
  std::int32_t i0_, k0_;
  std::vector<Vec3f> normals_;
  std::vector<Vec3f> colours_;
};

class ChunkBuilder {
 public:
  ChunkBuilder(const TerrainGrid& g, std::int32_t i0, std::int32_t k0) : g_(g), mat_(g, i0, k0), points_(g, i0, k0) {}

  void cell(std::int32_t i, std::int32_t k, ChunkLayers& out) {
    const TerrainMaterial own = mat_(i, k);
    const bool own_soft = is_soft(own);

    // Corner transitions.
    SmallList<Transition> transitions;
    const std::array<std::array<std::int32_t, 2>, 4> corners{{{i, k}, {i + 1, k}, {i, k + 1}, {i + 1, k + 1}}};
    for (std::size_t c = 0; c < 4; ++c) {
      const std::int32_t px = corners[c][0];
      const std::int32_t pz = corners[c][1];
      std::array<TerrainMaterial, 4> seen{};
      std::size_t seen_count = 0;
      const std::array<std::array<std::int32_t, 2>, 4> around{{{px - 1, pz - 1}, {px, pz - 1}, {px - 1, pz}, {px, pz}}};
      for (const auto& cellp : around) {
        if (!cell_inside(cellp[0], cellp[1])) continue;
        const TerrainMaterial m = mat_(cellp[0], cellp[1]);
        if (std::find(seen.begin(), seen.begin() + static_cast<std::ptrdiff_t>(seen_count), m) !=
            seen.begin() + static_cast<std::ptrdiff_t>(seen_count))
          continue;
        seen[seen_count++] = m;
      }
      for (std::size_t s = 0; s < seen_count; ++s) {
        const TerrainMaterial n = seen[s];
        if (n == own) continue;
        if (n == TerrainMaterial::PlazaStone && own_soft) continue;
        if (own == TerrainMaterial::PlazaStone && is_soft(n)) continue;
        auto it =
            std::find_if(transitions.begin(), transitions.end(), [n](const Transition& t) { return t.material == n; });
        if (it == transitions.end()) it = &transitions.push_back(Transition{n, {}});
        it->weights[c] = blend_strength(n) / (blend_strength(own) + blend_strength(n));
      }
    }

    // Layers around paving.
    std::array<bool, TERRAIN_MATERIAL_COUNT> near{};
    for (std::int32_t dk = -1; dk <= 1; ++dk)
      for (std::int32_t di = -1; di <= 1; ++di)
        if (cell_inside(i + di, k + dk)) near[static_cast<std::size_t>(mat_(i + di, k + dk))] = true;
    SmallList<TerrainMaterial> layer_materials;
    if (own_soft) {
      if (near[static_cast<std::size_t>(TerrainMaterial::PlazaStone)])
        layer_materials.push_back(TerrainMaterial::PlazaStone);
    } else if (own == TerrainMaterial::PlazaStone) {
      for (TerrainMaterial m : {TerrainMaterial::Grass, TerrainMaterial::ForestFloor, TerrainMaterial::Riverbank})
        if (near[static_cast<std::size_t>(m)]) layer_materials.push_back(m);
    }
    layers_.clear();
    for (TerrainMaterial m : layer_materials) {
      // Fan corners are the 9 x 9 lattice points (c/8, r/8) of the cell: the
      // survival test needs only those, and most candidate layers die there.
      std::array<float, 81> lattice{};
      bool survives = false;
      for (std::size_t r = 0; r <= 8; ++r)
        for (std::size_t c = 0; c <= 8; ++c) {
          const float a = layer_alpha_with(mat_, m, i, k, static_cast<float>(c) / 8.0f, static_cast<float>(r) / 8.0f);
          lattice[r * 9 + c] = a;
          if (a > 0.0f) survives = true;
        }
      if (!survives) continue;
      Layer layer{m, {}};
      for (std::size_t f = 0; f < 64; ++f) {
        const std::size_t c = f % 8;
        const std::size_t r = f / 8;
        layer.alphas[f] = {lattice[r * 9 + c], lattice[r * 9 + c + 1], lattice[(r + 1) * 9 + c],
                           lattice[(r + 1) * 9 + c + 1],
                           layer_alpha_with(mat_, m, i, k, fans()[f].points[4][0], fans()[f].points[4][1])};
      }
      layers_.push_back(layer);
    }

    if (layers_.empty()) {
      emit_quad(out[LayerKey{own, false}], i, k, {1.0f, 1.0f, 1.0f, 1.0f});
      for (const Transition& t : transitions) emit_quad(out[LayerKey{t.material, true}], i, k, t.weights);
      return;
    }
    emit_fans(i, k, own, transitions, out);
  }

 private:
  void emit_quad(engine::Mesh& mesh, std::int32_t i, std::int32_t k, const std::array<float, 4>& alphas) {
    const auto base = static_cast<std::uint32_t>(mesh.positions.size());
    const std::array<std::array<std::int32_t, 2>, 4> corners{{{i, k}, {i + 1, k}, {i, k + 1}, {i + 1, k + 1}}};
    for (std::size_t c = 0; c < 4; ++c) {
      const std::int32_t px = corners[c][0];
      const std::int32_t pz = corners[c][1];
      const engine::Vec3 pos{g_.ox + 4.0f * static_cast<float>(px), g_.height(px, pz),
                             g_.oz + 4.0f * static_cast<float>(pz)};
      push_vertex(mesh, pos, points_.normal(px, pz), points_.colour(px, pz), alphas[c]);
    }
    auto& idx = indices_of(mesh);
    for (std::uint32_t j : {0u, 2u, 1u, 1u, 2u, 3u}) idx.push_back(base + j);
  }

  void emit_fans(std::int32_t i, std::int32_t k, TerrainMaterial own, const SmallList<Transition>& transitions,
                 ChunkLayers& out) {
    const std::array<std::array<std::int32_t, 2>, 4> corners{{{i, k}, {i + 1, k}, {i, k + 1}, {i + 1, k + 1}}};
    std::array<float, 4> heights{};
    std::array<std::array<float, 4>, 3> normals{};
    std::array<std::array<float, 4>, 3> colours{};
    for (std::size_t c = 0; c < 4; ++c) {
      heights[c] = g_.height(corners[c][0], corners[c][1]);
      const Vec3f& n = points_.normal(corners[c][0], corners[c][1]);
      const Vec3f& col = points_.colour(corners[c][0], corners[c][1]);
      for (std::size_t a = 0; a < 3; ++a) {
        normals[a][c] = n[a];
        colours[a][c] = col[a];
      }
    }
    for (std::size_t f = 0; f < 64; ++f) {
      const FanTemplate& fan = fans()[f];
      std::array<float, 4> sums{};
      for (const Layer& layer : layers_)
        for (std::size_t j = 0; j < 4; ++j) sums[j] += layer.alphas[f][j];
      const Triangles* table = &SPLIT_10_01;
      if (!(std::fabs(sums[0] - sums[3]) >= std::fabs(sums[1] - sums[2]))) {
        const std::size_t c = f % 8;
        const std::size_t r = f / 8;
        table = (c + r == 7) ? &CENTRE_FAN : &SPLIT_00_11;
      }
      emit_fan(out[LayerKey{own, false}], i, k, fan, {1.0f, 1.0f, 1.0f, 1.0f, 1.0f}, *table, heights, normals, colours);
      for (const Transition& t : transitions) {
        std::array<float, 5> alphas{};
        for (std::size_t p = 0; p < 5; ++p) alphas[p] = interpolate(t.weights, fan.points[p][0], fan.points[p][1]);
        if (alphas[0] <= 0.0f && alphas[1] <= 0.0f && alphas[2] <= 0.0f && alphas[3] <= 0.0f) continue;
        emit_fan(out[LayerKey{t.material, true}], i, k, fan, alphas, *table, heights, normals, colours);
      }
      for (const Layer& layer : layers_) {
        const auto& alphas = layer.alphas[f];
        if (alphas[0] <= 0.0f && alphas[1] <= 0.0f && alphas[2] <= 0.0f && alphas[3] <= 0.0f) continue;
        emit_fan(out[LayerKey{layer.material, true}], i, k, fan, alphas, *table, heights, normals, colours);
      }
    }
  }

  void emit_fan(engine::Mesh& mesh, std::int32_t i, std::int32_t k, const FanTemplate& fan,
                const std::array<float, 5>& alphas, const Triangles& table, const std::array<float, 4>& heights,
                const std::array<std::array<float, 4>, 3>& normals,
                const std::array<std::array<float, 4>, 3>& colours) {
    const auto base = static_cast<std::uint32_t>(mesh.positions.size());
    for (std::size_t p = 0; p < 5; ++p) {
      const float u = fan.points[p][0];
      const float v = fan.points[p][1];
      const engine::Vec3 pos{g_.ox + 4.0f * (static_cast<float>(i) + u), interpolate(heights, u, v),
                             g_.oz + 4.0f * (static_cast<float>(k) + v)};
      const Vec3f n{interpolate(normals[0], u, v), interpolate(normals[1], u, v), interpolate(normals[2], u, v)};
      const Vec3f col{interpolate(colours[0], u, v), interpolate(colours[1], u, v), interpolate(colours[2], u, v)};
      push_vertex(mesh, pos, n, col, alphas[p]);
    }
    auto& idx = indices_of(mesh);
    for (const auto& tri : table)
      for (std::uint32_t j : tri) idx.push_back(base + j);
  }

  const TerrainGrid& g_;
  MaterialWindow mat_;
  PointCache points_;
  std::vector<Layer> layers_;
};

}  // namespace

TerrainGrid::TerrainGrid(const tw::world::Region& r) : region(&r) {
  const tw::P2 o = tw::world::region_origin(r.id);
  ox = o.x;
  oz = o.z;
}

float TerrainGrid::height(std::int32_t i, std::int32_t k) const {
  return region->heights[tw::world::grid_index(clamp_point(i), clamp_point(k))];
}

tw::world::Ground TerrainGrid::ground(std::int32_t i, std::int32_t k) const {
  return region->ground[tw::world::grid_index(clamp_point(i), clamp_point(k))];
}

bool is_soft(TerrainMaterial m) {
  return m == TerrainMaterial::Grass || m == TerrainMaterial::ForestFloor || m == TerrainMaterial::Riverbank;
}

std::array<float, 3> grid_normal(const TerrainGrid& g, std::int32_t i, std::int32_t k) {
  float dx = 0.0f;
  float dz = 0.0f;
  const float len = len_at(g, i, k, &dx, &dz);
  return {-dx / len, 8.0f / len, -dz / len};
}

TerrainMaterial cell_material(const TerrainGrid& g, std::int32_t i, std::int32_t k) {
  const float len = len_at(g, i, k, nullptr, nullptr);
  if (1.0f - 8.0f / len > 0.25f) return TerrainMaterial::RockCliff;
  switch (g.ground(i, k)) {
    case Ground::Grass: return TerrainMaterial::Grass;
    case Ground::Forest: return TerrainMaterial::ForestFloor;
    case Ground::Dirt:
    case Ground::Sand:
    case Ground::Water: return TerrainMaterial::Riverbank;
    case Ground::Road: return TerrainMaterial::RoadCore;
    case Ground::Rock: return TerrainMaterial::RockCliff;
    case Ground::Paved: return TerrainMaterial::PlazaStone;
  }
  return TerrainMaterial::RockCliff;
}

float layer_alpha(const TerrainGrid& g, TerrainMaterial m, std::int32_t i, std::int32_t k, float u, float v) {
  return layer_alpha_with([&g](std::int32_t x, std::int32_t z) { return cell_material(g, x, z); }, m, i, k, u, v);
}

std::array<float, 3> vertex_colour(const TerrainGrid& g, std::int32_t i, std::int32_t k) {
  const float x = g.ox + 4.0f * static_cast<float>(i);
  const float z = g.oz + 4.0f * static_cast<float>(k);
  const float h = g.height(i, k);

  int roads = 0;
  for (std::int32_t dk = -1; dk <= 1; ++dk)
    for (std::int32_t di = -1; di <= 1; ++di)
      if (g.ground(i + di, k + dk) == Ground::Road) ++roads;
  const float rd = static_cast<float>(roads) / 9.0f;

  float d = 0.0f;
  float e = 0.0f;
  if (g.ground(i, k) == Ground::Road && g.ground(i - 1, k - 1) == Ground::Road) {
    d = (0.1f * value_noise(x, z, 9.0f, 0x54CA1631u, 0x43665A8Bu) + 0.24f) * rd;
  } else {
    const float q = clamp01(rd / 0.34f);
    d = 0.4f * (q * q) * (3.0f - 2.0f * q);
    e = 0.6f * rd;
  }

  const std::int32_t ix = tw::saturating_cast<std::int32_t>(g.ox);
  const std::int32_t iz = tw::saturating_cast<std::int32_t>(g.oz);
  const float p = point_hash(static_cast<std::int32_t>(static_cast<std::uint32_t>(ix) + static_cast<std::uint32_t>(i)),
                             static_cast<std::int32_t>(static_cast<std::uint32_t>(iz) + static_cast<std::uint32_t>(k)));
  const float n11 = value_noise(x, z, 11.0f, 0xEFA9CFABu, 0x9600F229u);
  const float n37 = value_noise(x, z, 37.0f, 0x94034D0Fu, 0xB70B9535u);
  const float b =
      tw::clamp_keep_nan(1.0f + 0.36f * (n11 - 0.5f) + 0.24f * (n37 - 0.5f) + 0.36f * (p - 0.5f), 0.6f, 1.4f);
  const float w = 0.16f * (value_noise(x, z, 29.0f, 0xDA96BD61u, 0xC4C9DE9Bu) - 0.5f);

  std::array<float, 3> rgb{b * (1.0f + w) * (1.0f - d), b * (1.0f - d) * (1.0f - 0.04f * e),
                           b * (1.0f - w) * (1.0f - d) * (1.0f - 0.1f * e)};
  if (h > 60.0f) {
    const float t = tw::clamp_keep_nan((h - 60.0f) / 50.0f, 0.0f, 0.6f);
    for (float& c : rgb) c = c + t * (1.6f - c);
  }
  return rgb;
}

ChunkLayers build_terrain_chunk(const TerrainGrid& g, std::int32_t i0, std::int32_t k0) {
  ChunkLayers out;
  ChunkBuilder builder(g, i0, k0);
  for (std::int32_t k = k0; k < k0 + CHUNK_CELLS; ++k)
    for (std::int32_t i = i0; i < i0 + CHUNK_CELLS; ++i) builder.cell(i, k, out);
  return out;
}

}  // namespace tw::client
