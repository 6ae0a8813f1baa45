// The inventory window body, its footer widgets and the destroy confirmation.
#include <algorithm>

#include <fmt/format.h>

#include "tw/client/inventory/inventory_cells.hpp"
#include "tw/client/inventory/inventory_windows.hpp"
#include "tw/client/ui/windows/row_builders.hpp"
#include "tw/common/saturate.hpp"
#include "tw/engine/ui/look.hpp"
#include "tw/engine/ui/node.hpp"
#include "tw/engine/ui/text.hpp"

namespace tw::client::inventory {

namespace eui = engine::ui;

namespace {

constexpr std::string_view TOWN_ONLY = "Worn gear \u2014 change it in town only";

// Spawns one line of text as its own child. The node is left at its defaults, so the caller's flex
// container decides where the line goes and how far it sits from its neighbours.
void text(engine::ChildSpawner& s, std::string value, float size, Color colour) {
  s.spawn(eui::Node{}, eui::Text::plain(std::move(value), size, colour, {ui::BODY_FACE}));
}

// Sets the gap along the main axis only. A row that wraps therefore has no space between its
// wrapped lines unless the caller also sets row_gap, as the backpack grid does.
eui::Node flex(eui::FlexDirection direction, float gap) {
  eui::Node n;
  n.flex_direction = direction;
  if (direction == eui::FlexDirection::Row) {
    n.column_gap = eui::px(gap);
  } else {
    n.row_gap = eui::px(gap);
  }
  return n;
}

// Yields false while the player's own entity is unknown, so the window then shows the wording for
// a character that is not red.
bool own_red(const GameState& gs) {
  const EntityEntry* own = own_entity(gs);
  return own && own->state.karma == protocol::Karma::Red;
}

}  // namespace

// Writes to two places: the load and scroll figures go into b.spec, while the text, worn grid,
// stats and backpack are spawned under b.body in reading order. The figures use the same struct
// that spawn_load_meter takes.
void build_inventory_window(WindowBuilder& b, const GameState& gs) {
  const SelfStats& st = gs.own_stats;
  ui::heading(b, "Inventory");
  // The server reports no Scroll of Escape count, so the counter shows none carried.
  b.spec.figures = ui::InventoryFigures{0, st.load, st.capacity};
  if (own_red(gs)) {
    text(b.body, "You are red: worn gear can drop.", 13.0f, INV_RED);
  } else {
    text(b.body, "Worn gear \u2014 safe when you die", 13.0f, INV_MUTED);
  }
  // Independent of the karma line above: when st.safe is false this line is added below it,
  // whichever wording was chosen.
  if (!st.safe) text(b.body, fmt::format("Locked: {}", TOWN_ONLY), 13.0f, INV_AMBER);

  b.body.spawn(flex(eui::FlexDirection::Row, 14.0f)).with_children([&](engine::ChildSpawner& row) {
    row.spawn(flex(eui::FlexDirection::Column, 4.0f)).with_children([&](engine::ChildSpawner& grid) {
      for (const auto& cells : WORN_GRID) {
        grid.spawn(flex(eui::FlexDirection::Row, 4.0f)).with_children([&](engine::ChildSpawner& r) {
          for (const InvCell& cell : cells) spawn_item_cells(r, b.skin, b.images, cell, worn_cell_spec(cell, gs, b.images));
        });
      }
    });
    // The column is a sibling of the worn grid inside the same row, so the numbers stand beside
    // the slots. The top padding starts them a little lower than the first row of cells.
    eui::Node stats = flex(eui::FlexDirection::Column, 4.0f);
    stats.padding.top = eui::px(6.0f);
    row.spawn(stats).with_children([&](engine::ChildSpawner& c) {
      text(c, fmt::format("P.Atk {}", st.p_atk), 13.0f, INV_LIGHT);
      text(c, fmt::format("M.Atk {}", st.m_atk), 13.0f, INV_LIGHT);
      text(c, fmt::format("P.Def {}", st.p_def), 13.0f, INV_LIGHT);
      text(c, fmt::format("M.Def {}", st.m_def), 13.0f, INV_LIGHT);
      text(c, fmt::format("Level {}", st.level), 12.0f, INV_MUTED);
    });
  });

  // Counts list entries, not pieces: a stack of 50 potions adds one to the first number.
  text(b.body,
       fmt::format("{}  ({}/{})", "Backpack \u2014 dropped as a bag when you die", gs.inventory_items.size(),
                   BACKPACK_SLOTS),
       13.0f, INV_MUTED);
  // The fixed width decides how many cells fit before the row wraps, so a change in cell size or
  // gap has to be matched here. The zero flex_shrink stops the parent layout from squeezing the
  // grid when space runs short.
  eui::Node pack = flex(eui::FlexDirection::Row, 4.0f);
  pack.row_gap = eui::px(4.0f);
  pack.width = eui::px(356.0f);
  pack.flex_wrap = eui::FlexWrap::Wrap;
  pack.flex_shrink = 0.0f;
  b.body.spawn(pack).with_children([&](engine::ChildSpawner& grid) {
    for (const ItemView& item : gs.inventory_items) {
      spawn_item_cells(grid, b.skin, b.images, InvCell::backpack(item.id), item_cell_spec(item, b.images));
    }
    // Pads with blank cells up to BACKPACK_SLOTS so the grid keeps its shape as items come and go.
    // If the list is ever longer than that, the loop does not run and the extra items are still
    // drawn by the loop above.
    for (std::size_t i = gs.inventory_items.size(); i < BACKPACK_SLOTS; ++i) {
      spawn_item_cells(grid, b.skin, b.images, InvCell::empty(), CellSpec{});
    }
  });
}

// The item's name is looked up among the backpack items by id. If the item has left the backpack
// by the time this is built, the text falls back to "This item" and the buttons are still offered.
// The id and count travel unchanged in the Destroy action.
void build_destroy_confirm(WindowBuilder& b, const GameState& gs, protocol::ItemId item, std::uint32_t count) {
  ui::heading(b, "Destroy it?");
  std::string name = "This item";
  for (const ItemView& v : gs.inventory_items) {
    if (v.id == item) {
      name = ui::item_label(v).text;
      break;
    }
  }
  ui::paragraph(b, fmt::format("{}: destroyed for good, it never comes back.", name));
  ui::footer_button(b, "Keep (Enter)", ui::UiAction{ui::action::BackToInventory{}});
  ui::footer_button(b, "Destroy", ui::UiAction{ui::action::Destroy{item, count}});
}

// Tests run from the highest limit down and the first hit wins, so their order matters. Just the
// top limit is inclusive: a ratio of exactly 1.0 is "Overloaded", but exactly 0.8 is still
// "Slowed" and exactly 0.5 gives no word. The flag turns the meter red. The tick marks in
// spawn_load_meter repeat these limits and must change with them.
LoadWord load_word(float ratio) {
  if (ratio >= 1.0f) return {"Overloaded", true};
  if (ratio > 0.8f) return {"Badly slowed", true};
  if (ratio > 0.66f) return {"Slowed", true};
  if (ratio > 0.5f) return {"Regeneration halved", false};
  return {"", false};
}

namespace {
// A capacity of zero is treated as 1 to avoid dividing by zero: 0 of 0 gives 0, and 5 of 0 gives
// 5, which reads as overloaded.
float load_ratio(std::uint32_t load, std::uint32_t capacity) {
  return static_cast<float>(load) / static_cast<float>(std::max(capacity, 1u));
}
}  // namespace

// Rounded for display, so it can reach a limit before the word does: 996 of 1000 shows 100 %,
// while load_word still sees 0.996 and says "Badly slowed". The saturating cast covers ratios too
// large for 32 bits.
std::uint32_t load_percent(std::uint32_t load, std::uint32_t capacity) {
  return saturating_cast<std::uint32_t>(round_half_away(load_ratio(load, capacity) * 100.0f));
}

// The word and colour come from the exact ratio, the printed number and bar length from the
// rounded percent. At half load or less the bar is amber with no word beside it.
void spawn_load_meter(engine::ChildSpawner& parent, const ui::InventoryFigures& figures) {
  const LoadWord word = load_word(load_ratio(figures.load, figures.capacity));
  const std::uint32_t percent = load_percent(figures.load, figures.capacity);
  const Color tone = word.heavy ? INV_RED : INV_AMBER;
  parent.spawn(flex(eui::FlexDirection::Row, 8.0f)).with_children([&](engine::ChildSpawner& row) {
    text(row,
         fmt::format("Weight {}/{}  {} %", ui::group_thousands(figures.load), ui::group_thousands(figures.capacity),
                     percent),
         12.0f, INV_LIGHT);
    if (!word.word.empty()) text(row, std::string(word.word), 12.0f, tone);
  });
  eui::Node track;
  track.width = eui::percent(100.0f);
  track.height = eui::px(8.0f);
  track.margin.top = eui::px(3.0f);
  track.margin.bottom = eui::px(3.0f);
  parent.spawn(track, eui::BackgroundColor{INV_TRACK}).with_children([&](engine::ChildSpawner& t) {
    eui::Node fill;
    // The bar stops at full width while the text keeps the real figure: at 130 % the fill is 100 %
    // wide and the label still reads 130 %.
    fill.width = eui::percent(std::min(1.0f, static_cast<float>(percent) / 100.0f) * 100.0f);
    fill.height = eui::percent(100.0f);
    t.spawn(fill, eui::BackgroundColor{tone});
    // Absolute positioning keeps the ticks out of the track's flow, so they do not push the fill
    // aside. A margin of -1 centres the 2 px tick on its mark; the last one uses -2 so that it
    // ends at the track's right edge. At 14 px tall and 3 px up, a tick overhangs the 8 px track
    // by 3 px on both sides, which is the room the track's margins leave.
    for (float mark : {50.0f, 66.0f, 80.0f, 100.0f}) {
      eui::Node tick;
      tick.position_type = eui::PositionType::Absolute;
      tick.left = eui::percent(mark);
      tick.margin.left = eui::px(mark == 100.0f ? -2.0f : -1.0f);
      tick.top = eui::px(-3.0f);
      tick.width = eui::px(2.0f);
      tick.height = eui::px(14.0f);
      t.spawn(tick, eui::BackgroundColor{INV_LIGHT.with_alpha(0.8f)});
    }
  });
}

// Draws the count as given. When the "scroll" image cannot be found the icon is left out and the
// label stands alone.
void spawn_scroll_count(engine::ChildSpawner& parent, const ui::SkinTextures& skin, const ui::UiImages& images,
                        std::uint32_t count) {
  eui::Node n = flex(eui::FlexDirection::Row, 4.0f);
  n.padding = eui::UiRect::px(6.0f, 6.0f, 2.0f, 2.0f);
  n.align_items = eui::AlignItems::Center;
  n.justify_content = eui::JustifyContent::Center;
  parent.spawn(n, ui::sliced_image_node(skin.slot, 6.0f)).with_children([&](engine::ChildSpawner& c) {
    if (std::optional<ImageRef> scroll = ui::ui_image(images, "scroll")) {
      eui::Node icon;
      icon.width = eui::px(16.0f);
      icon.height = eui::px(16.0f);
      c.spawn(icon, plain_image(*scroll));
    }
    text(c, fmt::format("Scrolls of Escape {}", count), 12.0f, INV_LIGHT);
  });
}

// The trash cell marker sits on the outer box itself, so the whole box is the cell and the icon
// and label are plain children. The slot texture is shared with the scroll counter; the red tint
// is set on this node's own image value.
void spawn_trash_slot(engine::ChildSpawner& parent, const ui::SkinTextures& skin, const ui::UiImages& images) {
  eui::Node n = flex(eui::FlexDirection::Row, 2.0f);
  n.height = eui::px(26.0f);
  n.min_width = eui::px(52.0f);
  n.padding = eui::UiRect::px(4.0f, 4.0f, 0.0f, 0.0f);
  n.align_items = eui::AlignItems::Center;
  n.justify_content = eui::JustifyContent::Center;
  eui::ImageNode image = ui::sliced_image_node(skin.slot, 6.0f);
  image.color = INV_RED;
  parent.spawn(n, image, InvCell::trash()).with_children([&](engine::ChildSpawner& c) {
    if (std::optional<ImageRef> bin = ui::ui_image(images, "slot_trash")) {
      eui::Node icon;
      icon.width = eui::px(18.0f);
      icon.height = eui::px(18.0f);
      c.spawn(icon, plain_image(*bin));
    }
    text(c, "Trash", 12.0f, INV_RED);
  });
}

}  // namespace tw::client::inventory
