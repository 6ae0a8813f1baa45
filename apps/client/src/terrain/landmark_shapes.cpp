/*
 * Builds landmarks out of a few plain meshes and a small palette of materials. make_shape_kit
 * registers these once, landmark_shape_parts turns a landmark into a list of coloured parts in its
 * own unrotated frame, and spawn_landmark_shape turns and places that list in the world. The
 * meshes are one unit in size, so a part's scale is also its size.
 */
#include "tw/client/terrain/landmark_shapes.hpp"

#include <cmath>
#include <string>

#include "tw/client/models/spawn_prop.hpp"
#include "tw/common/float_order.hpp"
#include "tw/engine/math/transform.hpp"
#include "tw/engine/render/components.hpp"

namespace tw::client {
namespace {

using engine::Vec3;

// Needs a vector of non-zero length, since it divides by the length. The pyramid's sloping faces
// meet this.
Vec3 normalized(Vec3 v) {
  const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return Vec3{v.x / len, v.y / len, v.z / len};
}

Vec3 cross3(Vec3 a, Vec3 b) { return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

float fmax(float a, float b) { return tw::max_ignore_nan(a, b); }

}  // namespace

// The base lies at y = 0 and the apex at y = 1, so a pyramid part stands on its offset, while the
// other meshes are centred on theirs. There is no bottom face. Each side has its own three
// vertices, because sharing them would not allow one flat normal per side.
engine::Mesh pyramid_mesh() {
  const std::array<Vec3, 4> base{{{-0.5f, 0.0f, -0.5f}, {0.5f, 0.0f, -0.5f}, {0.5f, 0.0f, 0.5f}, {-0.5f, 0.0f, 0.5f}}};
  const Vec3 apex{0.0f, 1.0f, 0.0f};
  engine::Mesh m;
  for (std::size_t i = 0; i < 4; ++i) {
    const Vec3 ci = base[i];
    const Vec3 cj = base[(i + 1) % 4];
    // This order of the cross product points outwards: for the first side it gives (0, 0.5, -1)
    // before normalising. The vertices below follow the same winding, so swapping either would put
    // normal and front face at odds.
    const Vec3 n = normalized(cross3(apex - ci, cj - ci));
    for (Vec3 p : {ci, apex, cj}) {
      m.positions.push_back(p);
      m.normals.push_back(n);
    }
  }
  return m;
}

engine::Handle<engine::StandardMaterial> solid_material(engine::Assets<engine::StandardMaterial>& materials,
                                                        engine::Color colour) {
  engine::StandardMaterial m = engine::StandardMaterial::from_color(colour);
  m.perceptual_roughness = 0.9f;
  return materials.add(m);
}

// Called once per world build, so that all shapes share these handles instead of adding assets for
// each landmark.
ShapeKit make_shape_kit(engine::Assets<engine::Mesh>& meshes, engine::Assets<engine::StandardMaterial>& materials) {
  ShapeKit kit;
  kit.meshes = {meshes.add(engine::box_mesh(1.0f, 1.0f, 1.0f)), meshes.add(engine::cylinder_mesh(0.5f, 0.5f, 32, 1)),
                meshes.add(engine::cone_mesh(0.5f, 1.0f, 32)), meshes.add(engine::icosphere_mesh(0.5f, 2)),
                meshes.add(pyramid_mesh())};
  // The order matters: these fill the palette from index 0, while the glows below are stored at
  // their Swatch value, so the list has to agree with the enum.
  const std::array<engine::Color, 11> solids{{
      engine::Color::srgb(0.55f, 0.53f, 0.50f),
      engine::Color::srgb(0.80f, 0.74f, 0.62f),
      engine::Color::srgb(0.42f, 0.30f, 0.20f),
      engine::Color::srgb(0.55f, 0.22f, 0.16f),
      engine::Color::srgb(0.30f, 0.32f, 0.38f),
      engine::Color::srgb(0.18f, 0.40f, 0.16f),
      engine::Color::srgb(0.12f, 0.30f, 0.14f),
      engine::Color::srgb(0.32f, 0.22f, 0.14f),
      engine::Color::srgb(0.46f, 0.45f, 0.43f),
      engine::Color::srgb(0.70f, 0.30f, 0.25f),
      engine::Color::srgb(0.25f, 0.40f, 0.65f),
  }};
  for (std::size_t i = 0; i < solids.size(); ++i) kit.palette[i] = solid_material(materials, solids[i]);
  engine::StandardMaterial warm = engine::StandardMaterial::from_color(engine::Color::srgb(1.0f, 0.9f, 0.6f));
  warm.emissive = engine::LinearRgba::rgb(6.0f, 5.0f, 2.5f);
  engine::StandardMaterial cool = engine::StandardMaterial::from_color(engine::Color::srgb(0.5f, 0.7f, 0.9f));
  cool.emissive = engine::LinearRgba::rgb(0.6f, 1.4f, 2.4f);
  kit.palette[static_cast<std::size_t>(Swatch::WarmGlow)] = materials.add(warm);
  kit.palette[static_cast<std::size_t>(Swatch::CoolGlow)] = materials.add(cool);
  return kit;
}

// Offsets are measured from the landmark's ground point, y upwards. For a centred mesh standing on
// the ground, the y offset is therefore half its height. The value p chooses between variants of
// roof, cloth and crown; a kind with no case becomes a plain box.
std::vector<ShapePart> landmark_shape_parts(const tw::world::Landmark& landmark, float p) {
  const std::string& kind = landmark.kind;
  const float sx = landmark.size[0];
  const float sy = landmark.size[1];
  const float sz = landmark.size[2];
  using M = ShapeMesh;
  using S = Swatch;
  std::vector<ShapePart> parts;
  auto part = [&parts](M mesh, S material, Vec3 offset, Vec3 scale) {
    parts.push_back(ShapePart{mesh, material, offset, scale});
  };

  if (kind == "hall" || kind == "house" || kind == "chapel" || kind == "smithy") {
    const S walls = kind == "smithy" ? S::Wood : S::PaleWall;
    const S roof = kind == "chapel" ? S::SlateRoof : (p <= 0.6f ? S::RedRoof : S::SlateRoof);
    // With sy = 10 the walls are 6 high, centred at 3, and the roof starts at 6 and rises 4.5 to
    // 10.5. The factor 1.1 lets the roof overhang the walls.
    part(M::Cube, walls, {0.0f, 0.6f * sy / 2.0f, 0.0f}, {sx, 0.6f * sy, sz});
    part(M::Pyramid, roof, {0.0f, 0.6f * sy, 0.0f}, {1.1f * sx, 0.45f * sy, 1.1f * sz});
    if (kind == "chapel") {
      // The steeple rises from the ground through the roof near the -z end: for sy = 10 it is 14
      // high and its cap ends at 17.
      part(M::Cube, walls, {0.0f, 0.7f * sy, -0.35f * sz}, {2.5f, 1.4f * sy, 2.5f});
      part(M::Pyramid, S::SlateRoof, {0.0f, 1.4f * sy, -0.35f * sz}, {3.0f, 3.0f, 3.0f});
    }
  } else if (kind == "tent" || kind == "stall") {
    const S canopy = p > 0.5f ? S::RedCloth : S::BlueCloth;
    part(M::Cube, S::Wood, {0.0f, 0.5f, 0.0f}, {sx, 1.0f, sz});
    // The canopy rests at 2.0, the top of the four posts, and the floor of 1 on sy keeps it at
    // least 0.5 high.
    part(M::Pyramid, canopy, {0.0f, 2.0f, 0.0f}, {1.2f * sx, 0.5f * fmax(sy, 1.0f), 1.2f * sz});
    const std::array<std::array<float, 2>, 4> posts{
        {{-0.45f, -0.45f}, {0.45f, -0.45f}, {-0.45f, 0.45f}, {0.45f, 0.45f}}};
    for (const auto& f : posts) part(M::Cube, S::Wood, {f[0] * sx, 1.0f, f[1] * sz}, {0.15f, 2.0f, 0.15f});
  } else if (kind == "wall" || kind == "fence") {
    part(M::Cube, S::GreyStone, {0.0f, 0.5f * sy, 0.0f}, {sx, sy, sz});
  } else if (kind == "gate") {
    // For sx = 10 the pillars span 4 to 5 on either side, flush with the full width, leaving 8
    // between them. The lintel fills the top fifth of the height.
    part(M::Cube, S::GreyStone, {-0.45f * sx, 0.5f * sy, 0.0f}, {0.1f * sx, sy, sz});
    part(M::Cube, S::GreyStone, {0.45f * sx, 0.5f * sy, 0.0f}, {0.1f * sx, sy, sz});
    part(M::Cube, S::GreyStone, {0.0f, 0.9f * sy, 0.0f}, {sx, 0.2f * sy, sz});
  } else if (kind == "well") {
    part(M::Cylinder, S::GreyStone, {0.0f, 0.5f, 0.0f}, {sx, 1.0f, sz});
    part(M::Pyramid, S::RedRoof, {0.0f, 2.2f, 0.0f}, {sx, 1.0f, sz});
  } else if (kind == "tree") {
    const float h = fmax(sy, 4.0f);
    const S crown = p > 0.5f ? S::LeafGreen : S::LeafDark;
    part(M::Cylinder, S::Bark, {0.0f, 0.2f * h, 0.0f}, {0.35f, 0.4f * h, 0.35f});
    // Both tests use p: above 0.5 gives a light cone, above 0.35 a dark cone, and the rest a dark
    // sphere. At h = 10 the trunk ends at 4, while the cone starts at 2.2 and the sphere at 3.2,
    // so no gap shows.
    if (p > 0.35f) {
      part(M::Cone, crown, {0.0f, 0.62f * h, 0.0f}, {fmax(sx, 2.5f), 0.8f * h, fmax(sz, 2.5f)});
    } else {
      part(M::Sphere, crown, {0.0f, 0.62f * h, 0.0f}, {fmax(sx, 3.0f), 0.6f * h, fmax(sz, 3.0f)});
    }
  } else if (kind == "great_tree") {
    part(M::Cylinder, S::Bark, {0.0f, 0.3f * sy, 0.0f}, {0.2f * sx, 0.6f * sy, 0.2f * sz});
    part(M::Sphere, S::LeafGreen, {0.0f, 0.75f * sy, 0.0f}, {sx, 0.5f * sy, sz});
  } else if (kind == "rock") {
    // Centred at 0.3 of the height rather than half, so the lowest fifth of the rock sits below
    // ground.
    part(M::Sphere, S::RockGrey, {0.0f, 0.3f * sy, 0.0f}, {sx, sy, sz});
  } else if (kind == "ruin") {
    part(M::Cube, S::RockGrey, {-0.3f * sx, 0.4f * sy, 0.0f}, {0.2f * sx, 0.8f * sy, 0.2f * sz});
    part(M::Cube, S::RockGrey, {0.3f * sx, 0.25f * sy, 0.1f}, {0.2f * sx, 0.5f * sy, 0.2f * sz});
    part(M::Cube, S::RockGrey, {0.0f, 0.3f, 0.0f}, {sx, 0.6f, sz});
  } else if (kind == "tower") {
    part(M::Cylinder, S::GreyStone, {0.0f, 0.5f * sy, 0.0f}, {sx, sy, sz});
    part(M::Cone, S::SlateRoof, {0.0f, sy + 0.15f * sy, 0.0f}, {1.2f * sx, 0.3f * sy, 1.2f * sz});
  } else if (kind == "shrine") {
    part(M::Cylinder, S::GreyStone, {0.0f, 0.5f, 0.0f}, {sx, 1.0f, sz});
    part(M::Cube, S::PaleWall, {0.0f, 0.5f * sy, 0.0f}, {0.3f * sx, sy, 0.3f * sz});
    // Its radius is 0.8, so the ball rests exactly on top of the pillar.
    part(M::Sphere, S::WarmGlow, {0.0f, sy + 0.8f, 0.0f}, {1.6f, 1.6f, 1.6f});
  } else if (kind == "statue") {
    part(M::Cube, S::GreyStone, {0.0f, 0.75f, 0.0f}, {sx, 1.5f, sz});
    // The body stands on the 1.5 high plinth: for sy = 4 it runs from 1.5 to 4.3, with the head
    // centred at 4.7.
    part(M::Cylinder, S::RockGrey, {0.0f, 0.35f * sy + 1.5f, 0.0f}, {0.35f * sx, 0.7f * sy, 0.35f * sz});
    // All three axes use sx, which keeps the head round when sx and sz differ.
    part(M::Sphere, S::RockGrey, {0.0f, 0.8f * sy + 1.5f, 0.0f}, {0.35f * sx, 0.35f * sx, 0.35f * sx});
  } else if (kind == "bridge") {
    part(M::Cube, S::Wood, {0.0f, 0.3f, 0.0f}, {sx, 0.4f, sz});
  } else if (kind == "waystone") {
    part(M::Cube, S::RockGrey, {0.0f, 0.5f * sy, 0.0f}, {sx, sy, sz});
    // The glowing band is 2% wider than the stone; at equal width their faces would coincide and
    // flicker.
    part(M::Cube, S::CoolGlow, {0.0f, 0.7f * sy, 0.0f}, {1.02f * sx, 0.1f * sy, 1.02f * sz});
  } else if (kind == "campfire") {
    part(M::Sphere, S::WarmGlow, {0.0f, 0.3f, 0.0f}, {1.0f, 0.6f, 1.0f});
  } else {
    part(M::Cube, S::GreyStone, {0.0f, 0.5f * sy, 0.0f}, {fmax(sx, 0.5f), fmax(sy, 0.5f), fmax(sz, 0.5f)});
  }
  return parts;
}

void spawn_landmark_shape(engine::Commands& commands, const ShapeKit& kit, const tw::world::Landmark& landmark,
                          engine::Vec3 ground, float pick) {
  const engine::Quat rotation = engine::Quat::rotation_y(landmark.yaw);
  for (const ShapePart& part : landmark_shape_parts(landmark, pick)) {
    engine::Transform t;
    // The offset must be turned as well as the part. Otherwise each part would spin about its own
    // centre and the walls, posts and roofs of a turned landmark would come apart.
    t.translation = ground + rotation * part.offset;
    t.rotation = rotation;
    t.scale = part.scale;
    commands.spawn(engine::Mesh3d{kit.mesh(part.mesh)}, engine::MeshMaterial3d{kit.material(part.material)}, t,
                   StaticProp{});
  }
}

void spawn_intersection_marker(engine::Commands& commands, const ShapeKit& kit, engine::Vec3 ground) {
  engine::Transform t;
  // Raised by half its 0.1 thickness, so the disc's underside lies at ground height.
  t.translation = ground + engine::Vec3{0.0f, 0.05f, 0.0f};
  t.scale = engine::Vec3{6.0f, 0.1f, 6.0f};
  commands.spawn(engine::Mesh3d{kit.mesh(ShapeMesh::Cylinder)}, engine::MeshMaterial3d{kit.material(Swatch::CoolGlow)},
                 t, StaticProp{});
}

}  // namespace tw::client
