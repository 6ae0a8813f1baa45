/*
 * Places a static prop from the model cache into the world at a wanted size. spawn_prop looks up
 * the prop, and prop_transform turns its native size into a scale, either per axis or uniform, and
 * into a position and rotation.
 */
#include "tw/client/models/spawn_prop.hpp"

#include <cmath>
#include <string>

#include "tw/engine/math/transform.hpp"
#include "tw/engine/render/components.hpp"
#include "tw/engine/render/visibility.hpp"

namespace tw::client {

engine::Transform prop_transform(engine::Vec3 native, float lift, engine::Vec3 position, float yaw, engine::Vec3 size,
                                 bool fit) {
  // A native side of 0 gives infinity, or a value that is not a number if the wanted side is 0
  // too.
  const engine::Vec3 r{size.x / native.x, size.y / native.y, size.z / native.z};
  engine::Vec3 scale = r;
  if (fit) {
    // Only the footprint decides; a ratio that is not a number yields to the other.
    float u = r.x;
    if (std::isnan(r.x)) {
      u = r.z;
    } else if (!std::isnan(r.z) && r.z < r.x) {
      // The smaller ratio wins, so the prop stays within both footprint sides: ratios 2 and 3 give
      // 2.
      u = r.z;
    }
    // Written as a negated test so that it also catches the case where both ratios are not a
    // number.
    if (!(u >= 0.01f)) u = 0.01f;
    scale = engine::Vec3{u, u, u};
  }
  engine::Transform t;
  // The lift is in native units and grows with the prop: 0.5 at scale 2 raises it by 1.
  t.translation = engine::Vec3{position.x, position.y + scale.y * lift, position.z};
  t.rotation = engine::Quat::rotation_y(yaw);
  t.scale = scale;
  return t;
}

bool spawn_prop(engine::Commands& commands, const ModelCache& cache, std::string_view key, engine::Vec3 position,
                float yaw, engine::Vec3 size, bool fit, float view_distance) {
  auto it = cache.props.find(std::string(key));
  // An unknown key returns before anything is spawned.
  if (it == cache.props.end()) return false;
  const PropEntry& prop = it->second;
  const engine::Vec3 native{prop.size[0], prop.size[1], prop.size[2]};
  auto entity = commands.spawn(engine::Mesh3d{prop.mesh}, engine::MeshMaterial3d{prop.material},
                               prop_transform(native, prop.lift, position, yaw, size, fit), StaticProp{});
  // A distance of 0 or less adds no range, so the prop gets no distance limit here.
  if (view_distance > 0.0f) entity.insert(engine::VisibilityRange::abrupt(0.0f, view_distance));
  return true;
}

}  // namespace tw::client
