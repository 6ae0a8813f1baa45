// An in-memory glTF 2.0 document, just rich enough for the project's models:
// meshes with colours or per-part materials, node trees, one skin, and
// keyframed rotation/translation clips.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vecmath.hpp"

namespace tw::asset_gen {

struct GltfMaterial {
  std::string name;
  Rgba base{};
  float metallic = 0.0f;
  float roughness = 0.8f;
  Vec3 emissive{};
};

struct GltfPrimitive {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Rgba> colors;                          // empty: no COLOR_0
  std::vector<std::array<std::uint16_t, 4>> joints;  // empty: not skinned
  std::vector<std::array<float, 4>> weights;
  std::vector<std::uint32_t> indices;
  int material = 0;
};

struct GltfMesh {
  std::string name;
  std::vector<GltfPrimitive> primitives;
};

struct GltfNode {
  std::string name;
  Vec3 translation{};
  Quat rotation{};
  Vec3 scale{1, 1, 1};
  std::vector<int> children;
  int mesh = -1;
  int skin = -1;
};

struct GltfSkin {
  std::string name;
  std::vector<int> joints;                          // node indices
  std::vector<std::array<float, 16>> inverse_bind;  // column-major, one per joint
  int skeleton = -1;
};

enum class ChannelPath { Translation, Rotation };

struct GltfChannel {
  int node = 0;
  ChannelPath path = ChannelPath::Rotation;
  std::vector<float> times;
  std::vector<Vec3> translations;  // for Translation
  std::vector<Quat> rotations;     // for Rotation
};

struct GltfAnimation {
  std::string name;
  std::vector<GltfChannel> channels;
};

struct GltfDoc {
  std::vector<GltfNode> nodes;
  std::vector<GltfMesh> meshes;
  std::vector<GltfMaterial> materials;
  std::vector<GltfSkin> skins;
  std::vector<GltfAnimation> animations;
  std::vector<int> scene_roots;

  int add_node(GltfNode n, int parent = -1) {
    nodes.push_back(std::move(n));
    int id = static_cast<int>(nodes.size()) - 1;
    if (parent < 0) {
      scene_roots.push_back(id);
    } else {
      nodes[static_cast<std::size_t>(parent)].children.push_back(id);
    }
    return id;
  }
  int add_material(GltfMaterial m) {
    materials.push_back(std::move(m));
    return static_cast<int>(materials.size()) - 1;
  }
};

// Binary glTF (.glb): a JSON chunk and one binary chunk.
std::vector<std::uint8_t> write_glb(const GltfDoc& doc);
// Text glTF (.gltf) with its buffer embedded as a base64 data URI, so that the
// file stands alone.
std::vector<std::uint8_t> write_gltf(const GltfDoc& doc);

}  // namespace tw::asset_gen
