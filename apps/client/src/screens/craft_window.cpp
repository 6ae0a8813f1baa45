/*
 * Builds the crafting window: two paragraphs of text, then a row for each recipe the player may
 * see. The recipe level follows from the number of crafts, and together with the inventory it
 * makes a row locked, ready or short of materials. Only a ready row carries a Craft action; the
 * others get a disabled button that gives the reason.
 */
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tw/catalog/item.hpp"
#include "tw/catalog/recipe.hpp"
#include "tw/client/screens/window_contents.hpp"
#include "tw/client/ui/skin/widget.hpp"
#include "tw/client/screens/craft_rules.hpp"
#include "tw/client/ui/windows/row_builders.hpp"

namespace tw::client::ui {

// Level n starts at 5 * (n - 1)^2 crafts: 0 to 4 crafts give level 1, 5 to 19 give 2, and 20 gives
// 3.
std::uint32_t recipe_level(std::uint32_t crafts) {
  const float root = std::sqrt(static_cast<float>(crafts) / 5.0f);
  return static_cast<std::uint32_t>(std::floor(root)) + 1;
}

// Adds up separate stacks, so stacks of 3 and 4 count as 7.
std::uint64_t held_count(const GameState& gs, std::string_view item_id) {
  std::uint64_t held = 0;
  for (const ItemView& item : gs.inventory_items) {
    if (item.def == item_id) held += item.count;
  }
  return held;
}

std::string item_display_name(std::string_view item_id) {
  const catalog::ItemDef* def = catalog::item_def(item_id);
  return def ? def->name : std::string(item_id);
}

std::vector<std::string> missing_materials(const std::vector<std::pair<std::string, std::uint32_t>>& inputs,
                                           const GameState& gs) {
  std::vector<std::string> out;
  for (const auto& [id, count] : inputs) {
    const std::uint64_t held = held_count(gs, id);
    // The test also keeps the unsigned subtraction from wrapping: 5 needed and 2 held gives "3
    // more".
    if (held < count) out.push_back(fmt::format("{} more {}", count - held, item_display_name(id)));
  }
  return out;
}

void build_craft_window(WindowBuilder& b, const GameState& gs) {
  const std::uint32_t crafts = gs.own_stats.crafts;
  const std::uint32_t level = recipe_level(crafts);
  heading(b, "Crafting");
  paragraph(b, fmt::format("Recipe level {} ({} crafts). Mastery {}/{} raises the chance of better quality.", level,
                           crafts, gs.own_stats.mastery, 1000));
  paragraph(b, "On a town square, \"/workshop FEE\" offers what you can make to others for that fee.");
  for (const catalog::RecipeDef& recipe : catalog::all_recipes()) {
    // A recipe learned from an item stays hidden until its id is known; the others need no
    // learning.
    if (recipe.learned_from_item &&
        std::find(gs.known_recipes.begin(), gs.known_recipes.end(), recipe.id) == gs.known_recipes.end()) {
      continue;
    }
    // One level ahead is shown as a preview: at level 2, recipes of level 3 appear locked and
    // those of level 4 are left out.
    if (recipe.level > level + 1) continue;
    std::vector<std::string> parts;
    bool ready = true;
    for (const auto& [id, count] : recipe.inputs) {
      const std::uint64_t held = held_count(gs, id);
      if (held < count) ready = false;
      parts.push_back(fmt::format("{} {}/{}", item_display_name(id), held, count));
    }
    const bool locked = recipe.level > level;
    b.spec.rows += 1;
    const std::string text =
        fmt::format("{} (lv {}): {}", item_display_name(recipe.result), recipe.level, fmt::join(parts, ", "));
    const Color colour = !locked && ready ? TEXT_GREEN : TEXT_DIM;
    const std::optional<ItemIcon> icon = item_icon(b.images, recipe.result);
    const auto normal = static_cast<std::uint8_t>(ButtonTone::Normal);
    // The level is tested first, so a locked recipe names the level even when materials are
    // missing too.
    if (locked) {
      icon_row(b, icon, text, colour, {},
               DisabledRowButton{"Craft", fmt::format("Needs recipe level {}.", recipe.level), normal});
    } else if (ready) {
      icon_row(b, icon, text, colour, {RowButton{"Craft", UiAction{action::Craft{recipe.id}}}});
    } else {
      icon_row(b, icon, text, colour, {},
               DisabledRowButton{
                   "Craft", fmt::format("Needs {}.", fmt::join(missing_materials(recipe.inputs, gs), ", ")), normal});
    }
  }
}

}  // namespace tw::client::ui
