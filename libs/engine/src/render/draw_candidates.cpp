// Extraction's candidates: every visible mesh entity whose mesh is on the
// GPU, with its world box and the flags the views sort and cull by.

#include "../scene/frustum.hpp"
#include "extract_stages.hpp"

namespace tw::engine::render {
namespace {

// A null material counts as opaque, so a mesh without one is drawn front to back and can cast
// shadows.
bool alpha_opaque(const StandardMaterial* m) {
  return !m || std::holds_alternative<alpha::Opaque>(m->alpha_mode) ||
         std::holds_alternative<alpha::Mask>(m->alpha_mode);
}

// Ranks of the candidates' materials and meshes, for their sort keys.
void rank_handles(ExtractScratch& s) {
  s.ids.clear();
  for (const Candidate& c : s.candidates) s.ids.push_back(c.material);
  s.materials.build(s.ids);
  s.ids.clear();
  for (const Candidate& c : s.candidates) s.ids.push_back(c.mesh);
  s.meshes.build(s.ids);
  for (Candidate& c : s.candidates) {
    c.material_rank = s.materials.rank(c.material);
    c.mesh_rank = s.meshes.rank(c.mesh);
  }
}

}  // namespace

// Rebuilds the candidate list from scratch, and appends the joints of skinned meshes to
// state.joints along the way. It has to run after prepare_gpu_assets, because a mesh without a
// valid upload and box is skipped.
void collect_candidates(RenderState& state, const MeshEntities& entities, const Assets<StandardMaterial>* materials,
                        const World& world, ExtractScratch& scratch) {
  std::vector<Candidate>& out = scratch.candidates;
  out.clear();
  entities.for_each([&](const Mesh3d& m, const GlobalTransform& at, const InheritedVisibility* inherited,
                        const MeshMaterial3d* mm, const SkinnedMesh* skin, const VisibilityRange* range,
                        const NoFrustumCulling* no_cull, const NotShadowCaster* no_cast,
                        const NotShadowReceiver* no_receive, const Background* background) {
    if (inherited && !inherited->visible) return;
    auto uploaded = state.meshes.find(m.mesh.id);
    if (uploaded == state.meshes.end() || !uploaded->second.valid || !uploaded->second.aabb) return;
    const GpuMesh& gm = uploaded->second;
    const StandardMaterial* mat = (materials && mm) ? materials->get(mm->material) : nullptr;
    int joint_base = -1;
    // Joints are appended only past the early returns, so hidden entities take no joint rows; -1
    // marks an unskinned draw.
    if (skin && gm.skinnable) joint_base = append_skin_joints(world, *skin, state.joints);
    Candidate c{};
    c.mesh = m.mesh.id;
    c.material = mm ? mm->material.id : 0;
    // Points into the entity's GlobalTransform rather than copying it, so the candidate is usable
    // only while that component stays in place.
    c.model = &at.matrix;
    c.bounds = world_aabb(*gm.aabb, at.matrix);
    // The box comes from the unposed vertices, which a skin can move outside it, so skinned meshes
    // are not culled by it.
    c.culls = joint_base < 0 && !no_cull;
    c.opaque = alpha_opaque(mat);
    c.casts = !no_cast && c.opaque;
    c.receives = !no_receive;
    // A masked material gives opaque true but solid false, since its alpha still has to be read.
    c.solid = !mat || std::holds_alternative<alpha::Opaque>(mat->alpha_mode);
    c.fogged = !mat || mat->fog_enabled;
    c.background = c.opaque && background;
    c.joint_base = joint_base;
    c.range = range;
    c.origin = at.translation();
    out.push_back(c);
  });
  // Ranks depend on the whole set of ids, so they are filled in after the last candidate.
  rank_handles(scratch);
}

}  // namespace tw::engine::render
