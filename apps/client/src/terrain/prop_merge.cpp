/*
 * Replaces groups of small static props by single meshes, so that many entities are drawn as one.
 * Props whose assets are present are collected, keyed by material, view range, vertex arrays and
 * ground cell, and each group of two or more has its transforms baked into one mesh around a
 * shared origin. The collected mesh pointers are borrowed from the asset store, so the joined
 * meshes are held back and added only after the last group has been read. The source entities are
 * despawned once their replacement is spawned.
 */
#include "tw/client/terrain/prop_merge.hpp"

#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

namespace tw::client {
namespace {

using engine::Mat4;
using engine::Mesh;
using engine::Vec3;
using engine::Vec4;

Vec3 column(const Mat4& m, std::size_t c) { return Vec3{m.cols[c].x, m.cols[c].y, m.cols[c].z}; }

// Which optional arrays a mesh carries; only meshes that agree are joined.
std::uint8_t layout_of(const Mesh& m) {
  // One bit per array: normals and uvs alone give 3, all four give 15.
  return static_cast<std::uint8_t>((m.normals.empty() ? 0 : 1) | (m.uvs.empty() ? 0 : 2) | (m.colors.empty() ? 0 : 4) |
                                   (m.tangents.empty() ? 0 : 8));
}

// Expects `out.indices` to hold the 32-bit list already, since std::get throws otherwise, and the
// part to have the same arrays as those before it.
void append_part(Mesh& out, const MergePart& part, Vec3 origin) {
  const Mesh& m = *part.mesh;
  const Mat4& model = part.model;
  // Taken before any vertex is added: after a part of 24 vertices, index 5 of the next part
  // becomes 29.
  const auto base = static_cast<std::uint32_t>(out.positions.size());
  for (Vec3 p : m.positions) out.positions.push_back(model.transform_point(p) - origin);
  // The normal matrix as the mesh shader forms it: the cofactor matrix of the
  // model's 3×3 part, its sign turned with the determinant's.
  const Vec3 c0 = column(model, 0);
  const Vec3 c1 = column(model, 1);
  const Vec3 c2 = column(model, 2);
  // With a scale of 2 along x the normal (1, 1, 0) becomes (1, 2, 0), leaning away from the
  // stretched axis as the surface does. The result is not brought back to unit length.
  const Vec3 k0 = engine::cross(c1, c2);
  const Vec3 k1 = engine::cross(c2, c0);
  const Vec3 k2 = engine::cross(c0, c1);
  // c0 · (c1 × c2) is the determinant, negative for a mirroring model; without the sign the
  // normals of such a part would point inwards.
  const float sign = engine::dot(c0, k0) < 0.0f ? -1.0f : 1.0f;
  for (Vec3 n : m.normals) out.normals.push_back((k0 * n.x + k1 * n.y + k2 * n.z) * sign);
  // Tangents lie along the surface, so they go through the model's own columns and not the
  // cofactors.
  for (Vec4 t : m.tangents) {
    const Vec3 d = c0 * t.x + c1 * t.y + c2 * t.z;
    out.tangents.push_back(Vec4{d.x, d.y, d.z, t.w});
  }
  out.uvs.insert(out.uvs.end(), m.uvs.begin(), m.uvs.end());
  out.colors.insert(out.colors.end(), m.colors.begin(), m.colors.end());
  auto& indices = std::get<std::vector<std::uint32_t>>(out.indices);
  const std::size_t corners = m.element_count();
  for (std::size_t i = 0; i < corners; ++i) indices.push_back(base + m.index_at(i));
}

// A prop with both assets at hand. `mesh` points into the asset store and is good only until that
// store is changed.
struct Ready {
  engine::Entity entity;
  const Mesh* mesh;
  engine::Handle<engine::StandardMaterial> material;
  Mat4 model;
  Vec3 at;
  std::optional<engine::VisibilityRange> range;
};

// Props that may be joined: same material (by class), view distance, layout and cell.
using GroupKey = std::tuple<std::size_t, float, float, float, float, std::uint8_t, std::int64_t, std::int64_t>;

// A prop without a range gets the key of a default range. The floor keeps cells equally wide
// across zero: a tenth of a cell below zero falls in cell -1, not 0.
GroupKey group_key(const Ready& r, std::size_t material_class) {
  const engine::VisibilityRange v = r.range.value_or(engine::VisibilityRange{});
  const auto cell = [](float u) { return static_cast<std::int64_t>(std::floor(u / PROP_MERGE_CELL)); };
  return {material_class,   v.start_margin.start, v.start_margin.end, v.end_margin.start,
          v.end_margin.end, layout_of(*r.mesh),   cell(r.at.x),       cell(r.at.z)};
}

}  // namespace

// The whole group is drawn with one member's material, so a difference not compared here is lost
// in the merge. The index test comes before std::get, which would throw on another alternative.
bool same_material(const engine::StandardMaterial& a, const engine::StandardMaterial& b) {
  return a.base_color == b.base_color && a.base_color_texture == b.base_color_texture && a.emissive == b.emissive &&
         a.perceptual_roughness == b.perceptual_roughness && a.metallic == b.metallic &&
         a.reflectance == b.reflectance && a.normal_map_texture == b.normal_map_texture &&
         a.uv_transform == b.uv_transform && a.depth_bias == b.depth_bias && a.cull_mode == b.cull_mode &&
         a.unlit == b.unlit && a.fog_enabled == b.fog_enabled && a.alpha_mode.index() == b.alpha_mode.index() &&
         (!std::holds_alternative<engine::alpha::Mask>(a.alpha_mode) ||
          std::get<engine::alpha::Mask>(a.alpha_mode).cutoff == std::get<engine::alpha::Mask>(b.alpha_mode).cutoff);
}

// All or nothing: one unsuitable part gives nullopt, as does an empty span. The first pass checks
// and counts, so the second can append without tests.
std::optional<Mesh> merge_meshes(std::span<const MergePart> parts, Vec3 origin) {
  if (parts.empty()) return std::nullopt;
  const std::uint8_t layout = layout_of(*parts.front().mesh);
  std::size_t vertices = 0;
  std::size_t corners = 0;
  for (const MergePart& part : parts) {
    const Mesh& m = *part.mesh;
    // Joint data is refused because append_part does not copy it.
    if (m.positions.empty() || layout_of(m) != layout || !m.joint_indices.empty() || !m.joint_weights.empty())
      return std::nullopt;
    if (m.validate()) return std::nullopt;
    vertices += m.vertex_count();
    corners += m.element_count();
  }
  Mesh out;
  out.positions.reserve(vertices);
  out.indices = std::vector<std::uint32_t>();
  std::get<std::vector<std::uint32_t>>(out.indices).reserve(corners);
  for (const MergePart& part : parts) append_part(out, part, origin);
  return out;
}

void merge_static_props(engine::Commands commands, engine::ResMut<engine::Assets<engine::Mesh>> meshes,
                        engine::Res<engine::Assets<engine::StandardMaterial>> materials, StaticPropQuery props) {
  std::vector<Ready> ready;
  for (auto [e, mesh3d, material3d, transform, range] : props) {
    const Mesh* mesh = meshes->get(mesh3d.mesh);
    const engine::StandardMaterial* material = materials->get(material3d.material);
    if (mesh == nullptr || material == nullptr) continue;  // still loading
    // Blended surfaces are sorted one by one, and the renderer may already
    // hold this mesh without its arrays: such a prop stays as it is.
    const bool sorted = std::holds_alternative<engine::alpha::Blend>(material->alpha_mode) ||
                        std::holds_alternative<engine::alpha::Add>(material->alpha_mode);
    // The tag goes for good here, while a prop skipped above for a missing asset keeps it.
    if (sorted || mesh->positions.empty()) {
      commands.entity(e).remove<StaticProp>();
      continue;
    }
    ready.push_back(Ready{e, mesh, material3d.material, transform.to_matrix(), transform.translation,
                          range ? std::optional<engine::VisibilityRange>(*range) : std::nullopt});
  }
  if (ready.empty()) return;

  // Materials equal in value form one class, represented by the first met.
  std::vector<engine::Handle<engine::StandardMaterial>> classes;
  // The groups point into `ready`, which must not grow from here on.
  std::map<GroupKey, std::vector<const Ready*>> groups;
  for (const Ready& r : ready) {
    const engine::StandardMaterial& mat = *materials->get(r.material);
    // Both lookups are dereferenced unchecked: the collecting loop found these materials, and
    // nothing has changed the store since.
    std::size_t c = 0;
    while (c < classes.size() && !same_material(*materials->get(classes[c]), mat)) ++c;
    if (c == classes.size()) classes.push_back(r.material);
    groups[group_key(r, c)].push_back(&r);
  }

  std::vector<Mesh> merged;
  std::vector<std::tuple<std::size_t, Vec3, const std::vector<const Ready*>*>> spawns;
  for (const auto& [key, members] : groups) {
    // Groups of one and groups that fail to merge lose the tag too; their entities stay as they
    // are.
    for (const Ready* r : members) commands.entity(r->entity).remove<StaticProp>();
    if (members.size() < 2) continue;
    Vec3 sum{};
    for (const Ready* r : members) sum = sum + r->at;
    const float n = static_cast<float>(members.size());
    // The mean position: props at x = 2 and x = 6 give 4, and their vertices are stored around -2
    // and +2.
    const Vec3 origin{sum.x / n, sum.y / n, sum.z / n};
    std::vector<MergePart> parts;
    parts.reserve(members.size());
    for (const Ready* r : members) parts.push_back(MergePart{r->mesh, r->model});
    std::optional<Mesh> mesh = merge_meshes(parts, origin);
    if (!mesh) continue;
    // Pushed together with `merged`, so equal positions belong together. The pointer to `members`
    // holds because the map is no longer changed.
    spawns.emplace_back(std::get<0>(key), origin, &members);
    merged.push_back(std::move(*mesh));
  }
  if (merged.empty()) return;
  // Adding may move stored meshes, so Ready::mesh is not read below this point.
  auto& store = meshes.write();
  for (std::size_t i = 0; i < merged.size(); ++i) {
    const auto& [material_class, origin, members] = spawns[i];
    const Ready& first = *members->front();
    auto entity = commands.spawn(
        engine::Mesh3d{store.add(std::move(merged[i]))}, engine::MeshMaterial3d{classes[material_class]},
        engine::Transform::from_translation(origin), MergedProps{static_cast<std::uint32_t>(members->size())});
    // The range is part of the key, so the first member's stands for the group.
    if (first.range) entity.insert(*first.range);
    for (const Ready* r : *members) commands.entity(r->entity).despawn();
  }
}

}  // namespace tw::client
