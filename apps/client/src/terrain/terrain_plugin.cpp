/*
 * Registers the per-frame terrain systems in Update: veil visibility and then mip building run in
 * that order within the Scenery set, next to the water scroll, while the sky joins the
 * CameraFollow set.
 */
#include "tw/client/terrain/terrain_plugin.hpp"

#include "tw/client/core/client_sets.hpp"
#include "tw/client/terrain/sky.hpp"
#include "tw/client/terrain/veil_and_mips.hpp"
#include "tw/client/terrain/water.hpp"
#include "tw/engine/app/system_config.hpp"

namespace tw::client {

void TerrainPlugin::build(engine::App& app) const {
  using engine::sys;
  app.add_systems(engine::Update, engine::chain(sys<update_veil_walls>, sys<generate_mipmaps>).in_set(sets::Scenery));
  app.add_systems(engine::Update, sys<animate_water_uv>.in_set(sets::Scenery));
  app.add_systems(engine::Update, sys<follow_camera_sky>.in_set(sets::CameraFollow));
}

}  // namespace tw::client
