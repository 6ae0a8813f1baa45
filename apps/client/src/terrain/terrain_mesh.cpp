/*
 * Turns a region's height and ground grid into the meshes of one chunk, one per material and role,
 * base or overlay. A build caches cell materials and grid point data, plans each cell while
 * counting what it will emit, reserves the buffers, then writes the cells in the same order.
 * Overlays repeat the base geometry with alphas, so that a neighbouring material fades in over it.
 * Counting and writing walk the same pieces, which keeps the reserved sizes and the emitted data
 * in agreement.
 */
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

// A region has one more point than cells per side: points run 0 to 256, cells 0 to 255. Clamping
// repeats the edge value outside.
constexpr std::int32_t LAST_POINT = 256;
constexpr std::int32_t LAST_CELL = 255;

std::int32_t clamp_point(std::int32_t i) { return std::clamp(i, 0, LAST_POINT); }
std::int32_t clamp_cell(std::int32_t i) { return std::clamp(i, 0, LAST_CELL); }
bool cell_inside(std::int32_t i, std::int32_t k) { return i >= 0 && i <= LAST_CELL && k >= 0 && k <= LAST_CELL; }

float clamp01(float x) { return tw::clamp_keep_nan(x, 0.0f, 1.0f); }

// How strongly a material spreads over its neighbours at shared corners.
float blend_strength(TerrainMaterial m) { return m == TerrainMaterial::RoadCore ? 7.0f / 3.0f : 1.0f; }

// Points are 4 units apart, so the central differences span 8, and 64 is that span squared. The
// result is the length of (-dx, 8, -dz), the unnormalised surface normal.
float len_at(const TerrainGrid& g, std::int32_t i, std::int32_t k, float* dx_out, float* dz_out) {
  const float dx = g.height(i + 1, k) - g.height(i - 1, k);
  const float dz = g.height(i, k + 1) - g.height(i, k - 1);
  if (dx_out) *dx_out = dx;
  if (dz_out) *dz_out = dz;
  return std::sqrt(dx * dx + dz * dz + 64.0f);
}

// Fan f of a cell's 8 x 8 sub-cells: five points in cell units.
struct FanTemplate {
  // Corners in the order (0,0), (1,0), (0,1), (1,1), then the centre as point 4. The triangle
  // tables and the alpha arrays rely on this order.
  std::array<std::array<float, 2>, 5> points;
};

std::array<FanTemplate, 64> make_fans() {
  std::array<FanTemplate, 64> fans{};
  for (std::int32_t f = 0; f < 64; ++f) {
    // Fans run row by row: fan 10 is column 2, row 1, and starts at (0.25, 0.125).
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
// Each triangle in the three tables is wound to face upwards. The two splits are named after the
// corners their diagonal joins and leave the centre point unused.
const Triangles SPLIT_10_01 = {{0, 2, 1}, {1, 2, 3}};
const Triangles SPLIT_00_11 = {{0, 2, 3}, {0, 3, 1}};
const Triangles CENTRE_FAN = {{0, 2, 4}, {2, 3, 4}, {3, 1, 4}, {1, 0, 4}};

// The cell is two triangles split along c10-c01.
float interpolate(const std::array<float, 4>& f, float u, float v) {
  // Not bilinear: corners {0, 0, 0, 4} give 0 at the middle and 2 at (0.75, 0.75). Fans must lie
  // on the same two planes as a plain quad, or heights would differ from the flat triangles.
  if (u + v <= 1.0f) return f[0] + u * (f[1] - f[0]) + v * (f[2] - f[0]);
  return f[3] + (1.0f - u) * (f[2] - f[3]) + (1.0f - v) * (f[1] - f[3]);
}

template <class MaterialOf>
float layer_alpha_with(const MaterialOf& material_of, TerrainMaterial m, std::int32_t i, std::int32_t k, float u,
                       float v) {
  // The half-cell shift puts the samples at cell centres, so the four cells read surround the
  // point. For u and v within 0 to 1 they are at most one cell away from (i, k), which the ring in
  // MaterialWindow covers.
  const float sx = static_cast<float>(i) + u - 0.5f;
  const float sz = static_cast<float>(k) + v - 0.5f;
  const float fx = std::floor(sx);
  const float fz = std::floor(sz);
  const auto x0 = tw::saturating_cast<std::int32_t>(fx);
  const auto z0 = tw::saturating_cast<std::int32_t>(fz);
  const float tx = sx - fx;
  const float tz = sz - fz;
  auto w_of = [&](std::int32_t x, std::int32_t z) {
    // Outside the region the edge cell's material carries on.
    return material_of(clamp_cell(x), clamp_cell(z)) == m ? 1.0f : 0.0f;
  };
  const float w00 = w_of(x0, z0);
  const float w10 = w_of(x0 + 1, z0);
  const float w01 = w_of(x0, z0 + 1);
  const float w11 = w_of(x0 + 1, z0 + 1);
  const float a = w00 + (w10 - w00) * tx;
  const float b = w01 + (w11 - w01) * tx;
  const float w = a + (b - a) * tz;
  // Nothing shows up to w = 0.5, and the layer is full from 0.625. Along a straight border w is
  // just 0.5, so the alpha is 0 there; where three of the four cells at a corner have the
  // material, w is 0.75 and the alpha 1.
  const float t = clamp01((w - 0.5f) * 8.0f);
  return t * t * (3.0f - 2.0f * t);
}

// The values index NOISE_LAYERS, so both must keep the same order.
enum class NoiseLayer { N9, N11, N29, N37 };

// The noise layers of the vertex colours: lattice spacing and offsets.
struct NoiseLayerSpec {
  float scale;
  std::uint32_t ax;
  std::uint32_t az;
};
constexpr std::array<NoiseLayerSpec, 4> NOISE_LAYERS{{
    {9.0f, 0x54CA1631u, 0x43665A8Bu},
    {11.0f, 0xEFA9CFABu, 0x9600F229u},
    {29.0f, 0xDA96BD61u, 0xC4C9DE9Bu},
    {37.0f, 0x94034D0Fu, 0xB70B9535u},
}};

// The vertex colour of grid point (i, k), with `noise(layer)` giving each
// noise layer at the point.
template <class Noise>
std::array<float, 3> vertex_colour_with(const TerrainGrid& g, std::int32_t i, std::int32_t k, const Noise& noise) {
  const float h = g.height(i, k);

  int roads = 0;
  for (std::int32_t dk = -1; dk <= 1; ++dk)
    for (std::int32_t di = -1; di <= 1; ++di)
      if (g.ground(i + di, k + dk) == Ground::Road) ++roads;
  // The share of road among the 3 x 3 points: three road points give 0.33, nine give 1.
  const float rd = static_cast<float>(roads) / 9.0f;

  float d = 0.0f;
  float e = 0.0f;
  // d darkens the three channels alike. Inside a road it varies with the noise: 0.29 at noise 0.5
  // and rd = 1. Elsewhere it rises smoothly to 0.4, reached at rd = 0.34, so a verge with three
  // road points is almost fully darkened.
  if (g.ground(i, k) == Ground::Road && g.ground(i - 1, k - 1) == Ground::Road) {
    d = (0.1f * noise(NoiseLayer::N9) + 0.24f) * rd;
  } else {
    const float q = clamp01(rd / 0.34f);
    d = 0.4f * (q * q) * (3.0f - 2.0f * q);
    // Only points off the road get e, which takes a little green and more blue away and so warms
    // the verge.
    e = 0.6f * rd;
  }

  const std::int32_t ix = tw::saturating_cast<std::int32_t>(g.ox);
  const std::int32_t iz = tw::saturating_cast<std::int32_t>(g.oz);
  // Added as unsigned so that an overflow wraps instead of being undefined. The sum depends on
  // region and point only, so two chunks sharing a border point get the same value.
  const float p = point_hash(static_cast<std::int32_t>(static_cast<std::uint32_t>(ix) + static_cast<std::uint32_t>(i)),
                             static_cast<std::int32_t>(static_cast<std::uint32_t>(iz) + static_cast<std::uint32_t>(k)));
  const float n11 = noise(NoiseLayer::N11);
  const float n37 = noise(NoiseLayer::N37);
  const float b =
      tw::clamp_keep_nan(1.0f + 0.36f * (n11 - 0.5f) + 0.24f * (n37 - 0.5f) + 0.36f * (p - 0.5f), 0.6f, 1.4f);
  // Raises red and lowers blue by the same factor, or the reverse, leaving green alone.
  const float w = 0.16f * (noise(NoiseLayer::N29) - 0.5f);

  std::array<float, 3> rgb{b * (1.0f + w) * (1.0f - d), b * (1.0f - d) * (1.0f - 0.04f * e),
                           b * (1.0f - w) * (1.0f - d) * (1.0f - 0.1f * e)};
  if (h > 60.0f) {
    // Fades towards a bright 1.6 with height: t is 0.5 at height 85 and stops at 0.6 from 90 on,
    // where a channel of 1.0 becomes 1.36.
    const float t = tw::clamp_keep_nan((h - 60.0f) / 50.0f, 0.0f, 0.6f);
    for (float& c : rgb) c = c + t * (1.6f - c);
  }
  return rgb;
}

struct Transition {
  TerrainMaterial material;
  // Alphas at corners (i, k), (i+1, k), (i, k+1) and (i+1, k+1); a corner the material does not
  // touch stays 0.
  std::array<float, 4> weights{};
};

struct Layer {
  TerrainMaterial material;
  // Indexed by fan, then by the point order of FanTemplate.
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
  // There is no bounds check: callers must add a material at most once, which keeps the size
  // within TERRAIN_MATERIAL_COUNT.
  T& push_back(const T& v) { return items[size++] = v; }
};

// Cell materials of a chunk and the ring of cells around it.
class MaterialWindow {
 public:
  void fill(const TerrainGrid& g, std::int32_t i0, std::int32_t k0) {
    // The ring is cut off at the region's edge: a chunk starting at 64 keeps cells 63 to 128, one
    // starting at 0 keeps 0 to 64.
    lo_i_ = clamp_cell(i0 - 1);
    lo_k_ = clamp_cell(k0 - 1);
    const std::int32_t hi_i = clamp_cell(i0 + CHUNK_CELLS);
    const std::int32_t hi_k = clamp_cell(k0 + CHUNK_CELLS);
    width_ = hi_i - lo_i_ + 1;
    const std::int32_t height = hi_k - lo_k_ + 1;
    cells_.resize(static_cast<std::size_t>(std::max(width_, 0) * std::max(height, 0)));
    for (std::int32_t k = lo_k_; k <= hi_k; ++k)
      for (std::int32_t i = lo_i_; i <= hi_i; ++i) cells_[index(i, k)] = cell_material(g, i, k);
  }
  // Unchecked: the cell must lie in the filled window. Callers stay within one cell of the chunk
  // and clamp or test against the region first.
  TerrainMaterial operator()(std::int32_t i, std::int32_t k) const { return cells_[index(i, k)]; }

 private:
  std::size_t index(std::int32_t i, std::int32_t k) const {
    return static_cast<std::size_t>((k - lo_k_) * width_ + (i - lo_i_));
  }
  std::int32_t lo_i_ = 0, lo_k_ = 0, width_ = 0;
  std::vector<TerrainMaterial> cells_;
};

// One octave of `value_noise` over the grid points of a chunk: the lattice
// axes depend on x or z alone, so they are worked out once per column and
// row; each point then only hashes and blends, with `value_noise`'s own
// arithmetic.
class NoiseGrid {
 public:
  void fill(const TerrainGrid& g, std::int32_t i0, std::int32_t k0, const NoiseLayerSpec& layer) {
    for (std::size_t j = 0; j < SIDE; ++j) {
      const auto step = static_cast<std::int32_t>(j);
      cols_[j] = noise_axis(g.ox + 4.0f * static_cast<float>(i0 + step), layer.scale, NOISE_X_MULTIPLIER, layer.ax);
      rows_[j] = noise_axis(g.oz + 4.0f * static_cast<float>(k0 + step), layer.scale, NOISE_Z_MULTIPLIER, layer.az);
    }
  }
  // The noise at local point (i, k), 0 <= i, k <= 64.
  float at(std::size_t i, std::size_t k) const { return noise_at(cols_[i], rows_[k]); }

 private:
  // One more than the cells, since a chunk includes the points on its far border; the next chunk
  // computes those again with equal results.
  static constexpr std::size_t SIDE = CHUNK_CELLS + 1;
  std::array<NoiseAxis, SIDE> cols_{};
  std::array<NoiseAxis, SIDE> rows_{};
};

// The vertex data of a chunk's 65 x 65 grid points: position, normal, uv
// and colour. They are pure functions of the grid, so computing each once
// gives the same vertices as computing them per emitted vertex.
class PointCache {
 public:
  void fill(const TerrainGrid& g, std::int32_t i0, std::int32_t k0) {
    i0_ = i0;
    k0_ = k0;
    // Must come before the point loop, whose colours read these noise values.
    for (std::size_t l = 0; l < NOISE_LAYERS.size(); ++l) noise_[l].fill(g, i0, k0, NOISE_LAYERS[l]);
    constexpr std::int32_t side = CHUNK_CELLS + 1;
    positions_.resize(static_cast<std::size_t>(side * side));
    uvs_.resize(static_cast<std::size_t>(side * side));
    normals_.resize(static_cast<std::size_t>(side * side));
    colours_.resize(static_cast<std::size_t>(side * side));
    for (std::int32_t k = 0; k < side; ++k)
      for (std::int32_t i = 0; i < side; ++i) {
        const auto li = static_cast<std::size_t>(i);
        const auto lk = static_cast<std::size_t>(k);
        const std::int32_t px = i0 + i;
        const std::int32_t pz = k0 + k;
        const engine::Vec3 pos{g.ox + 4.0f * static_cast<float>(px), g.height(px, pz),
                               g.oz + 4.0f * static_cast<float>(pz)};
        positions_[index(px, pz)] = pos;
        // Taken from the region's coordinates and not from the chunk, so textures run on over
        // chunk borders, once every 6 units.
        uvs_[index(px, pz)] = engine::Vec2{pos.x / 6.0f, pos.z / 6.0f};
        const Vec3f n = grid_normal(g, px, pz);
        normals_[index(px, pz)] = engine::Vec3{n[0], n[1], n[2]};
        colours_[index(i0 + i, k0 + k)] = vertex_colour_with(
            g, i0 + i, k0 + k, [&](NoiseLayer layer) { return noise_[static_cast<std::size_t>(layer)].at(li, lk); });
      }
  }
  const engine::Vec3& position(std::int32_t i, std::int32_t k) const { return positions_[index(i, k)]; }
  const engine::Vec2& uv(std::int32_t i, std::int32_t k) const { return uvs_[index(i, k)]; }
  const engine::Vec3& normal(std::int32_t i, std::int32_t k) const { return normals_[index(i, k)]; }
  const Vec3f& colour(std::int32_t i, std::int32_t k) const { return colours_[index(i, k)]; }

 private:
  // Takes region grid coordinates and makes them relative to the chunk's first point, row by row
  // along k.
  std::size_t index(std::int32_t i, std::int32_t k) const {
    return static_cast<std::size_t>((k - k0_) * (CHUNK_CELLS + 1) + (i - i0_));
  }
  std::int32_t i0_ = 0, k0_ = 0;
  std::array<NoiseGrid, NOISE_LAYERS.size()> noise_;
  std::vector<engine::Vec3> positions_;
  std::vector<engine::Vec2> uvs_;
  std::vector<engine::Vec3> normals_;
  std::vector<Vec3f> colours_;
};

constexpr std::size_t KEY_COUNT = 2 * TERRAIN_MATERIAL_COUNT;
// Material value 3 as an overlay gets slot 7; build reverses this with slot / 2 and slot % 2.
std::size_t key_slot(TerrainMaterial m, bool overlay) { return static_cast<std::size_t>(m) * 2 + (overlay ? 1 : 0); }

// What a cell emits, decided before anything is written so that every
// layer buffer can be given its exact size first.
struct CellPlan {
  TerrainMaterial own = TerrainMaterial::Grass;
  std::uint8_t transition_count = 0;
  std::uint8_t layer_count = 0;
  // Offsets and not pointers, because both lists grow while later cells are planned and may move.
  std::uint32_t transition_first = 0;  // into the builder's transition list
  std::uint32_t layer_first = 0;       // into its layer list; layers make the cell fans
};

// The layer buffers of a chunk, written through fixed slots.
struct LayerBuffers {
  // The counts are filled while planning. The pointers below are set only for slots with vertices,
  // the only ones that the writing pass reaches.
  std::array<std::size_t, KEY_COUNT> vertices{};
  std::array<std::size_t, KEY_COUNT> indices{};
  std::array<engine::Mesh*, KEY_COUNT> meshes{};
  std::array<std::vector<std::uint32_t>*, KEY_COUNT> index_lists{};
};

}  // namespace

// The scratch space of chunk builds: the planned cells, their transitions
// and paving layers, and the chunk's materials, normals and colours.
struct TerrainChunkBuilder::Scratch {
  MaterialWindow materials;
  PointCache points;
  // The three lists are cleared and refilled by each build, so a reused builder keeps their
  // capacity.
  std::vector<CellPlan> plans;
  std::vector<Transition> transitions;
  std::vector<Layer> layers;
};

// The special members are defined here because unique_ptr needs the complete Scratch to destroy
// it. A moved-from builder has no scratch and must not build until it is assigned again.
TerrainChunkBuilder::TerrainChunkBuilder() : scratch_(std::make_unique<Scratch>()) {}
TerrainChunkBuilder::~TerrainChunkBuilder() = default;
TerrainChunkBuilder::TerrainChunkBuilder(TerrainChunkBuilder&&) noexcept = default;
TerrainChunkBuilder& TerrainChunkBuilder::operator=(TerrainChunkBuilder&&) noexcept = default;

namespace {

class ChunkWriter {
 public:
  ChunkWriter(const TerrainGrid& g, TerrainChunkBuilder::Scratch& s) : g_(g), s_(s) {}

  // Decides the cell's material, transitions and paving layers.
  CellPlan plan(std::int32_t i, std::int32_t k) {
    const MaterialWindow& mat = s_.materials;
    CellPlan p;
    p.own = mat(i, k);
    p.transition_first = static_cast<std::uint32_t>(s_.transitions.size());
    p.layer_first = static_cast<std::uint32_t>(s_.layers.size());

    // Every cell that meets a corner of this one lies in its 3 x 3
    // neighbourhood: when all of it is one material there is nothing to blend.
    std::array<bool, TERRAIN_MATERIAL_COUNT> near{};
    bool uniform = true;
    for (std::int32_t dk = -1; dk <= 1; ++dk)
      for (std::int32_t di = -1; di <= 1; ++di)
        if (cell_inside(i + di, k + dk)) {
          const TerrainMaterial m = mat(i + di, k + dk);
          near[static_cast<std::size_t>(m)] = true;
          uniform = uniform && m == p.own;
        }
    // Both counts are still 0, so the cell becomes a single opaque quad.
    if (uniform) return p;
    const bool own_soft = is_soft(p.own);

    // Corner transitions.
    SmallList<Transition> transitions;
    const std::array<std::array<std::int32_t, 2>, 4> corners{{{i, k}, {i + 1, k}, {i, k + 1}, {i + 1, k + 1}}};
    for (std::size_t c = 0; c < 4; ++c) {
      const std::int32_t px = corners[c][0];
      const std::int32_t pz = corners[c][1];
      std::array<TerrainMaterial, 4> seen{};
      std::size_t seen_count = 0;
      // The four cells that meet at this grid point; at the region's edge fewer remain.
      const std::array<std::array<std::int32_t, 2>, 4> around{{{px - 1, pz - 1}, {px, pz - 1}, {px - 1, pz}, {px, pz}}};
      for (const auto& cellp : around) {
        if (!cell_inside(cellp[0], cellp[1])) continue;
        const TerrainMaterial m = mat(cellp[0], cellp[1]);
        // A material counts once per corner however many of the cells have it, since its weight is
        // set and not summed.
        if (std::find(seen.begin(), seen.begin() + static_cast<std::ptrdiff_t>(seen_count), m) !=
            seen.begin() + static_cast<std::ptrdiff_t>(seen_count))
          continue;
        seen[seen_count++] = m;
      }
      for (std::size_t s = 0; s < seen_count; ++s) {
        const TerrainMaterial n = seen[s];
        if (n == p.own) continue;
        // Edges between paving and soft ground are drawn by the layers below; a transition as well
        // would blend the same border twice.
        if (n == TerrainMaterial::PlazaStone && own_soft) continue;
        if (p.own == TerrainMaterial::PlazaStone && is_soft(n)) continue;
        auto it =
            std::find_if(transitions.begin(), transitions.end(), [n](const Transition& t) { return t.material == n; });
        if (it == transitions.end()) it = &transitions.push_back(Transition{n, {}});
        // Road over grass gets (7/3) / (10/3) = 0.7, and grass over road gets 0.3. At a corner
        // where just these two meet, both cells thus show 70 % road and no seam appears. Materials
        // of equal strength give 0.5.
        it->weights[c] = blend_strength(n) / (blend_strength(p.own) + blend_strength(n));
      }
    }
    for (const Transition& t : transitions) s_.transitions.push_back(t);
    p.transition_count = static_cast<std::uint8_t>(transitions.size);

    // Layers around paving.
    SmallList<TerrainMaterial> layer_materials;
    if (own_soft) {
      if (near[static_cast<std::size_t>(TerrainMaterial::PlazaStone)])
        layer_materials.push_back(TerrainMaterial::PlazaStone);
    } else if (p.own == TerrainMaterial::PlazaStone) {
      // The order here is the order in which overlapping soft layers are emitted.
      for (TerrainMaterial m : {TerrainMaterial::Grass, TerrainMaterial::ForestFloor, TerrainMaterial::Riverbank})
        if (near[static_cast<std::size_t>(m)]) layer_materials.push_back(m);
    }
    for (TerrainMaterial m : layer_materials) {
      // Fan corners are the 9 x 9 lattice points (c/8, r/8) of the cell: the
      // survival test needs only those, and most candidate layers die there.
      std::array<float, 81> lattice{};
      bool survives = false;
      for (std::size_t r = 0; r <= 8; ++r)
        for (std::size_t c = 0; c <= 8; ++c) {
          // Neighbouring fans share these points, so 81 evaluations serve the 256 fan corners.
          const float a = layer_alpha_with(mat, m, i, k, static_cast<float>(c) / 8.0f, static_cast<float>(r) / 8.0f);
          lattice[r * 9 + c] = a;
          if (a > 0.0f) survives = true;
        }
      // A dropped layer leaves no entry, and a cell that loses every candidate goes back to plain
      // quads.
      if (!survives) continue;
      Layer& layer = s_.layers.emplace_back();
      layer.material = m;
      for (std::size_t f = 0; f < 64; ++f) {
        const std::size_t c = f % 8;
        const std::size_t r = f / 8;
        // Corners in FanTemplate order; only the centre lies off the lattice and needs an
        // evaluation of its own.
        layer.alphas[f] = {lattice[r * 9 + c], lattice[r * 9 + c + 1], lattice[(r + 1) * 9 + c],
                           lattice[(r + 1) * 9 + c + 1],
                           layer_alpha_with(mat, m, i, k, fans()[f].points[4][0], fans()[f].points[4][1])};
      }
      ++p.layer_count;
    }
    return p;
  }

  // Calls `quad(slot, alphas)` for every quad of a cell without layers, or
  // `fan(slot, fan, alphas, table)` for every fan of a cell with layers, in
  // the order they are emitted.
  template <class Quad, class Fan>
  void for_each_piece(const CellPlan& p, Quad&& quad, Fan&& fan) const {
    // Looked up afresh on each call, because planning the next cell may move the lists.
    const Transition* transitions = s_.transitions.data() + p.transition_first;
    if (p.layer_count == 0) {
      quad(key_slot(p.own, false), std::array<float, 4>{1.0f, 1.0f, 1.0f, 1.0f});
      for (std::size_t t = 0; t < p.transition_count; ++t)
        quad(key_slot(transitions[t].material, true), transitions[t].weights);
      return;
    }
    const Layer* layers = s_.layers.data() + p.layer_first;
    for (std::size_t f = 0; f < 64; ++f) {
      const FanTemplate& tpl = fans()[f];
      std::array<float, 4> sums{};
      for (std::size_t l = 0; l < p.layer_count; ++l)
        for (std::size_t j = 0; j < 4; ++j) sums[j] += layers[l].alphas[f][j];
      const Triangles* table = &SPLIT_10_01;
      // Cuts along the diagonal whose ends have the closer alpha sums. Sums {1, 0, 0, 0} compare 1
      // with 0 and keep the 10-01 split, which cuts off the lone corner. The cell's materials
      // share the chosen table, so overlays coincide with the base.
      if (!(std::fabs(sums[0] - sums[3]) >= std::fabs(sums[1] - sums[2]))) {
        const std::size_t c = f % 8;
        const std::size_t r = f / 8;
        // Fans with c + r = 7, such as column 3 and row 4, straddle the cell's own fold at u + v =
        // 1. A 00-11 cut would bridge that fold and change the surface; the centre fan has edges
        // along it.
        table = (c + r == 7) ? &CENTRE_FAN : &SPLIT_00_11;
      }
      fan(key_slot(p.own, false), tpl, std::array<float, 5>{1.0f, 1.0f, 1.0f, 1.0f, 1.0f}, *table);
      for (std::size_t t = 0; t < p.transition_count; ++t) {
        std::array<float, 5> alphas{};
        for (std::size_t q = 0; q < 5; ++q)
          alphas[q] = interpolate(transitions[t].weights, tpl.points[q][0], tpl.points[q][1]);
        // Overlays with no alpha at the four corners are left out. Counting passes through this
        // same test, so the sizes still match.
        if (alphas[0] <= 0.0f && alphas[1] <= 0.0f && alphas[2] <= 0.0f && alphas[3] <= 0.0f) continue;
        fan(key_slot(transitions[t].material, true), tpl, alphas, *table);
      }
      for (std::size_t l = 0; l < p.layer_count; ++l) {
        const auto& alphas = layers[l].alphas[f];
        if (alphas[0] <= 0.0f && alphas[1] <= 0.0f && alphas[2] <= 0.0f && alphas[3] <= 0.0f) continue;
        fan(key_slot(layers[l].material, true), tpl, alphas, *table);
      }
    }
  }

  void count(const CellPlan& p, LayerBuffers& out) const {
    for_each_piece(
        p,
        [&](std::size_t slot, const std::array<float, 4>&) {
          out.vertices[slot] += 4;
          out.indices[slot] += 6;
        },
        [&](std::size_t slot, const FanTemplate&, const std::array<float, 5>&, const Triangles& table) {
          // The five points are stored for each fan, even when its table uses only four; the index
          // count follows the table.
          out.vertices[slot] += 5;
          out.indices[slot] += table.size() * 3;
        });
  }

  void emit(std::int32_t i, std::int32_t k, const CellPlan& p, LayerBuffers& out) const {
    // Without layers the corners are grid points, so emit_quad copies them from the cache and
    // nothing is interpolated.
    if (p.layer_count == 0) {
      for_each_piece(
          p, [&](std::size_t slot, const std::array<float, 4>& alphas) { emit_quad(out, slot, i, k, alphas); },
          [](std::size_t, const FanTemplate&, const std::array<float, 5>&, const Triangles&) {});
      return;
    }
    // The corner heights, normals and colours, once per cell.
    const std::array<std::array<std::int32_t, 2>, 4> corners{{{i, k}, {i + 1, k}, {i, k + 1}, {i + 1, k + 1}}};
    std::array<float, 4> heights{};
    // Stored by component and then by corner, the shape `interpolate` takes.
    std::array<std::array<float, 4>, 3> normals{};
    std::array<std::array<float, 4>, 3> colours{};
    for (std::size_t c = 0; c < 4; ++c) {
      heights[c] = g_.height(corners[c][0], corners[c][1]);
      const engine::Vec3& n = s_.points.normal(corners[c][0], corners[c][1]);
      const Vec3f& col = s_.points.colour(corners[c][0], corners[c][1]);
      const std::array<float, 3> nv{n.x, n.y, n.z};
      for (std::size_t a = 0; a < 3; ++a) {
        normals[a][c] = nv[a];
        colours[a][c] = col[a];
      }
    }
    for_each_piece(
        p, [](std::size_t, const std::array<float, 4>&) {},
        [&](std::size_t slot, const FanTemplate& fan, const std::array<float, 5>& alphas, const Triangles& table) {
          engine::Mesh& mesh = *out.meshes[slot];
          // Read before the five points are added, as the table's indices count from this fan's
          // first vertex.
          const auto base = static_cast<std::uint32_t>(mesh.positions.size());
          for (std::size_t q = 0; q < 5; ++q) {
            const float u = fan.points[q][0];
            const float v = fan.points[q][1];
            const engine::Vec3 pos{g_.ox + 4.0f * (static_cast<float>(i) + u), interpolate(heights, u, v),
                                   g_.oz + 4.0f * (static_cast<float>(k) + v)};
            mesh.positions.push_back(pos);
            // Interpolated from unit normals without normalising again, so these can be slightly
            // shorter than 1.
            mesh.normals.push_back(engine::Vec3{interpolate(normals[0], u, v), interpolate(normals[1], u, v),
                                                interpolate(normals[2], u, v)});
            mesh.uvs.push_back(engine::Vec2{pos.x / 6.0f, pos.z / 6.0f});
            mesh.colors.push_back(engine::Vec4{interpolate(colours[0], u, v), interpolate(colours[1], u, v),
                                               interpolate(colours[2], u, v), alphas[q]});
          }
          auto& idx = *out.index_lists[slot];
          for (const auto& tri : table)
            for (std::uint32_t j : tri) idx.push_back(base + j);
        });
  }

 private:
  void emit_quad(LayerBuffers& out, std::size_t slot, std::int32_t i, std::int32_t k,
                 const std::array<float, 4>& alphas) const {
    engine::Mesh& mesh = *out.meshes[slot];
    const auto base = static_cast<std::uint32_t>(mesh.positions.size());
    const std::array<std::array<std::int32_t, 2>, 4> corners{{{i, k}, {i + 1, k}, {i, k + 1}, {i + 1, k + 1}}};
    for (std::size_t c = 0; c < 4; ++c) {
      const std::int32_t px = corners[c][0];
      const std::int32_t pz = corners[c][1];
      const Vec3f& colour = s_.points.colour(px, pz);
      mesh.positions.push_back(s_.points.position(px, pz));
      mesh.normals.push_back(s_.points.normal(px, pz));
      mesh.uvs.push_back(s_.points.uv(px, pz));
      mesh.colors.push_back(engine::Vec4{colour[0], colour[1], colour[2], alphas[c]});
    }
    auto& idx = *out.index_lists[slot];
    // The same triangles as SPLIT_10_01. `interpolate` assumes this diagonal, so the two must
    // change together.
    for (std::uint32_t j : {0u, 2u, 1u, 1u, 2u, 3u}) idx.push_back(base + j);
  }

  const TerrainGrid& g_;
  TerrainChunkBuilder::Scratch& s_;
};

}  // namespace

ChunkLayers TerrainChunkBuilder::build(const TerrainGrid& g, std::int32_t i0, std::int32_t k0) {
  Scratch& s = *scratch_;
  // Planning reads the materials and writing reads the points, so both caches are filled first.
  // The lists are emptied because the plans' offsets count from the start of this build.
  s.materials.fill(g, i0, k0);
  s.points.fill(g, i0, k0);
  s.plans.clear();
  s.transitions.clear();
  s.layers.clear();
  ChunkWriter writer(g, s);
  LayerBuffers buffers;
  for (std::int32_t k = k0; k < k0 + CHUNK_CELLS; ++k)
    for (std::int32_t i = i0; i < i0 + CHUNK_CELLS; ++i) {
      s.plans.push_back(writer.plan(i, k));
      writer.count(s.plans.back(), buffers);
    }
  // Every buffer gets its final size before the first write.
  ChunkLayers out;
  for (std::size_t slot = 0; slot < KEY_COUNT; ++slot) {
    // Materials that the chunk does not use get no entry in the result.
    if (buffers.vertices[slot] == 0) continue;
    engine::Mesh& mesh = out[LayerKey{static_cast<TerrainMaterial>(slot / 2), slot % 2 == 1}];
    mesh.positions.reserve(buffers.vertices[slot]);
    mesh.normals.reserve(buffers.vertices[slot]);
    mesh.uvs.reserve(buffers.vertices[slot]);
    mesh.colors.reserve(buffers.vertices[slot]);
    auto& indices = mesh.indices.emplace<std::vector<std::uint32_t>>();
    indices.reserve(buffers.indices[slot]);
    // These pointers stay in use while further keys are inserted, so the container must not move
    // its entries, as a std::map does not.
    buffers.meshes[slot] = &mesh;
    buffers.index_lists[slot] = &indices;
  }
  std::size_t n = 0;
  for (std::int32_t k = k0; k < k0 + CHUNK_CELLS; ++k)
    for (std::int32_t i = i0; i < i0 + CHUNK_CELLS; ++i) writer.emit(i, k, s.plans[n++], buffers);
  return out;
}

// Keeps a pointer to the region, which must outlive the grid.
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
  // Level ground gives (0, 1, 0); a rise of 8 over the two cells along x gives about (-0.71, 0.71,
  // 0).
  return {-dx / len, 8.0f / len, -dz / len};
}

TerrainMaterial cell_material(const TerrainGrid& g, std::int32_t i, std::int32_t k) {
  const float len = len_at(g, i, k, nullptr, nullptr);
  // 8 / len is the normal's y, so this holds below 0.75, a slope of more than about 41 degrees. It
  // comes before the ground type, so a steep road turns to rock too. The slope is taken at the
  // cell's first corner, not its centre.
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
  // Reached only by a ground value outside the cases above.
  return TerrainMaterial::RockCliff;
}

// Shares its arithmetic with the planner but derives the cell materials from the grid on each
// call, with no window to fill first.
float layer_alpha(const TerrainGrid& g, TerrainMaterial m, std::int32_t i, std::int32_t k, float u, float v) {
  return layer_alpha_with([&g](std::int32_t x, std::int32_t z) { return cell_material(g, x, z); }, m, i, k, u, v);
}

std::array<float, 3> vertex_colour(const TerrainGrid& g, std::int32_t i, std::int32_t k) {
  const float x = g.ox + 4.0f * static_cast<float>(i);
  const float z = g.oz + 4.0f * static_cast<float>(k);
  // The uncached counterpart of PointCache's colours: value_noise must yield what NoiseGrid yields
  // for the same point, or the two would drift apart.
  return vertex_colour_with(g, i, k, [x, z](NoiseLayer layer) {
    const NoiseLayerSpec& l = NOISE_LAYERS[static_cast<std::size_t>(layer)];
    return value_noise(x, z, l.scale, l.ax, l.az);
  });
}

ChunkLayers build_terrain_chunk(const TerrainGrid& g, std::int32_t i0, std::int32_t k0) {
  // Allocates new scratch space on each call; for many chunks, one builder that is kept can reuse
  // its own.
  return TerrainChunkBuilder().build(g, i0, k0);
}

}  // namespace tw::client
