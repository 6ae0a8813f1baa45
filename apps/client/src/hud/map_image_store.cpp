/*
 * Provides the pictures for the maps as image handles and keeps the terrain picture in step with
 * the region states. draw_map_icons stores a MapImages resource whose fields come from registered
 * images or drawn pictures. Later calls to upload_map_image put new pixels behind the existing
 * raster handle, so nodes that show it need no new handle. The cached region states decide whether
 * there is anything to redraw.
 */
#include "tw/client/hud/map_image_store.hpp"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <variant>

#include "tw/client/maps/map_raster.hpp"
#include "tw/engine/log/log.hpp"

#include <fmt/format.h>

namespace tw::client::hud {
namespace {

// Turns the chosen sources into handles; a drawn picture shared by two
// fields becomes one image.
struct Resolver {
  const ui::UiImages* registry;
  ui::ImageStore& store;
  // Keyed by address, which is enough because the chosen sources hold the pictures alive for as
  // long as the Resolver is in use.
  std::map<const maps::RgbaImage*, ui::ImageRef> added;

  // A registered image yields its handle from the registry, or a default ImageRef when the
  // registry or the key is missing. A drawn picture is added to the store on first sight and
  // looked up by address afterwards.
  ui::ImageRef operator()(const maps::MapImageSource& source) {
    if (const auto* file = std::get_if<maps::RegisteredImage>(&source)) {
      if (registry != nullptr) {
        if (auto image = ui::ui_image(*registry, file->key)) return *image;
      }
      return ui::ImageRef{};
    }
    const auto& picture = std::get<std::shared_ptr<const maps::RgbaImage>>(source);
    auto it = added.find(picture.get());
    if (it == added.end()) it = added.emplace(picture.get(), store.add(engine_image(*picture))).first;
    return it->second;
  }
};

}  // namespace

engine::Image engine_image(const maps::RgbaImage& picture) {
  engine::Image image;
  image.width = picture.width;
  image.height = picture.height;
  image.format = engine::ImageFormat::Rgba8UnormSrgb;
  image.data = picture.pixels;
  return image;
}

MapImages make_map_images(const ui::UiImages* registry, ui::ImageStore& store) {
  // The chooser asks the same registry that the Resolver reads later, and without a registry it is
  // told that no key exists.
  const maps::MapImages chosen = maps::choose_map_images([registry](std::string_view key) {
    return registry != nullptr && ui::ui_image(*registry, key).has_value();
  });
  Resolver resolve{registry, store, {}};
  MapImages m;
  m.veil = resolve(chosen.veil);
  m.veil2 = resolve(chosen.veil2);
  m.arrow = resolve(chosen.arrow);
  m.compass = resolve(chosen.compass);
  m.fallen_pack = resolve(chosen.fallen_pack);
  m.pin = resolve(chosen.pin);
  m.party = resolve(chosen.party);
  // The frame is the one optional source; without it, m.frame keeps its default.
  if (chosen.frame) m.frame = resolve(*chosen.frame);
  m.raster = resolve(chosen.raster);
  m.veil_tile = chosen.veil_tile;
  m.arrow_size = chosen.arrow_size;
  m.fallen_pack_size = chosen.fallen_pack_size;
  m.party_size = chosen.party_size;
  m.compass_from_file = chosen.compass_from_file;
  return m;
}

bool upload_map_image(MapImages& images, ui::ImageStore& store, const tw::world::World& world,
                      std::span<const maps::RegionStateEntry> states) {
  auto& cache = images.raster_cache;
  // An empty cache means nothing has been handled yet. The four-iterator form of std::equal also
  // compares lengths, so an added or removed region counts as a change.
  if (cache && std::equal(cache->begin(), cache->end(), states.begin(), states.end())) return false;
  const maps::MapSize size = maps::map_raster_size(world);
  if (size.width * size.height > maps::MAX_MAP_FILE_PIXELS) {
    // Regions scattered far apart would ask for gigabytes of pixels.
    if (!cache) {
      tw::log::warn("tw_client::ui::worldmap",
                    fmt::format("map: the regions span {}x{} px; the map shows no terrain", size.width, size.height));
    }
    const bool had = cache.has_value();
    // The states are remembered even though nothing was drawn. The next call with the same states
    // then ends at the comparison above, and the warning is logged only while the cache is still
    // empty.
    cache = std::vector<maps::RegionStateEntry>(states.begin(), states.end());
    return had;
  }
  maps::RasterRefresh refresh = maps::refresh_map_raster(cache, world, states);
  // Replaces the pixels under the same handle, and only when the refresh delivers a picture.
  if (refresh.raster) store.insert(images.raster, engine_image(*refresh.raster));
  return refresh.redrawn;
}

void draw_map_icons(engine::Commands commands, engine::ResMut<ui::ImageStore> store,
                    engine::Option<engine::Res<ui::UiImages>> registry) {
  // Without the registry resource a null pointer is passed on, which make_map_images accepts.
  // update_minimap does nothing until this resource exists.
  commands.insert_resource(make_map_images(registry ? registry.get() : nullptr, store.write()));
}

}  // namespace tw::client::hud
