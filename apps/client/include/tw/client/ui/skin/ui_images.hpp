#pragma once
// The image registry: every interface picture (icons, hero-creation art,
// map marks, skin frames, slot placeholders, target-frame portraits) under
// a short static key, and the rules that turn an item, a skill, a shop kind
// or an entity kind into a key. Builders ask for a key and draw a stand-in
// when it is absent.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tw/asset_manifest/ui_images.hpp"
#include "tw/catalog/enums.hpp"
#include "tw/engine/color/color.hpp"
#include "tw/engine/assets/asset_server.hpp"
#include "tw/engine/assets/assets.hpp"
#include "tw/engine/ecs/commands.hpp"
#include "tw/engine/image/image.hpp"
#include "tw/engine/ui/image_node.hpp"
#include "tw/protocol/records.hpp"
#include "tw/protocol/unit_enums.hpp"

namespace tw::client::ui {

// The handle an image node draws, and the store that holds the pixels.
using ImageRef = decltype(engine::ui::ImageNode::image);
using ImageStore = engine::Assets<engine::Image>;

inline constexpr std::string_view LOG_TARGET_SKIN = "ui::skin";

// The keys and files of the asset manifest.
using asset_manifest::CREATE_KEYS;
using asset_manifest::CROWNS_KEY;
using asset_manifest::icon_keys;
using asset_manifest::KeyPath;
using asset_manifest::KIND_KEYS;
using asset_manifest::MAP_IMAGES;
using asset_manifest::OWN_ITEM_ICONS;
using asset_manifest::SKILL_KEYS;
using asset_manifest::SKIN_SLOT_IMAGES;
using asset_manifest::TARGET_FRAME_KINDS;

// Key → image. Keys are compared as text.
struct UiImages {
  std::unordered_map<std::string, ImageRef> images;
};

// An item's picture with the frame colour of its tier (none without a tier).
struct ItemIcon {
  ImageRef image;
  std::optional<engine::Color> frame;
  friend bool operator==(const ItemIcon&, const ItemIcon&) = default;
};

std::optional<engine::Color> tier_frame_colour(std::optional<catalog::Tier> tier);

// No interface picture is larger; a larger file is refused before it is decoded.
inline constexpr std::uint32_t UI_IMAGE_MAX_SIDE = 2048;

// Reads and decodes a PNG under the assets folder at once (the asset
// server's checks: inside the folder, a plain file, size limits); none on
// any failure, silently.
std::optional<ImageRef> read_png_image(const std::filesystem::path& assets, std::string_view relative,
                                       ImageStore& store);
// read_png_image, or a warning and the handle of an ordinary background
// load of the same path (drawn once it arrives; the loader logs its own
// error if the file is really missing).
ImageRef load_skin_image(const std::filesystem::path& assets, std::string_view relative, ImageStore& store,
                         engine::AssetServer& server);
// The whole registry, from the sources above in order.
UiImages register_ui_images(const std::filesystem::path& assets, ImageStore& store, engine::AssetServer& server);

std::optional<ImageRef> ui_image(const UiImages& registry, std::string_view key);
// The icon key of an item id (its own icon or its kind's); none for an id the catalog lacks.
std::optional<std::string_view> item_icon_key(std::string_view item_id);
std::optional<ItemIcon> item_icon(const UiImages& registry, std::string_view item_id);
// The registry key of one of the 21 skills ("attack" excluded); exact text match.
std::optional<std::string_view> skill_key(std::string_view skill_id);
std::optional<ImageRef> skill_image(const UiImages& registry, std::string_view skill_id);
void drop_skill_image(UiImages& registry, std::string_view skill_id);
// Queues the removal of the skills' icons from the registry (when there is
// one): their hotbar slots and skill rows then show names instead.
void strip_skill_icons(engine::Commands& commands, std::vector<std::string> skill_ids);
std::optional<ImageRef> crowns_image(const UiImages& registry);
std::optional<ImageRef> shop_kind_image(const UiImages& registry, protocol::ShopKind kind);
std::optional<std::string> target_frame_key(const protocol::EntityKind& kind);
std::optional<ImageRef> target_frame_image(const UiImages& registry, const protocol::EntityKind& kind);

// An image node drawing the handle nine-sliced with these borders (corners at most at natural scale).
engine::ui::ImageNode sliced_image_node(ImageRef image, float left, float right, float top, float bottom);
inline engine::ui::ImageNode sliced_image_node(ImageRef image, float border) {
  return sliced_image_node(image, border, border, border, border);
}

}  // namespace tw::client::ui
