#pragma once
// glTF 2.0 files (.glb, and .gltf with external buffers and images or data
// URIs) read through tinygltf into engine assets. Every sub-asset is
// addressable by label: "Scene0", "Mesh0/Primitive0", "Material0",
// "Animation2", "Skin0", "Texture1". Every index, accessor and buffer range
// is checked: a malformed file fails with a message naming the file and the
// problem, never a crash.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tw/common/result.hpp"
#include "tw/engine/anim/animation.hpp"
#include "tw/engine/assets/handle.hpp"
#include "tw/engine/gltf/scene.hpp"
#include "tw/engine/image/image.hpp"

namespace tw::engine {

// The index of a loaded file's sub-assets.
struct Gltf {
  std::vector<Handle<Scene>> scenes;
  std::vector<Handle<StandardMaterial>> materials;
  std::vector<Handle<AnimationClip>> animations;
  std::map<std::string, Handle<AnimationClip>> named_animations;
  std::map<std::string, Handle<Scene>> named_scenes;
  std::optional<Handle<Scene>> default_scene;
};

// Everything a file holds, with handles already given (so the pieces refer
// to each other), ready to be put into the asset stores on the main thread.
struct GltfContents {
  Gltf index;
  std::vector<std::pair<std::string, std::pair<Handle<Mesh>, Mesh>>> meshes;
  std::vector<std::pair<std::string, std::pair<Handle<StandardMaterial>, StandardMaterial>>> materials;
  std::vector<std::pair<std::string, std::pair<Handle<Image>, Image>>> images;
  std::vector<std::pair<std::string, std::pair<Handle<SkinnedMeshInverseBindposes>, SkinnedMeshInverseBindposes>>>
      skins;
  std::vector<std::pair<std::string, std::pair<Handle<AnimationClip>, AnimationClip>>> animations;
  std::vector<std::pair<std::string, std::pair<Handle<Scene>, Scene>>> scenes;
  std::vector<std::string> warnings;  // images that could not be decoded, skipped primitives …
};

// Reads a file that a .gltf refers to (a path relative to the .gltf's
// folder), or says why it cannot or may not be read.
using GltfFileReader = std::function<tw::Result<std::vector<std::uint8_t>, std::string>(const std::string& uri)>;

// Parses glTF or GLB bytes. `what` names the file in messages.
tw::Result<GltfContents, std::string> parse_gltf(std::span<const std::uint8_t> bytes, const std::string& what,
                                                 const GltfFileReader& read_file);

// Limits that keep a hostile file from exhausting memory.
inline constexpr std::size_t GLTF_MAX_NODES = 65536;
inline constexpr std::size_t GLTF_MAX_ELEMENTS = 16u * 1024u * 1024u;  // per accessor

}  // namespace tw::engine
