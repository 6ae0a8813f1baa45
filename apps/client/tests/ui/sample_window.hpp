#pragma once
// A sample window for tests, the screenshot and the benchmark: an
// inventory-like window with a title, two tabs, a list of item rows with
// icons and buttons, and footer buttons, built through the chrome.
#include <string>

#include "tw/catalog/item.hpp"
#include "tw/client/ui/skin/skin.hpp"
#include "tw/client/ui/windows/chrome.hpp"
#include "tw/client/ui/windows/row_builders.hpp"
#include "tw/engine/ecs/commands.hpp"
#include "tw/engine/ecs/world.hpp"

namespace tw::client::ui::test {

// The window root as the framework places an unremembered window.
inline engine::Entity spawn_sample_root(engine::World& world, float width = 520.0f, float height = 640.0f) {
  engine::ui::Node n;
  n.position_type = engine::ui::PositionType::Absolute;
  n.right = engine::ui::px(10.0f);
  n.top = engine::ui::px(70.0f);
  n.width = engine::ui::px(width);
  n.height = engine::ui::px(height);
  n.flex_direction = engine::ui::FlexDirection::Column;
  n.padding = engine::ui::UiRect::all(engine::ui::px(10.0f));
  n.row_gap = engine::ui::px(6.0f);
  PanelBundle panel = panel_bundle(1.0f, 4.0f, n);
  return world.spawn(panel.node, panel.radius, panel.gradient, panel.border_colour, panel.shadow, WindowRoot{});
}

// A body of `rows` item rows (every catalogued item in turn) with buttons.
inline void sample_body(WindowBuilder& b, std::size_t rows) {
  heading(b, "Inventory");
  set_window_list(b, {"Backpack", "Worn gear"});
  heading(b, "Backpack");
  const auto items = catalog::all_items();
  for (std::size_t i = 0; i < rows; ++i) {
    const catalog::ItemDef& def = items[i % items.size()];
    if (i % 3 == 0) {
      select_row(b, def.id, def.name, TEXT_BODY, SelectExtras{" 12c", def.id, i % 6 == 3},
                 {RowButton{"Sell", UiAction{action::Sell{EntityId{7}, i, 1}}}},
                 DisabledRowButton{"Equip", "Heroes of this class cannot wear it.", 1});
    } else {
      item_row(b, def.id, def.name, TEXT_BODY,
               {RowButton{"Use", UiAction{action::Slot{1}}}, RowButton{"Destroy", UiAction{action::Destroy{i, 1}}}});
    }
  }
  footer_button(b, "Sort", UiAction{action::Help{}});
  footer_button(b, "Stay (Enter)", UiAction{action::Close{}});
}

// Builds the chrome of the sample window under `root` (commands applied).
inline WindowSpec build_sample(engine::World& world, engine::Entity root, const GameState& gs, const SkinTextures& skin,
                               const UiImages& images, const WindowPlaces& places, std::size_t rows) {
  engine::CommandQueue queue;
  engine::Commands commands(&world, &queue);
  ChromeContext ctx{gs, skin, images, places, false, false, false, {}};
  WindowSpec spec = build_window_chrome(commands, root, ctx, [rows](WindowBuilder& b, bool) { sample_body(b, rows); });
  queue.apply(world);
  return spec;
}

}  // namespace tw::client::ui::test
