#pragma once
// The map images as engine images: every picture the world map and the
// minimap draw with, each a registered file or a picture drawn in code, and
// the one map raster both maps show, redrawn only when the region states
// change.
#include <optional>
#include <span>
#include <vector>

#include "tw/client/maps/map_images.hpp"
#include "tw/client/maps/region_state.hpp"
#include "tw/client/maps/rgba_image.hpp"
#include "tw/client/ui/skin/ui_images.hpp"
#include "tw/engine/ecs/commands.hpp"
#include "tw/engine/ecs/system_param.hpp"
#include "tw/engine/image/image.hpp"
#include "tw/world/model.hpp"

namespace tw::client::hud {

struct MapImages {
  // Region states of the last raster drawing; none before the first.
  std::optional<std::vector<maps::RegionStateEntry>> raster_cache;
  ui::ImageRef raster;
  ui::ImageRef veil;
  ui::ImageRef veil2;
  ui::ImageRef arrow;
  ui::ImageRef compass;
  ui::ImageRef fallen_pack;
  ui::ImageRef pin;
  ui::ImageRef party;
  std::optional<ui::ImageRef> frame;
  float veil_tile = 128.0f;
  float arrow_size = 28.0f;
  float fallen_pack_size = 24.0f;
  float party_size = 16.0f;
  bool compass_from_file = false;
};

// An sRGB RGBA engine image of the picture.
engine::Image engine_image(const maps::RgbaImage& picture);

// The map images, drawn pictures added to the store.
MapImages make_map_images(const ui::UiImages* registry, ui::ImageStore& store);

// Draws the raster into its image when the region states differ from those
// of the last drawing; true when it was redrawn over an earlier drawing. A
// world whose regions lie too far apart for one picture keeps the plain
// background.
bool upload_map_image(MapImages& images, ui::ImageStore& store, const tw::world::World& world,
                      std::span<const maps::RegionStateEntry> states);

void draw_map_icons(engine::Commands commands, engine::ResMut<ui::ImageStore> store,
                    engine::Option<engine::Res<ui::UiImages>> registry);

}  // namespace tw::client::hud
