#pragma once
// Procedural stand-ins for landmarks without a catalogued model: a few shared
// primitive meshes in thirteen flat colours, and the glowing intersection disc.
#include <array>
#include <cstdint>

#include "tw/engine/assets/assets.hpp"
#include "tw/engine/ecs/commands.hpp"
#include "tw/engine/math/vec.hpp"
#include "tw/engine/render/material.hpp"
#include "tw/engine/render/mesh.hpp"
#include "tw/world/model.hpp"

namespace tw::client {

enum class Swatch : std::uint8_t {
  GreyStone,
  PaleWall,
  Wood,
  RedRoof,
  SlateRoof,
  LeafGreen,
  LeafDark,
  Bark,
  RockGrey,
  RedCloth,
  BlueCloth,
  WarmGlow,
  CoolGlow,
};
inline constexpr std::size_t SWATCH_COUNT = 13;

enum class ShapeMesh : std::uint8_t { Cube, Cylinder, Cone, Sphere, Pyramid };

struct ShapeKit {
  std::array<engine::Handle<engine::Mesh>, 5> meshes;
  std::array<engine::Handle<engine::StandardMaterial>, SWATCH_COUNT> palette;
  engine::Handle<engine::Mesh> mesh(ShapeMesh m) const { return meshes[static_cast<std::size_t>(m)]; }
  engine::Handle<engine::StandardMaterial> material(Swatch s) const { return palette[static_cast<std::size_t>(s)]; }
};

// A square pyramid with its base at y = 0 and apex at y = 1: four faces, flat
// normals, no base.
engine::Mesh pyramid_mesh();

// A lit, rough, opaque material of one sRGB colour.
engine::Handle<engine::StandardMaterial> solid_material(engine::Assets<engine::StandardMaterial>& materials,
                                                        engine::Color colour);

ShapeKit make_shape_kit(engine::Assets<engine::Mesh>& meshes, engine::Assets<engine::StandardMaterial>& materials);

// One part of an assembly, in the landmark's frame.
struct ShapePart {
  ShapeMesh mesh;
  Swatch material;
  engine::Vec3 offset;
  engine::Vec3 scale;
};

// The parts of a landmark's kind, in spawn order; `pick` chooses colours and
// crown shapes.
std::vector<ShapePart> landmark_shape_parts(const tw::world::Landmark& landmark, float pick);

// Spawns each part at ground + rotation(yaw) · offset, turned by the yaw.
void spawn_landmark_shape(engine::Commands& commands, const ShapeKit& kit, const tw::world::Landmark& landmark,
                          engine::Vec3 ground, float pick);

// The disc on a named intersection; `ground` is its point on the terrain.
void spawn_intersection_marker(engine::Commands& commands, const ShapeKit& kit, engine::Vec3 ground);

}  // namespace tw::client
