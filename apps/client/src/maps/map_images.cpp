#include "tw/client/maps/map_images.hpp"

#include "tw/client/maps/map_icons.hpp"
#include "tw/client/maps/map_raster.hpp"

namespace tw::client::maps {

namespace {

std::shared_ptr<const RgbaImage> drawn(RgbaImage img) { return std::make_shared<const RgbaImage>(std::move(img)); }

// The registered image of the key, else the drawn one; tells which it took.
MapImageSource file_or_drawn(const std::function<bool(std::string_view)>& registered, std::string_view key,
                             RgbaImage (*draw)(), bool& from_file) {
  from_file = registered(key);
  if (from_file) return RegisteredImage{std::string(key)};
  return drawn(draw());
}

}  // namespace

MapImages choose_map_images(const std::function<bool(std::string_view)>& registered) {
  MapImages m;
  // The keys are asked in this order: veil, second veil, arrow, compass,
  // fallen pack, pin, party, frame.
  const bool veil = registered("map_veil");
  const bool veil2 = registered("map_veil2");
  if (veil && veil2) {
    m.veil = RegisteredImage{"map_veil"};
    m.veil2 = RegisteredImage{"map_veil2"};
    m.veil_tile = 256.0f;
  } else {
    // One drawn veil serves as both layers.
    auto v = drawn(draw_veil_image());
    m.veil = v;
    m.veil2 = v;
    m.veil_tile = 128.0f;
  }

  bool from_file = false;
  m.arrow = file_or_drawn(registered, "map_me", draw_arrow_image, from_file);
  m.arrow_size = from_file ? 32.0f : 28.0f;
  m.compass = file_or_drawn(registered, "map_compass", draw_compass_image, from_file);
  m.compass_from_file = from_file;
  m.fallen_pack = file_or_drawn(registered, "poi_fallen_pack", draw_fallen_pack_image, from_file);
  m.fallen_pack_size = from_file ? 32.0f : 24.0f;
  m.pin = file_or_drawn(registered, "map_pin", draw_pin_image, from_file);
  m.party = file_or_drawn(registered, "map_party", draw_party_image, from_file);
  m.party_size = from_file ? 20.0f : 16.0f;
  if (registered("map_frame")) m.frame = RegisteredImage{"map_frame"};

  m.raster = drawn(RgbaImage::filled(1, 1, MAP_BACKGROUND));
  return m;
}

}  // namespace tw::client::maps
