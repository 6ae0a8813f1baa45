// The inventory's item tooltip: its panels (the item, its comparison with
// the worn gear it would replace, the worn pieces beside it), how a panel is
// drawn, and where the tooltip goes beside the hovered cell.
#include <algorithm>

#include <fmt/format.h>

#include "tw/catalog/item.hpp"
#include "tw/client/inventory/inventory_interaction.hpp"
#include "tw/engine/ui/text.hpp"

namespace tw::client::inventory {

namespace eui = engine::ui;
using protocol::Slot;

namespace {

constexpr Color TIP_LIGHT = Color::srgb_u8(232, 226, 214);
constexpr Color TIP_MUTED = Color::srgb_u8(176, 168, 152);
constexpr Color TIP_GOLD = Color::srgb_u8(232, 200, 138);
constexpr Color TIP_AMBER = Color::srgb_u8(217, 169, 78);
constexpr Color TIP_RED = Color::srgb_u8(232, 106, 90);
constexpr Color TIP_GREEN = Color::srgb_u8(155, 196, 110);
constexpr Color FOOTER_RULE = Color::srgba(0.91f, 0.784f, 0.541f, 0.35f);
// Caps a single panel's width, and is also the least side room place_tooltip accepts when the
// whole row does not fit.
constexpr float PANEL_MAX_WIDTH = 280.0f;


// Leaves the label unset, which makes spawn_tooltip_panel draw one text instead of a label and
// value row.
TooltipLine plain(std::string text, Color colour) { return TooltipLine{std::move(text), colour, std::nullopt}; }

// Falls back to the raw definition id when the catalog does not know the item.
std::string catalog_name(const ItemView& item) {
  const catalog::ItemDef* def = catalog::item_def(item.def);
  return def ? def->name : item.def;
}

std::string slot_names(const std::vector<Slot>& group) {
  std::string out;
  for (Slot s : group) {
    if (!out.empty()) out += " + ";
    out += catalog::display_name(s);
  }
  return out;
}

// Adds (label, value) to an ordered sum by label.
void add_stat(std::vector<std::pair<std::string, float>>& sums, const std::string& label, float value) {
  // A list instead of a map keeps labels in the order they first appear, which is the order they
  // are drawn in.
  for (auto& [l, v] : sums) {
    if (l == label) {
      v += value;
      return;
    }
  }
  sums.emplace_back(label, value);
}

// Differences within 0.05 either way count as equal, so 0.04 reads "= 0". The sign is written
// here, so a loss is negated before it is formatted.
TooltipLine compare_line(const std::string& label, float delta) {
  if (delta > 0.05f) return TooltipLine{"\u25B2 +" + short_number(delta), TIP_GREEN, label};
  if (delta < -0.05f) return TooltipLine{"\u25BC -" + short_number(-delta), TIP_RED, label};
  return TooltipLine{"= 0", TIP_MUTED, label};
}

// Writes one heading and set of differences per slot group. A ring is compared with each ring slot
// separately, a two-handed weapon with weapon and off-hand added together. No groups means no
// lines.
std::vector<TooltipLine> comparison(const GameState& gs, const ItemView& item,
                                    const std::vector<std::vector<Slot>>& groups) {
  std::vector<TooltipLine> lines;
  const std::vector<std::pair<std::string, float>> mine = item_stat_lines(item);
  for (const std::vector<Slot>& group : groups) {
    const std::vector<ItemView> worn = worn_items_in_slots(gs.inventory_worn, group);
    if (worn.empty()) {
      lines.push_back(plain(fmt::format("vs {} (empty)", slot_names(group)), TIP_GOLD));
    } else {
      std::string names;
      for (const ItemView& w : worn) {
        if (!names.empty()) names += " + ";
        names += catalog_name(w);
      }
      lines.push_back(plain(fmt::format("vs {} ({})", slot_names(group), names), TIP_GOLD));
    }
    // Totals over all worn pieces of the group: with 5 and 4 worn, an item offering 12 shows a
    // gain of 3.
    std::vector<std::pair<std::string, float>> sums;
    for (const ItemView& w : worn) {
      for (const auto& [label, value] : item_stat_lines(w)) add_stat(sums, label, value);
    }
    auto sum_of = [&sums](const std::string& label) {
      for (const auto& [l, v] : sums) {
        if (l == label) return v;
      }
      // A stat the worn gear lacks counts as zero, so the item's full value shows as a gain.
      return 0.0f;
    };
    for (const auto& [label, value] : mine) lines.push_back(compare_line(label, value - sum_of(label)));
    for (const auto& [label, value] : sums) {
      // Stats found only on the worn gear would be lost by the swap, so they follow as negative
      // lines.
      const bool lacking = std::none_of(mine.begin(), mine.end(), [&](const auto& m) { return m.first == label; });
      if (lacking) lines.push_back(compare_line(label, -value));
    }
  }
  return lines;
}

ItemTooltip single_line(std::string text, Color colour) {
  ItemTooltip tip;
  tip.lines.push_back(plain(std::move(text), colour));
  return tip;
}

}  // namespace

// An empty result means no tooltip. For a backpack item the main panel must come first, with the
// worn pieces after it, because the system reverses the row when it sits left of the cell.
std::vector<ItemTooltip> tooltip_panels(const GameState& gs, const InvCell& cell) {
  std::vector<ItemTooltip> panels;
  switch (cell.kind) {
    case InvCellKind::Item: {
      const auto it = std::find_if(gs.inventory_items.begin(), gs.inventory_items.end(),
                                   [&](const ItemView& v) { return v.id == cell.item; });
      // The cell may name an item that has already left the backpack.
      if (it == gs.inventory_items.end()) return panels;
      const std::vector<std::vector<Slot>> groups = slots_for_item(it->def);
      ItemTooltip main = build_item_tooltip(*it, gs, PLACE_BACKPACK);
      const std::vector<TooltipLine> compare = comparison(gs, *it, groups);
      // Items that cannot be worn have no comparison, and so no blank separator line either.
      if (!compare.empty()) {
        main.lines.push_back(plain("", TIP_MUTED));
        main.lines.insert(main.lines.end(), compare.begin(), compare.end());
      }
      panels.push_back(std::move(main));
      for (const std::vector<Slot>& group : groups) {
        for (Slot slot : group) {
          // Empty slots get no side panel; the comparison already names them as empty.
          if (const ItemView* worn = worn_item(gs, slot)) {
            ItemTooltip side = build_item_tooltip(*worn, gs, catalog::index(slot));
            side.extra = fmt::format("Worn \u2014 {}", catalog::display_name(slot));
            panels.push_back(std::move(side));
          }
        }
      }
      return panels;
    }
    case InvCellKind::Worn: {
      const Slot slot = cell.worn_slot();
      if (const ItemView* worn = worn_item(gs, slot)) {
        ItemTooltip tip = build_item_tooltip(*worn, gs, catalog::index(slot));
        // Warns of the same condition under which act_on_cell and drop_outcome refuse to take the
        // piece off.
        if (!gs.own_stats.safe) tip.lines.push_back(plain(fmt::format("Locked: {}", REFUSE_TOWN_ONLY), TIP_AMBER));
        panels.push_back(std::move(tip));
      } else if (const ItemView* weapon = slot == Slot::Offhand ? worn_two_hander(gs) : nullptr) {
        // The off-hand holds no item of its own here, so the text names the weapon that occupies
        // it instead of calling it empty.
        panels.push_back(single_line(fmt::format("Off-hand: held by the two-handed {}", catalog_name(*weapon)), TIP_MUTED));
      } else {
        panels.push_back(single_line(fmt::format("{}: empty", catalog::display_name(slot)), TIP_MUTED));
      }
      return panels;
    }
    case InvCellKind::Reserved: {
      ItemTooltip tip;
      tip.lines.push_back(plain(cell.slot == 0 ? "Earring" : "Gloves", TIP_LIGHT));
      tip.lines.push_back(plain("Nothing of this kind is made yet.", TIP_MUTED));
      panels.push_back(std::move(tip));
      return panels;
    }
    case InvCellKind::Empty:
    case InvCellKind::Trash: return panels;
  }
  return panels;
}

// Works in logical pixels, keeping 10 from the window edge and 6 from the cell. Tries right, then
// left, then the roomier side if one full panel fits there, then below, above, and last the taller
// of those two.
TooltipPlacement place_tooltip(engine::Vec2 room, CellRect cell, engine::Vec2 pointer, float width, float height) {
  // In a window 1280 wide with the cell's right edge at 600, this leaves 1280 - 10 - 606 = 664.
  const float right_room = room.x - 10.0f - (cell.right + 6.0f);
  // The 16 is the 6 gap plus the 10 margin.
  const float left_room = cell.left - 16.0f;
  const float below_room = room.y - 10.0f - (cell.bottom + 6.0f);
  const float above_room = cell.top - 16.0f;
  TooltipSide side;
  if (width <= right_room) {
    side = TooltipSide::Right;
  } else if (left_room >= width) {
    side = TooltipSide::Left;
  } else if (std::max(right_room, left_room) >= PANEL_MAX_WIDTH) {
    // The row is too wide for either side, but the tooltip node wraps, so panels can stack in a
    // single column.
    side = right_room >= left_room ? TooltipSide::Right : TooltipSide::Left;
  } else if (height <= below_room) {
    side = TooltipSide::Below;
  } else if (above_room >= height) {
    side = TooltipSide::Above;
  } else {
    side = below_room >= above_room ? TooltipSide::Below : TooltipSide::Above;
  }
  // Starts 20 above the pointer, kept within the margins. With the pointer at 700, a room of 720
  // and a height of 300, the top is min(680, 410) = 410. A tooltip too tall for the window starts
  // at 10.
  const float side_top = std::min(std::max(10.0f, pointer.y - 20.0f), std::max(10.0f, room.y - 10.0f - height));
  const float centred_left =
      std::min(std::max(10.0f, pointer.x - width / 2.0f), std::max(10.0f, room.x - 10.0f - width));
  TooltipPlacement p;
  p.side = side;
  switch (side) {
    case TooltipSide::Right:
      p.left = cell.right + 6.0f;
      p.top = side_top;
      p.max_width = right_room;
      p.max_height = room.y - 20.0f;
      break;
    case TooltipSide::Left:
      p.top = side_top;
      // Measured from the window's right edge. In a window 1280 wide with the cell's left at 540,
      // this is 746, putting the tooltip's right edge at 534, 6 short of the cell.
      p.right = room.x - cell.left + 6.0f;
      p.max_width = left_room;
      p.max_height = room.y - 20.0f;
      // Tells the system to reverse the panels so the main one stays beside the cell.
      p.reversed = true;
      break;
    case TooltipSide::Below:
      p.left = centred_left;
      p.top = cell.bottom + 6.0f;
      p.max_width = room.x - 20.0f;
      p.max_height = below_room;
      break;
    case TooltipSide::Above:
      p.left = centred_left;
      // Anchored by its bottom edge, so a height change moves the top and the gap to the cell
      // holds.
      p.bottom = room.y - cell.top + 6.0f;
      p.max_width = room.x - 20.0f;
      p.max_height = above_room;
      break;
  }
  // A cell close to the window edge can leave negative room: a left edge at 5 gives 5 - 16 = -11,
  // which becomes 0.
  p.max_width = std::max(p.max_width, 0.0f);
  p.max_height = std::max(p.max_height, 0.0f);
  return p;
}

// Spawns the empty container that inventory_system fills, places and shows. That system does
// nothing unless exactly one InvTooltip exists, so this must be called once.
engine::Entity spawn_inv_tooltip(engine::Commands& commands) {
  eui::Node n;
  n.position_type = eui::PositionType::Absolute;
  n.display = eui::Display::None;
  n.flex_direction = eui::FlexDirection::Row;
  n.flex_wrap = eui::FlexWrap::Wrap;
  n.row_gap = eui::px(TOOLTIP_PANEL_GAP);
  n.column_gap = eui::px(TOOLTIP_PANEL_GAP);
  n.align_items = eui::AlignItems::Start;
  // Takes effect when the content exceeds the max_height set from the placement; the system then
  // drives ScrollPosition from the wheel.
  n.overflow = eui::Overflow::scroll_y();
  return commands.spawn(n, eui::GlobalZIndex{3}, engine::Visibility::Hidden, eui::ScrollPosition{}, InvTooltip{})
      .id();
}

// Draws top to bottom: the extra line, the header with icon and title, the stat lines, the footer.
// large_type enlarges only title and footer; the rest stays at 12.
void spawn_tooltip_panel(engine::ChildSpawner& parent, const ui::SkinTextures& skin, const ui::UiImages& images,
                         const ItemTooltip& tip, bool large_type) {
  eui::Node panel;
  panel.flex_direction = eui::FlexDirection::Column;
  panel.row_gap = eui::px(2.0f);
  panel.padding = eui::UiRect::all(eui::px(10.0f));
  panel.max_width = eui::px(PANEL_MAX_WIDTH);
  // Keeps a panel from being squeezed below its own width when the row is tight.
  panel.flex_shrink = 0.0f;
  const eui::TextShadow shadow{ui::TEXT_SHADOW, engine::Vec2{1.0f, 1.0f}};
  parent.spawn(panel, ui::sliced_image_node(skin.panel_bg, 16.0f)).with_children([&](engine::ChildSpawner& c) {
    if (tip.extra) c.spawn(eui::Node{}, eui::Text::plain(*tip.extra, 12.0f, TIP_GOLD, {ui::BODY_FACE}));
    if (tip.header) {
      eui::Node row;
      row.flex_direction = eui::FlexDirection::Row;
      row.align_items = eui::AlignItems::Center;
      row.column_gap = eui::px(6.0f);
      row.padding = eui::UiRect::px(4.0f, 4.0f, 2.0f, 2.0f);
      row.margin.bottom = eui::px(2.0f);
      row.border.bottom = eui::px(1.0f);
      // All four sides get the colour, but only the bottom border has a width, so it shows as a
      // line under the header.
      const Color rule = tip.header->colour.with_alpha(0.18f);
      c.spawn(row, eui::BorderColor{rule, rule, rule, rule}).with_children([&](engine::ChildSpawner& h) {
        std::optional<ImageRef> icon;
        if (std::optional<ui::ItemIcon> item = ui::item_icon(images, tip.header->def)) icon = item->image;
        // Stands in for items without an icon; if this image is missing too, the title is drawn
        // alone.
        if (!icon) icon = ui::ui_image(images, "component_cog");
        if (icon) {
          eui::Node box;
          box.width = eui::px(24.0f);
          box.height = eui::px(24.0f);
          box.flex_shrink = 0.0f;
          h.spawn(box, plain_image(*icon));
        }
        eui::Text title = eui::Text::plain(tip.header->title, large_type ? 16.0f : 13.0f, tip.header->colour,
                                           {ui::STRONG_FACE});
        // Fixed, so the row does not grow with the larger title size.
        title.line_height = 20.0f;
        h.spawn(eui::Node{}, std::move(title), shadow);
      });
    }
    for (const TooltipLine& line : tip.lines) {
      if (!line.label) {
        c.spawn(eui::Node{}, eui::Text::plain(line.text, 12.0f, line.colour, {ui::BODY_FACE}));
        continue;
      }
      eui::Node row;
      row.flex_direction = eui::FlexDirection::Row;
      row.column_gap = eui::px(8.0f);
      c.spawn(row).with_children([&](engine::ChildSpawner& r) {
        eui::Node label;
        // The label takes up the spare width, pushing the value to the right end of the row.
        label.flex_grow = 1.0f;
        r.spawn(label, eui::Text::plain(*line.label, 12.0f, TIP_LIGHT, {ui::BODY_FACE}));
        eui::Node value;
        // A common minimum width lets short values start at the same place from row to row.
        value.min_width = eui::px(64.0f);
        r.spawn(value, eui::Text::plain(line.text, 12.0f, line.colour, {ui::BODY_FACE}));
      });
    }
    if (tip.footer) {
      eui::Node box;
      box.margin.top = eui::px(2.0f);
      box.padding = eui::UiRect::px(4.0f, 4.0f, 2.0f, 2.0f);
      box.border.top = eui::px(1.0f);
      c.spawn(box, eui::BorderColor{FOOTER_RULE, FOOTER_RULE, FOOTER_RULE, FOOTER_RULE})
          .with_children([&](engine::ChildSpawner& f) {
            eui::Text text = eui::Text::plain(*tip.footer, large_type ? 14.0f : 11.0f, TIP_MUTED, {ui::BODY_FACE});
            text.line_height = 16.0f;
            f.spawn(eui::Node{}, std::move(text));
          });
    }
  });
}

}  // namespace tw::client::inventory
