#pragma once
// The images of the world map and the minimap: each one the registered image
// file when there is one, else a picture drawn here, so the maps work with no
// map art at all.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tw/client/maps/region_state.hpp"
#include "tw/client/maps/rgba_image.hpp"

namespace tw::client::maps {

// An image the interface's image registry holds under this key.
struct RegisteredImage {
  std::string key;
  friend bool operator==(const RegisteredImage&, const RegisteredImage&) = default;
};
// A map image: a registered file, or a picture drawn in code.
using MapImageSource = std::variant<RegisteredImage, std::shared_ptr<const RgbaImage>>;

struct MapImages {
  // Region states of the last raster drawing; none before the first.
  std::optional<std::vector<RegionStateEntry>> raster_cache;
  MapImageSource raster;  // a 1 x 1 picture of the background until drawn
  MapImageSource veil;
  MapImageSource veil2;
  MapImageSource arrow;
  MapImageSource compass;
  MapImageSource fallen_pack;
  MapImageSource pin;
  MapImageSource party;
  std::optional<MapImageSource> frame;  // only a registered file; never drawn
  float veil_tile = 128.0f;
  float arrow_size = 28.0f;
  float fallen_pack_size = 24.0f;
  float party_size = 16.0f;
  bool compass_from_file = false;
};

// Chooses every map image once; `registered` answers whether the image
// registry holds a key (without a registry, pass one that answers false).
MapImages choose_map_images(const std::function<bool(std::string_view)>& registered);

}  // namespace tw::client::maps
