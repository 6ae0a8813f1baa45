/*
 * Fills the model cache with handles for the characters, monsters and props in the asset tables.
 * The filling code knows only a ModelLoader, a set of three callbacks, so the same walk serves two
 * cases: real loading through the asset server, or reserved ids and handles when there is no
 * server. load_model_catalog picks between them.
 */
#include "tw/client/models/model_cache.hpp"

#include <fmt/format.h>

#include "tw/client/models/model_tables.hpp"

namespace tw::client {
namespace {

void add_props(ModelCache& cache, const ModelLoader& loader, const asset_manifest::PropPack& pack) {
  for (const PropRow& row : pack.rows) {
    const std::string path = asset_manifest::prop_file(pack, row.key);
    PropEntry entry;
    // The mesh and material are addressed by label inside the model file, and only the first of
    // each is used.
    entry.mesh = loader.load_mesh(path + "#Mesh0/Primitive0");
    entry.material = loader.load_material(fmt::format("{}#Material0/std", path));
    entry.size = {row.x, row.y, row.z};
    entry.lift = row.lift;
    // A key that occurs again, in this pack or a later one, replaces the earlier prop.
    cache.props.insert_or_assign(std::string(row.key), entry);
  }
}

}  // namespace

void fill_model_cache(ModelCache& cache, const ModelLoader& loader) {
  // Monsters come second, so a monster row wins over an animated row with the same key.
  for (auto table : {animated_model_table(), monster_model_table()}) {
    for (const ModelRow& row : table) {
      ModelEntry entry;
      entry.path = std::string(row.file);
      entry.file = loader.load_model(entry.path);
      // A key listed twice keeps the later entry.
      cache.models.insert_or_assign(std::string(row.key), std::move(entry));
    }
  }
  for (const asset_manifest::PropPack& pack : asset_manifest::PROP_PACKS) add_props(cache, loader, pack);
}

// Hands out ids and handles without looking at the path, so the cache gets its full set of keys
// although nothing is loaded. The callbacks hold references to both stores, which must outlive the
// loader.
ModelLoader reserving_loader(engine::Assets<engine::Mesh>& meshes,
                             engine::Assets<engine::StandardMaterial>& materials) {
  ModelLoader loader;
  loader.load_model = [](const std::string&) { return engine::next_asset_id(); };
  loader.load_mesh = [&meshes](const std::string&) { return meshes.reserve_handle(); };
  loader.load_material = [&materials](const std::string&) { return materials.reserve_handle(); };
  return loader;
}

// The callbacks keep a reference to the server, so the loader must not be used after the server is
// gone.
ModelLoader asset_server_loader(engine::AssetServer& server) {
  ModelLoader loader;
  loader.load_model = [&server](const std::string& path) { return server.load_gltf(path).id; };
  loader.load_mesh = [&server](const std::string& path) { return server.load_mesh(path); };
  loader.load_material = [&server](const std::string& path) {
    // The loader labels the first material "Material0"; it is a standard material already.
    std::string p = path;
    // add_props asks for a label ending in /std, which this loader does not use: "#Material0/std"
    // becomes "#Material0". Paths without the ending pass through unchanged.
    if (p.ends_with("/std")) p.resize(p.size() - 4);
    return server.load_material(p);
  };
  return loader;
}

void load_model_catalog(engine::ResMut<ModelCache> cache, engine::Option<engine::ResMut<engine::AssetServer>> server,
                        engine::ResMut<engine::Assets<engine::Mesh>> meshes,
                        engine::ResMut<engine::Assets<engine::StandardMaterial>> materials) {
  if (server) {
    fill_model_cache(cache.write(), asset_server_loader((*server).bypass_change_detection()));
    return;
  }
  fill_model_cache(cache.write(),
                   reserving_loader(meshes.bypass_change_detection(), materials.bypass_change_detection()));
}

}  // namespace tw::client
