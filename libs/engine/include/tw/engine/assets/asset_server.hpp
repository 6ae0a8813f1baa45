#pragma once
// AssetServer: loads files under one root folder (the game's assets folder)
// into the asset stores. A load returns a handle at once; the file is read
// and decoded on a loader thread and the asset appears in its store at the
// start of a later frame (schedule First). The same path always gives the
// same handle. Paths are relative to the root, with '/' separators; a path
// that is absolute or climbs out of the root ("../x") is refused: its handle
// reports Failed and a log line says why.
//
// glTF sub-assets are asked for by label after '#':
//   load_scene("models/knight.glb#Scene0")   (no label: the default scene)
//   load_clip("models/knight.glb#Animation2"), load_mesh("x.glb#Mesh0/Primitive0"),
//   load_material("x.glb#Material0"), load_gltf("x.glb") (the index of everything)

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "tw/engine/anim/animation.hpp"
#include "tw/engine/assets/assets.hpp"
#include "tw/engine/gltf/gltf.hpp"
#include "tw/engine/image/image.hpp"

namespace tw::engine {

class App;
class World;

enum class LoadState : std::uint8_t { NotLoaded, Loading, Loaded, Failed };

struct ImageLoadSettings {
  bool srgb = true;  // colour images; false for data such as normal maps
  ImageSampler sampler{};
  bool generate_mips = true;
};

class AssetServer {
 public:
  explicit AssetServer(std::filesystem::path root = "assets");

  const std::filesystem::path& root() const;

  Handle<Image> load_image(std::string_view path, const ImageLoadSettings& settings = {});
  Handle<Gltf> load_gltf(std::string_view path);
  Handle<Scene> load_scene(std::string_view path);
  Handle<AnimationClip> load_clip(std::string_view path);
  Handle<Mesh> load_mesh(std::string_view path);
  Handle<StandardMaterial> load_material(std::string_view path);

  LoadState load_state(std::uint64_t id) const;
  template <class T>
  LoadState load_state(Handle<T> h) const {
    return load_state(h.id);
  }
  // Why a load failed (names the file and the problem).
  std::optional<std::string> load_error(std::uint64_t id) const;
  // Loads still in progress.
  std::size_t pending() const;

  // Moves finished loads into the world's asset stores (the First system does this).
  void apply_finished(World& world);

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

// Checks a path relative to the root: the root-relative normal form, or
// nullopt with `error` set when it is absolute, empty or leaves the root.
std::optional<std::filesystem::path> asset_relative_path(std::string_view path, std::string* error);

// Inserts the AssetServer (root folder), the stores and the systems that
// apply finished loads and spawn scenes.
struct AssetPlugin {
  std::filesystem::path root = "assets";
  void build(App& app) const;
};

}  // namespace tw::engine
