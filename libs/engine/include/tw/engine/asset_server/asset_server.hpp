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
//
// Every kind of file has its loader: glTF and PNG are built in; other kinds
// (the sound's Ogg clips) register theirs with set_loader and are asked for
// with load<T>. Every file is read through read_asset_file, so each kind has
// its size limit and nothing that is not a plain file is read. Start-up
// paths that must have an image before they go on use load_image_now.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "tw/engine/anim/animation.hpp"
#include "tw/common/result.hpp"
#include "tw/engine/assets/assets.hpp"
#include "tw/engine/ecs/world.hpp"
#include "tw/engine/gltf/gltf.hpp"
#include "tw/engine/image/image.hpp"

namespace tw::engine {

class App;

enum class LoadState : std::uint8_t { NotLoaded, Loading, Loaded, Failed };

struct ImageLoadSettings {
  bool srgb = true;  // colour images; false for data such as normal maps
  ImageSampler sampler{};
  bool generate_mips = true;
  // Larger images are refused before they are decoded.
  std::uint32_t max_side = MAX_IMAGE_SIDE;
};

// Turns the bytes of one file into an asset, on the loader thread. The
// error says what is wrong; `path` is the file's path below the root.
template <class T>
using AssetLoader = std::function<tw::Result<T, std::string>(std::vector<std::uint8_t> bytes, const std::string& path)>;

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

  // Reads and decodes an image on the calling thread and adds it to the
  // store: for start-up steps that cannot go on without it. The error names
  // the file; nothing is logged.
  tw::Result<Handle<Image>, std::string> load_image_now(std::string_view path, Assets<Image>& store,
                                                        const ImageLoadSettings& settings = {}) const;

  // The loader of asset type T and the largest file it accepts.
  template <class T>
  void set_loader(std::uint64_t max_file_bytes, AssetLoader<T> loader) {
    set_erased_loader(std::type_index(typeid(T)),
                      ErasedLoader{max_file_bytes, [loader = std::move(loader)](std::vector<std::uint8_t> bytes,
                                                                                const std::string& path) {
                                     return store_step(loader(std::move(bytes), path));
                                   }});
  }
  template <class T>
  bool has_loader() const {
    return has_erased_loader(std::type_index(typeid(T)));
  }
  // A background load through T's loader; the same path gives the same handle.
  template <class T>
  Handle<T> load(std::string_view path) {
    return Handle<T>{load_erased(std::type_index(typeid(T)), path)};
  }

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
  // What the main thread does with a finished load: puts the value in its store.
  using StoreStep = std::function<void(World&, std::uint64_t id)>;
  struct ErasedLoader {
    std::uint64_t max_file_bytes = 0;
    std::function<tw::Result<StoreStep, std::string>(std::vector<std::uint8_t>, const std::string&)> run;
  };

 private:
  template <class T>
  static tw::Result<StoreStep, std::string> store_step(tw::Result<T, std::string> loaded) {
    if (!loaded) return tw::unexpected(std::move(loaded).error());
    auto value = std::make_shared<T>(std::move(*loaded));
    return StoreStep([value](World& world, std::uint64_t id) {
      if (auto* store = world.get_resource_unmarked<Assets<T>>()) store->insert(Handle<T>{id}, std::move(*value));
    });
  }
  void set_erased_loader(std::type_index type, ErasedLoader loader);
  bool has_erased_loader(std::type_index type) const;
  std::uint64_t load_erased(std::type_index type, std::string_view path);

  std::shared_ptr<Impl> impl_;
};

// Checks a path relative to the root: the root-relative normal form, or
// an error when it is absolute, empty or leaves the root.
tw::Result<std::filesystem::path, std::string> asset_relative_path(std::string_view path);

// Reads and decodes one image below `root` on the calling thread, with the
// root check, the file checks and the size limits of every load.
tw::Result<Image, std::string> read_image_asset(const std::filesystem::path& root, std::string_view path,
                                                const ImageLoadSettings& settings = {});

// Inserts the AssetServer (root folder), the stores and the systems that
// apply finished loads and spawn scenes.
struct AssetPlugin {
  std::filesystem::path root = "assets";
  void build(App& app) const;
};

}  // namespace tw::engine
