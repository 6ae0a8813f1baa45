#pragma once
// What was asked of the asset loader for the catalogued models and props.
// Loading is asynchronous: entries refer to assets that may still be loading,
// or that never load when their file is missing.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "tw/engine/asset_server/asset_server.hpp"
#include "tw/engine/assets/assets.hpp"
#include "tw/engine/ecs/system_param.hpp"
#include "tw/engine/render/material.hpp"
#include "tw/engine/render/mesh.hpp"

namespace tw::client {

// A clip of a model's animation graph: its node in the graph and its length.
struct ModelClip {
  std::uint32_t node = 0;
  float length_s = 0.0f;
};

struct ModelAnimation {
  std::uint64_t graph = 0;  // asset id of the graph built from the file's clips
  std::unordered_map<std::string, ModelClip> clips;
};

struct ModelEntry {
  std::string path;                         // relative to the assets folder
  std::uint64_t file = 0;                   // asset id of the whole loaded glTF file
  std::optional<ModelAnimation> animation;  // filled once the clips are known
};

struct PropEntry {
  engine::Handle<engine::Mesh> mesh;
  engine::Handle<engine::StandardMaterial> material;
  std::array<float, 3> size{};  // native size, model units
  float lift = 0.0f;            // model units to raise the base onto the ground
};

struct ModelCache {
  std::unordered_map<std::string, ModelEntry> models;
  std::unordered_map<std::string, PropEntry> props;
};

// How the catalog asks for its files. The paths are relative to the assets
// folder: a whole model file, "{file}#Mesh0/Primitive0" for the first
// primitive of the first mesh and "{file}#Material0/std" for the first
// material as a standard material.
struct ModelLoader {
  std::function<std::uint64_t(const std::string&)> load_model;
  std::function<engine::Handle<engine::Mesh>(const std::string&)> load_mesh;
  std::function<engine::Handle<engine::StandardMaterial>(const std::string&)> load_material;
};

// Fills the cache from the four tables, in table order.
void fill_model_cache(ModelCache& cache, const ModelLoader& loader);

// A loader that only reserves handles in the stores: the entries exist and
// props are placed, but nothing is drawn for them until files arrive under
// those handles.
ModelLoader reserving_loader(engine::Assets<engine::Mesh>& meshes, engine::Assets<engine::StandardMaterial>& materials);

// The asset server as the catalog's loader.
ModelLoader asset_server_loader(engine::AssetServer& server);

// Start-up system, first of the start-up chain. Without an asset server
// (headless tools) the entries only reserve their handles.
void load_model_catalog(engine::ResMut<ModelCache> cache, engine::Option<engine::ResMut<engine::AssetServer>> server,
                        engine::ResMut<engine::Assets<engine::Mesh>> meshes,
                        engine::ResMut<engine::Assets<engine::StandardMaterial>> materials);

}  // namespace tw::client
