#pragma once
// The one-shot start-up build of everything static the player sees: terrain,
// water and far sea, landmarks, decor, the town's dressing, veil walls and
// the sun.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "tw/asset_manifest/ground_textures.hpp"
#include "tw/client/core/app_resources.hpp"
#include "tw/client/models/model_cache.hpp"
#include "tw/client/terrain/terrain_mesh.hpp"
#include "tw/engine/assets/asset_server.hpp"
#include "tw/engine/assets/assets.hpp"
#include "tw/engine/ecs/commands.hpp"
#include "tw/engine/ecs/system_param.hpp"
#include "tw/engine/image/image.hpp"
#include "tw/engine/render/material.hpp"

namespace tw::client {

// Texture paths of the six terrain materials, in material code order.
using asset_manifest::GROUND_TEXTURES;
static_assert(GROUND_TEXTURES.size() == TERRAIN_MATERIAL_COUNT);

// Starts loading an image (path relative to the assets folder) and returns
// its handle at once; the image may arrive later, or never.
using TextureSource = std::function<engine::Handle<engine::Image>(const std::string&)>;

// No ground texture is larger; a larger file is refused before it is decoded.
inline constexpr std::uint32_t GROUND_TEXTURE_MAX_SIDE = 2048;

// Background loads through the asset server: the image arrives in the store
// a few frames later; a missing, refused or broken file is logged by the
// server and its ground draws untextured.
TextureSource server_texture_source(engine::AssetServer& server);

// The base (overlay false) or overlay material of a terrain material.
engine::StandardMaterial terrain_material(TerrainMaterial m, bool overlay, engine::Handle<engine::Image> texture);

struct SceneryCounts {
  std::uint32_t terrain_layers = 0;
  std::uint32_t decor = 0;
  std::uint32_t dressing = 0;
  std::uint32_t veil_walls = 0;
};

// Four walls around each region whose opening the server decides.
std::uint32_t spawn_veil_walls(engine::Commands& commands, const tw::world::World& world,
                               engine::Assets<engine::Mesh>& meshes,
                               engine::Assets<engine::StandardMaterial>& materials);

SceneryCounts build_scenery(engine::Commands& commands, const tw::world::World& world, const ModelCache& cache,
                            const TextureSource& textures, engine::Assets<engine::Mesh>& meshes,
                            engine::Assets<engine::StandardMaterial>& materials, engine::Assets<engine::Image>& images);

// Start-up system, after the start-up scene and before the actor assets.
void build_world_scenery(engine::Commands commands, engine::Res<WorldHandle> world, engine::Res<ModelCache> cache,
                         engine::Option<engine::ResMut<engine::AssetServer>> server,
                         engine::ResMut<engine::Assets<engine::Mesh>> meshes,
                         engine::ResMut<engine::Assets<engine::StandardMaterial>> materials,
                         engine::ResMut<engine::Assets<engine::Image>> images);

}  // namespace tw::client
