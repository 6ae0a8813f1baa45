#pragma once
// Static props drawn as few meshes. A software rasteriser pays a fixed cost
// for every object it draws, instanced or not, and the town alone holds
// hundreds of props; props whose materials are equal, that share a view
// distance and stand in one cell of the ground are joined into one mesh,
// placed at their centre so that the view distance is still measured from
// where they stand. The town view benchmark compares the town drawn this way
// with the instanced draws the renderer already makes of each prop kind.
#include <optional>
#include <span>

#include "tw/client/models/spawn_prop.hpp"
#include "tw/engine/assets/assets.hpp"
#include "tw/engine/ecs/commands.hpp"
#include "tw/engine/ecs/hierarchy.hpp"
#include "tw/engine/ecs/query.hpp"
#include "tw/engine/ecs/system_param.hpp"
#include "tw/engine/math/mat4.hpp"
#include "tw/engine/math/transform.hpp"
#include "tw/engine/render/components.hpp"
#include "tw/engine/render/material.hpp"
#include "tw/engine/render/mesh.hpp"
#include "tw/engine/render/visibility.hpp"

namespace tw::client {

// Side of the square cells of ground whose props are joined, in metres.
inline constexpr float PROP_MERGE_CELL = 64.0f;

// A mesh joined from this many props.
struct MergedProps {
  std::uint32_t count = 0;
};

struct MergePart {
  const engine::Mesh* mesh = nullptr;
  engine::Mat4 model;
};

// One mesh of the parts, each moved by its model matrix and then by −origin;
// normals and tangents turned as the renderer turns them for a model matrix.
// nullopt when the parts do not carry the same attribute arrays, a part is
// skinned or has no vertices.
std::optional<engine::Mesh> merge_meshes(std::span<const MergePart> parts, engine::Vec3 origin);

// Equal in every setting, textures compared by handle.
bool same_material(const engine::StandardMaterial& a, const engine::StandardMaterial& b);

using StaticPropQuery =
    engine::Query<engine::Entity, const engine::Mesh3d, const engine::MeshMaterial3d, const engine::Transform,
                  engine::Option<const engine::VisibilityRange>, engine::With<StaticProp>,
                  engine::Without<engine::Parent>, engine::Without<engine::NotShadowCaster>,
                  engine::Without<engine::NotShadowReceiver>>;

// Joins the static props whose mesh and material have loaded; a prop left
// alone in its group, or whose mesh the renderer already holds, stays as it is.
void merge_static_props(engine::Commands commands, engine::ResMut<engine::Assets<engine::Mesh>> meshes,
                        engine::Res<engine::Assets<engine::StandardMaterial>> materials, StaticPropQuery props);

}  // namespace tw::client
