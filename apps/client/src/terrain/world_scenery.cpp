/*
 * Spawns the static world once: ground, water, far sea, landmarks, props, veil walls and the sun.
 * build_world_scenery picks a source for the ground textures and hands over to build_scenery,
 * which first fills the material table, then computes the terrain meshes in parallel and spawns
 * them on the calling thread. Two resources are left behind for the per-frame systems:
 * TerrainTextures for generate_mipmaps and WaterMaterial for animate_water_uv. The returned counts
 * cover terrain layers, decor, dressing and veil walls.
 */
#include "tw/client/terrain/world_scenery.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "tw/client/terrain/landmarks.hpp"
#include "tw/client/terrain/scenery_props.hpp"
#include "tw/client/terrain/sky.hpp"
#include "tw/client/terrain/veil_and_mips.hpp"
#include "tw/client/terrain/water.hpp"
#include "tw/common/numbers.hpp"
#include "tw/common/work_pool.hpp"
#include "tw/engine/log/log.hpp"
#include "tw/engine/math/transform.hpp"
#include "tw/engine/render/components.hpp"
#include "tw/engine/render/light.hpp"
#include "tw/common/utf8_path.hpp"

namespace tw::client {
namespace {

using RegionChunks = std::array<ChunkLayers, 16>;

// Cuts a region into 4 by 4 chunks stored row by row: cx 3, cz 1 lands at index 7 and starts at
// cell (3 * CHUNK_CELLS, CHUNK_CELLS). The builder is local to the call, so regions built at the
// same time do not share one.
RegionChunks build_region_chunks(const tw::world::Region& region) {
  RegionChunks chunks;
  const TerrainGrid grid(region);
  TerrainChunkBuilder builder;
  for (std::int32_t cz = 0; cz < 4; ++cz)
    for (std::int32_t cx = 0; cx < 4; ++cx)
      chunks[static_cast<std::size_t>(cz * 4 + cx)] = builder.build(grid, CHUNK_CELLS * cx, CHUNK_CELLS * cz);
  return chunks;
}

// Regions do not share vertices, so their meshes are built side by side; the
// result is the same as a serial build and is spawned in region order.
std::vector<RegionChunks> build_all_chunks(const tw::world::World& world) {
  // Sized up front: each task writes only its own element, and the vector does not move while the
  // workers run.
  std::vector<RegionChunks> out(world.regions.size());
  const auto most = static_cast<unsigned>(std::min<std::size_t>(world.regions.size(), 8));
  // The request is capped at 8 and at the number of regions; the floor of 1 covers a world without
  // regions.
  WorkPool pool(helpers_for_cores(std::max(1u, most)));
  pool.parallel_for(out.size(), [&](std::size_t r) { out[r] = build_region_chunks(world.regions[r]); });
  return out;
}

// Uses the chunks up: each mesh is moved into the store, so they can be spawned only once. The
// table must hold each key that occurs in them, because at() throws on a missing one.
void spawn_terrain(engine::Commands& commands, RegionChunks& chunks,
                   const std::map<LayerKey, engine::Handle<engine::StandardMaterial>>& table,
                   engine::Assets<engine::Mesh>& meshes, SceneryCounts& counts) {
  for (ChunkLayers& layers : chunks) {
    {
      // The map's order is the spawn order: base layers, then overlays, by material code.
      for (auto& [key, mesh] : layers) {
        auto entity = commands.spawn(engine::Mesh3d{meshes.add(std::move(mesh))}, engine::MeshMaterial3d{table.at(key)},
                                     engine::Transform::identity());
        // The overlay lies on the base surface, which casts the shadow for both.
        if (key.overlay) entity.insert(engine::NotShadowCaster{});
        ++counts.terrain_layers;
      }
    }
  }
}

}  // namespace

// Surrounds each region that is not of the Always kind with four walls, which share one mesh and
// one material. They start out visible; the region id in VeilWall is what update_veil_walls uses
// to hide them when the region is no longer Sealed. The result counts walls, so two such regions
// give 8.
std::uint32_t spawn_veil_walls(engine::Commands& commands, const tw::world::World& world,
                               engine::Assets<engine::Mesh>& meshes,
                               engine::Assets<engine::StandardMaterial>& materials) {
  engine::StandardMaterial veil =
      engine::StandardMaterial::from_color(engine::Color::srgba(0.85f, 0.88f, 0.95f, 0.55f));
  veil.emissive = engine::LinearRgba::rgb(0.4f, 0.42f, 0.48f);
  veil.perceptual_roughness = 0.5f;
  veil.unlit = true;
  veil.alpha_mode = engine::alpha::Blend{};
  // Without culling both faces are drawn, so the wall is seen from inside the region as well as
  // from outside.
  veil.cull_mode.reset();
  const auto veil_material = materials.add(veil);
  const auto veil_mesh = meshes.add(engine::box_mesh(1024.0f, 120.0f, 4.0f));
  std::uint32_t count = 0;
  for (const tw::world::Region& region : world.regions) {
    if (std::holds_alternative<tw::world::Always>(region.open)) continue;
    const tw::P2 o = tw::world::region_origin(region.id);
    // A box 4 thick, centred 2 units inside the border, has its outer face on the border. Being
    // 120 tall and centred at height 50, it reaches from -10 to 110. The last two are turned by a
    // quarter to run along z.
    const std::array<std::pair<engine::Vec3, float>, 4> walls{{
        {{o.x + 512.0f, 50.0f, o.z + 2.0f}, 0.0f},
        {{o.x + 512.0f, 50.0f, o.z + 1022.0f}, 0.0f},
        {{o.x + 2.0f, 50.0f, o.z + 512.0f}, HALF_PI_F},
        {{o.x + 1022.0f, 50.0f, o.z + 512.0f}, HALF_PI_F},
    }};
    for (const auto& [at, yaw] : walls) {
      commands.spawn(engine::Mesh3d{veil_mesh}, engine::MeshMaterial3d{veil_material},
                     engine::Transform::from_translation(at).with_rotation(engine::Quat::rotation_y(yaw)),
                     engine::Visibility::Inherited, VeilWall{region.id});
      ++count;
    }
  }
  return count;
}

// The returned function keeps a reference to the server and must not outlive it.
TextureSource server_texture_source(engine::AssetServer& server) {
  return [&server](const std::string& path) {
    engine::ImageLoadSettings settings;
    // The mip chain is built on the processor once the texture is in the store.
    settings.generate_mips = false;
    settings.max_side = GROUND_TEXTURE_MAX_SIDE;
    return server.load_image(path, settings);
  };
}

// Each ground kind gets a base and an overlay version with the same texture. The grass tint
// multiplies the texture's colour; white leaves the other kinds as they are.
engine::StandardMaterial terrain_material(TerrainMaterial m, bool overlay, engine::Handle<engine::Image> texture) {
  engine::StandardMaterial mat;
  mat.base_color = m == TerrainMaterial::Grass ? engine::Color::srgb(0.78f, 0.83f, 0.66f) : engine::Color::WHITE();
  mat.base_color_texture = texture;
  mat.perceptual_roughness = 0.95f;
  if (overlay) {
    // Transitions share depth with the base surface beneath them.
    mat.alpha_mode = engine::alpha::Blend{};
    // The bias decides between two surfaces of equal depth; without it the overlay would flicker
    // against the base.
    mat.depth_bias = 8.0f;
  }
  return mat;
}

SceneryCounts build_scenery(engine::Commands& commands, const tw::world::World& world, const ModelCache& cache,
                            const TextureSource& textures, engine::Assets<engine::Mesh>& meshes,
                            engine::Assets<engine::StandardMaterial>& materials,
                            engine::Assets<engine::Image>& images) {
  SceneryCounts counts;

  // 1-2. Ground textures and the twelve terrain materials.
  TerrainTextures terrain_textures;
  std::map<LayerKey, engine::Handle<engine::StandardMaterial>> table;
  // k is both the index into GROUND_TEXTURES and the material code, so the two orders have to
  // agree. Entering both versions of each material is what lets spawn_terrain look up its keys
  // with at().
  for (std::size_t k = 0; k < TERRAIN_MATERIAL_COUNT; ++k) {
    const auto texture = textures(std::string(GROUND_TEXTURES[k]));
    terrain_textures.images.push_back(texture);
    const auto m = static_cast<TerrainMaterial>(k);
    table[LayerKey{m, false}] = materials.add(terrain_material(m, false, texture));
    table[LayerKey{m, true}] = materials.add(terrain_material(m, true, texture));
  }
  // generate_mipmaps walks images and done side by side, so they need equal length; false means
  // the mips are still to be built.
  terrain_textures.done.assign(terrain_textures.images.size(), false);
  commands.insert_resource(std::move(terrain_textures));

  // 3-4. Water.
  const auto water_material = materials.add(setup_water(images));
  // The regions' water surfaces share this one material, so animate_water_uv moves them all by
  // changing it once.
  commands.insert_resource(WaterMaterial{water_material});
  const auto water_mesh = meshes.add(build_water_plane());

  // 5. Terrain and a water surface per region.
  std::vector<RegionChunks> chunks = build_all_chunks(world);
  for (std::size_t r = 0; r < world.regions.size(); ++r) {
    const tw::world::Region& region = world.regions[r];
    spawn_terrain(commands, chunks[r], table, meshes, counts);
    const tw::P2 o = tw::world::region_origin(region.id);
    commands.spawn(engine::Mesh3d{water_mesh}, engine::MeshMaterial3d{water_material},
                   engine::Transform::from_xyz(o.x + 512.0f, world.water_level - 0.15f, o.z + 512.0f));
  }

  // 6. The far sea.
  engine::StandardMaterial sea = engine::StandardMaterial::from_color(engine::Color::srgb(0.1f, 0.22f, 0.32f));
  sea.perceptual_roughness = 0.3f;
  // At 1.0 below the water level the sea lies 0.85 under the regions' own water, so the two do not
  // fight for the same depth where they overlap.
  commands.spawn(engine::Mesh3d{meshes.add(engine::plane_mesh(engine::Vec2{20000.0f, 20000.0f}, 0))},
                 engine::MeshMaterial3d{materials.add(sea)},
                 engine::Transform::from_xyz(3000.0f, world.water_level - 1.0f, 1000.0f));

  // 7-9. Landmarks, decor, the town's dressing.
  spawn_landmarks(commands, world, cache, meshes, materials);
  counts.decor = scatter_decor(commands, world, cache);
  tw::log::info("tw_client::props", fmt::format("decor: {} props", counts.decor));
  counts.dressing = dress_town(commands, world, cache, materials, meshes);
  tw::log::info("tw_client::props", fmt::format("town dressing: {} props", counts.dressing));

  // 10. Veil walls around regions the server opens and closes.
  counts.veil_walls = spawn_veil_walls(commands, world, meshes, materials);

  // 11-12. The sun and its shadow map.
  engine::DirectionalLight sun;
  sun.color = engine::Color::srgb(1.0f, 0.94f, 0.82f);
  sun.illuminance = 11000.0f;
  sun.shadows_enabled = true;
  // Shadows reach 80 units from the camera. The first cascade covers only the nearest 20, which
  // gives close shadows finer detail, and the overlap softens the change to the second.
  engine::CascadeShadowConfig cascades;
  cascades.num_cascades = 2;
  cascades.minimum_distance = 0.1f;
  cascades.maximum_distance = 80.0f;
  cascades.first_cascade_far_bound = 20.0f;
  cascades.overlap_proportion = 0.2f;
  commands.spawn(sun, cascades, sun_transform());
  commands.insert_resource(engine::DirectionalLightShadowMap{1024});
  return counts;
}

void build_world_scenery(engine::Commands commands, engine::Res<WorldHandle> world, engine::Res<ModelCache> cache,
                         engine::Option<engine::ResMut<engine::AssetServer>> server,
                         engine::ResMut<engine::Assets<engine::Mesh>> meshes,
                         engine::ResMut<engine::Assets<engine::StandardMaterial>> materials,
                         engine::ResMut<engine::Assets<engine::Image>> images) {
  // Without a world neither terrain nor water resource is inserted; generate_mipmaps and
  // animate_water_uv return early in that case.
  if (!world->world) return;
  auto& image_store = images.bypass_change_detection();
  // Without an asset server (bare test apps) the ground draws untextured.
  TextureSource textures =
      server ? server_texture_source((*server).bypass_change_detection())
             : TextureSource([&image_store](const std::string&) { return image_store.reserve_handle(); });
  build_scenery(commands, *world->world, *cache, textures, meshes.write(), materials.write(), image_store);
}

}  // namespace tw::client
