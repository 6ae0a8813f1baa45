/*
 * Loads the interface pictures into a registry under string keys and maps items, skills, shops and
 * entities to those keys. Most lookups take two steps, first a key and then ui_image, and an empty
 * result from either means there is no picture to draw. Icons and creation pictures get an entry
 * even when the first read fails, while art is entered only if it could be read.
 */
#include "tw/client/ui/skin/ui_images.hpp"

#include <type_traits>
#include <variant>
#include <vector>

#include "tw/catalog/item.hpp"
#include "tw/engine/assets/asset_server.hpp"
#include "tw/engine/image/image.hpp"
#include "tw/engine/log/log.hpp"

namespace tw::client::ui {

// An item without a tier gets no frame colour.
std::optional<engine::Color> tier_frame_colour(std::optional<catalog::Tier> tier) {
  if (!tier) return std::nullopt;
  switch (*tier) {
    case catalog::Tier::Worn: return engine::Color::srgb_u8(154, 143, 128);
    case catalog::Tier::Iron: return engine::Color::srgb_u8(143, 160, 180);
    case catalog::Tier::Steel: return engine::Color::srgb_u8(184, 196, 208);
  }
  return std::nullopt;
}

// Reads at once and adds to the store. A failed read gives nullopt and leaves the message to the
// caller, since load_skin_image and art react differently.
std::optional<ImageRef> read_png_image(const std::filesystem::path& assets, std::string_view relative,
                                       ImageStore& store) {
  engine::ImageLoadSettings settings;
  settings.generate_mips = false;
  settings.max_side = UI_IMAGE_MAX_SIDE;
  auto image = engine::read_image_asset(assets, relative, settings);
  if (!image) return std::nullopt;
  return store.add(std::move(*image));
}

// Always returns a reference, but after a failed read it stands for an image that is still
// loading.
ImageRef load_skin_image(const std::filesystem::path& assets, std::string_view relative, ImageStore& store,
                         engine::AssetServer& server) {
  if (std::optional<ImageRef> image = read_png_image(assets, relative, store)) return *image;
  tw::log::warn(LOG_TARGET_SKIN,
                "interface image " + std::string(relative) + ": not read at start, loading it in the background");
  // The loader logs its own error if the file is really missing.
  engine::ImageLoadSettings settings;
  // The same settings as in read_png_image, so the picture does not depend on which route loaded
  // it.
  settings.generate_mips = false;
  settings.max_side = UI_IMAGE_MAX_SIDE;
  return server.load_image(relative, settings);
}

UiImages register_ui_images(const std::filesystem::path& assets, ImageStore& store, engine::AssetServer& server) {
  UiImages registry;
  for (std::string_view key : icon_keys()) {
    registry.images.insert_or_assign(std::string(key),
                                     load_skin_image(assets, asset_manifest::icon_file(key), store, server));
  }
  for (std::string_view key : CREATE_KEYS) {
    registry.images.insert_or_assign(std::string(key),
                                     load_skin_image(assets, asset_manifest::create_file(key), store, server));
  }
  auto art = [&](std::string_view key, const std::string& path) {
    if (std::optional<ImageRef> image = read_png_image(assets, path, store)) {
      registry.images.insert_or_assign(std::string(key), *image);
    } else {
      tw::log::warn(LOG_TARGET_SKIN, "interface art " + path + ": not read at start, drawing its stand-in");
    }
  };
  for (const KeyPath& kp : MAP_IMAGES) art(kp.key, std::string(kp.path));
  for (const KeyPath& kp : SKIN_SLOT_IMAGES) art(kp.key, std::string(kp.path));
  for (std::string_view kind : TARGET_FRAME_KINDS) {
    // target_frame_key builds its keys with the same "tf_" prefix, so the two must change
    // together.
    art("tf_" + std::string(kind), asset_manifest::target_frame_file(kind));
  }
  return registry;
}

std::optional<ImageRef> ui_image(const UiImages& registry, std::string_view key) {
  auto it = registry.images.find(std::string(key));
  if (it == registry.images.end()) return std::nullopt;
  return it->second;
}

// Gives nullopt only for an id the catalog does not know. A picture of the item's own wins over
// the general one for its kind.
std::optional<std::string_view> item_icon_key(std::string_view item_id) {
  const catalog::ItemDef* def = catalog::item_def(item_id);
  if (!def) return std::nullopt;
  for (std::string_view own : OWN_ITEM_ICONS) {
    // Returns the table's entry and not item_id, so the result does not depend on how long the
    // caller's string lives.
    if (own == item_id) return own;
  }
  return std::visit(
      [](const auto& k) -> std::string_view {
        using K = std::decay_t<decltype(k)>;
        namespace ik = catalog::item_kind;
        // Each test is settled at compile time for the kind at hand, so k.weight, k.mp and k.hp
        // are compiled only for kinds that have them. A kind matched by no test falls through to
        // the scroll at the end.
        if constexpr (std::is_same_v<K, ik::Weapon>) return "weapon";
        if constexpr (std::is_same_v<K, ik::Shield>) return "shield";
        if constexpr (std::is_same_v<K, ik::Armour>) {
          switch (k.weight) {
            case catalog::ArmourWeight::Heavy: return "armour_heavy";
            case catalog::ArmourWeight::Light: return "armour_light";
            case catalog::ArmourWeight::Robe: return "armour_robes";
          }
          return "armour_heavy";
        }
        if constexpr (std::is_same_v<K, ik::Jewel>) return "jewel_gem";
        if constexpr (std::is_same_v<K, ik::Material>) return "material_pouch";
        if constexpr (std::is_same_v<K, ik::Component>) return "component_cog";
        if constexpr (std::is_same_v<K, ik::Crystal>) return "crystal";
        if constexpr (std::is_same_v<K, ik::Recipe>) return "scroll";
        // A tie goes to the hp picture: 50 mp and 50 hp give potion_hp.
        if constexpr (std::is_same_v<K, ik::Potion>) return k.mp > k.hp ? "potion_mp" : "potion_hp";
        if constexpr (std::is_same_v<K, ik::EnchantScroll>) return "scroll";
        return "scroll";
      },
      def->kind);
}

std::optional<ItemIcon> item_icon(const UiImages& registry, std::string_view item_id) {
  std::optional<std::string_view> key = item_icon_key(item_id);
  if (!key) return std::nullopt;
  std::optional<ImageRef> image = ui_image(registry, *key);
  if (!image) return std::nullopt;
  // Needs no null check, because item_icon_key has already returned nullopt for an unknown id.
  const catalog::ItemDef* def = catalog::item_def(item_id);
  std::optional<catalog::Tier> tier = def->tier;
  // An enchant scroll is framed by the tier stored in its kind, which replaces the item's own
  // tier.
  if (const auto* scroll = std::get_if<catalog::item_kind::EnchantScroll>(&def->kind)) tier = scroll->tier;
  return ItemIcon{*image, tier_frame_colour(tier)};
}

// The search starts at index 1, so the id in slot 0 gives nullopt like an unknown one. The view
// returned is the table's own entry.
std::optional<std::string_view> skill_key(std::string_view skill_id) {
  for (std::size_t i = 1; i < SKILL_KEYS.size(); ++i) {
    if (SKILL_KEYS[i] == skill_id) return SKILL_KEYS[i];
  }
  return std::nullopt;
}

std::optional<ImageRef> skill_image(const UiImages& registry, std::string_view skill_id) {
  std::optional<std::string_view> key = skill_key(skill_id);
  return key ? ui_image(registry, *key) : std::nullopt;
}

// Afterwards skill_image returns nullopt for this skill. Unknown ids are ignored.
void drop_skill_image(UiImages& registry, std::string_view skill_id) {
  if (std::optional<std::string_view> key = skill_key(skill_id)) registry.images.erase(std::string(*key));
}

// The work is queued as a command, so the ids are moved into it and outlive the caller's list. If
// the world has no UiImages when it runs, nothing happens.
void strip_skill_icons(engine::Commands& commands, std::vector<std::string> skill_ids) {
  commands.add([ids = std::move(skill_ids)](engine::World& world) {
    auto registry = world.get_resource_mut<UiImages>();
    if (!registry) return;
    for (const std::string& id : ids) drop_skill_image(registry->write(), id);
  });
}

std::optional<ImageRef> crowns_image(const UiImages& registry) { return ui_image(registry, CROWNS_KEY); }

std::optional<ImageRef> shop_kind_image(const UiImages& registry, protocol::ShopKind kind) {
  switch (kind) {
    case protocol::ShopKind::Sells: return ui_image(registry, "marker_sell_scale");
    case protocol::ShopKind::Buys: return ui_image(registry, "coin_gold");
    case protocol::ShopKind::Crafts: return ui_image(registry, "marker_workshop_anvil");
  }
  return std::nullopt;
}

// A player always gets a portrait, while a monster gets a key only if its kind is in
// TARGET_FRAME_KINDS. Other entities give nullopt.
std::optional<std::string> target_frame_key(const protocol::EntityKind& kind) {
  if (const auto* player = std::get_if<protocol::entity_kind::Player>(&kind)) {
    static constexpr std::array<std::string_view, 4> PORTRAITS{"portrait_knight", "portrait_cleric", "portrait_warrior",
                                                               "portrait_wizard"};
    // PORTRAITS must stay in the order of catalog::index, and the index must be below 4, since the
    // array access is not checked.
    return std::string(PORTRAITS[catalog::index(player->class_)]);
  }
  if (const auto* monster = std::get_if<protocol::entity_kind::Monster>(&kind)) {
    for (std::string_view k : TARGET_FRAME_KINDS) {
      if (k == monster->kind) return "tf_" + monster->kind;
    }
  }
  return std::nullopt;
}

std::optional<ImageRef> target_frame_image(const UiImages& registry, const protocol::EntityKind& kind) {
  std::optional<std::string> key = target_frame_key(kind);
  return key ? ui_image(registry, *key) : std::nullopt;
}

// Nine-slice drawing: the four border widths, in the order left, right, top, bottom, mark off
// corners that keep their shape while the parts between them fill the node.
engine::ui::ImageNode sliced_image_node(ImageRef image, float left, float right, float top, float bottom) {
  engine::ui::ImageNode node;
  node.image = image;
  node.mode = engine::ui::ImageMode::Sliced;
  node.slicer = engine::ui::TextureSlicer{left, right, top, bottom, 1.0f};
  return node;
}

}  // namespace tw::client::ui
