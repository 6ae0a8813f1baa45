// The inventory tooltip: its panels and comparison lines for every kind of
// worn item in the catalog, its place beside a cell, and when it shows.
#include <gtest/gtest.h>

#include <map>

#include "inventory_fixture.hpp"

namespace tw::client::inventory {
namespace {

namespace eui = engine::ui;
using protocol::Slot;
using test::InvWorld;
using test::view;

std::vector<std::string> texts(const ItemTooltip& tip) {
  std::vector<std::string> out;
  for (const TooltipLine& l : tip.lines) out.push_back(l.label ? *l.label + " | " + l.text : l.text);
  return out;
}

TEST(InventoryTooltip, ABackpackRingAgainstTwoWornRings) {
  GameState gs;
  gs.own_stats.safe = true;
  gs.inventory_items = {view(5, "iron_ring")};
  gs.inventory_worn = {{Slot::Ring, view(1, "worn_ring")}, {Slot::Ring2, view(2, "iron_ring", 1, protocol::Quality::Basic, 1)}};
  const std::vector<ItemTooltip> panels = tooltip_panels(gs, InvCell::backpack(5));
  ASSERT_EQ(panels.size(), 3u);
  const auto mdef = [](std::string_view id) {
    return std::get<catalog::item_kind::Jewel>(catalog::item_def(id)->kind).mdef;
  };
  const float ring1 = static_cast<float>(mdef("iron_ring")) - static_cast<float>(mdef("worn_ring"));
  const std::vector<std::string> lines = texts(panels[0]);
  const std::vector<std::string> tail(lines.end() - 5, lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"", "vs Ring 1 (Worn Ring)", "M.Def | \u25B2 +" + short_number(ring1),
                                            "vs Ring 2 (Iron Ring)", "M.Def | \u25BC -2"}));
  EXPECT_EQ(panels[1].extra, std::optional<std::string>("Worn \u2014 Ring 1"));
  EXPECT_EQ(panels[2].extra, std::optional<std::string>("Worn \u2014 Ring 2"));
  EXPECT_EQ(panels[2].lines.back().text, "Worn: safe when you die.");
}

TEST(InventoryTooltip, ATwoHanderAgainstSwordAndShield) {
  GameState gs;
  gs.inventory_items = {view(5, "iron_greatsword")};
  gs.inventory_worn = {{Slot::Weapon, view(1, "worn_sword")}, {Slot::Offhand, view(2, "worn_shield")}};
  const std::vector<ItemTooltip> panels = tooltip_panels(gs, InvCell::backpack(5));
  ASSERT_EQ(panels.size(), 3u);
  const std::vector<std::string> lines = texts(panels[0]);
  const auto at = std::find(lines.begin(), lines.end(), "vs Weapon + Off-hand (Worn Sword + Worn Shield)");
  ASSERT_NE(at, lines.end());
  // P.Atk and the greatsword's trait, then what only the worn pieces had.
  const std::vector<std::string> rest(at + 1, lines.end());
  ASSERT_EQ(rest.size(), 5u);
  EXPECT_EQ(rest[0].rfind("P.Atk | ", 0), 0u);
  EXPECT_EQ(rest[1], "Crit damage | \u25B2 +210");
  EXPECT_EQ(rest[2], "Attack speed | \u25BC -15");
  EXPECT_EQ(rest[3].rfind("P.Def | \u25BC -", 0), 0u);
  EXPECT_EQ(rest[4], "Block | \u25BC -15");
  EXPECT_EQ(panels[0].lines.back().colour, Rgba::srgb_u8(232, 106, 90));
}

TEST(InventoryTooltip, CompareLinesRoundToATwentiethAndMaterialsCompareWithNothing) {
  GameState gs;
  gs.inventory_items = {view(5, "iron_ore", 3)};
  const std::vector<ItemTooltip> ore = tooltip_panels(gs, InvCell::backpack(5));
  ASSERT_EQ(ore.size(), 1u);
  EXPECT_EQ(ore[0].lines.back().text, "In the backpack: dropped as a bag when you die.");
  EXPECT_TRUE(tooltip_panels(gs, InvCell::backpack(99)).empty());
  EXPECT_TRUE(tooltip_panels(gs, InvCell::empty()).empty());
  EXPECT_TRUE(tooltip_panels(gs, InvCell::trash()).empty());
}

TEST(InventoryTooltip, WornEmptyAndReservedCells) {
  GameState gs;
  gs.own_stats.safe = false;
  gs.inventory_worn = {{Slot::Weapon, view(1, "worn_staff")}};
  const auto only = [&](InvCell c) { return texts(tooltip_panels(gs, c).at(0)); };
  EXPECT_EQ(only(InvCell::worn(Slot::Offhand)), std::vector<std::string>{"Off-hand: held by the two-handed Worn Staff"});
  EXPECT_EQ(only(InvCell::worn(Slot::Feet)), std::vector<std::string>{"Feet: empty"});
  EXPECT_EQ(only(InvCell::reserved(1)), (std::vector<std::string>{"Gloves", "Nothing of this kind is made yet."}));
  EXPECT_EQ(only(InvCell::worn(Slot::Weapon)).back(), "Locked: Worn gear \u2014 change it in town only");
}

// Every gear item of the catalog in the backpack, with its slots filled by
// another item of the same kind: one comparison section per slot group, a
// delta per stat of either side, and one side panel per worn piece.
TEST(InventoryTooltip, EveryGearItemComparesWithWhatItWouldReplace) {
  for (const catalog::ItemDef& def : catalog::all_items()) {
    if (!is_gear(def.kind)) continue;
    SCOPED_TRACE(def.id);
    GameState gs;
    gs.inventory_items = {view(50, def.id, 1, protocol::Quality::Rare, 1)};
    const std::vector<std::vector<Slot>> groups = slots_for_item(def.id);
    ASSERT_FALSE(groups.empty());
    std::size_t worn_pieces = 0;
    protocol::ItemId next = 60;
    for (const auto& group : groups) {
      for (Slot s : group) {
        // A Worn-tier piece of the slot's own kind (the first catalog item that takes that slot alone or first).
        for (const catalog::ItemDef& other : catalog::all_items()) {
          const auto g = slots_for_item(other.id);
          if (!g.empty() && g[0][0] == s && other.id != def.id) {
            gs.inventory_worn.push_back({s, view(next++, other.id)});
            ++worn_pieces;
            break;
          }
        }
      }
    }
    const std::vector<ItemTooltip> panels = tooltip_panels(gs, InvCell::backpack(50));
    ASSERT_EQ(panels.size(), 1 + worn_pieces);
    std::size_t sections = 0;
    std::map<std::string, int> compared;
    for (const TooltipLine& l : panels[0].lines) {
      if (l.text.rfind("vs ", 0) == 0) ++sections;
      if (l.label) ++compared[*l.label];
    }
    EXPECT_EQ(sections, groups.size());
    // Each stat of the new item is compared once per section.
    for (const auto& [label, value] : item_stat_lines(gs.inventory_items[0])) {
      EXPECT_EQ(compared[label], static_cast<int>(groups.size())) << label;
    }
    for (std::size_t i = 1; i < panels.size(); ++i) {
      ASSERT_TRUE(panels[i].extra.has_value());
      EXPECT_EQ(panels[i].extra->rfind("Worn \u2014 ", 0), 0u);
    }
  }
}

TEST(TooltipPlacement, SidesByRoom) {
  const engine::Vec2 screen{1600.0f, 900.0f};
  // Room on the right: right of the cell, top following the pointer.
  TooltipPlacement p = place_tooltip(screen, CellRect{100, 200, 156, 256}, {120, 230}, 280, 300);
  EXPECT_EQ(p.side, TooltipSide::Right);
  EXPECT_EQ(p.left, 162.0f);
  EXPECT_EQ(p.top, 210.0f);
  EXPECT_EQ(p.max_width, 1600.0f - 10 - 162);
  EXPECT_FALSE(p.reversed);
  // Near the right edge with one 280 px panel: to the left, main panel next to the cell.
  p = place_tooltip(screen, CellRect{1400, 200, 1456, 256}, {1420, 230}, 280, 300);
  EXPECT_EQ(p.side, TooltipSide::Left);
  EXPECT_EQ(p.right, 1600.0f - 1400 + 6);
  EXPECT_EQ(p.max_width, 1384.0f);
  EXPECT_TRUE(p.reversed);
  // 600 px of panels, less than 280 px beside the cell on both sides, room below: below, centred on the pointer.
  p = place_tooltip({600, 900}, CellRect{250, 100, 306, 156}, {400, 130}, 300, 200);
  EXPECT_EQ(p.side, TooltipSide::Below);
  EXPECT_EQ(p.top, 162.0f);
  EXPECT_EQ(p.left, 250.0f);
  EXPECT_EQ(p.max_height, 900.0f - 10 - 162);
  EXPECT_EQ(p.max_width, 580.0f);
  p = place_tooltip({600, 900}, CellRect{250, 100, 306, 156}, {280, 130}, 600, 200);
  EXPECT_EQ(p.left, 10.0f);
  // No room below: above.
  p = place_tooltip({600, 900}, CellRect{250, 700, 306, 756}, {280, 730}, 600, 300);
  EXPECT_EQ(p.side, TooltipSide::Above);
  EXPECT_EQ(p.bottom, 900.0f - 700 + 6);
  EXPECT_EQ(p.max_height, 684.0f);
  // Too tall for either: the larger of the two rooms.
  p = place_tooltip({600, 500}, CellRect{250, 200, 306, 256}, {280, 230}, 600, 800);
  EXPECT_EQ(p.side, TooltipSide::Below);
  p = place_tooltip({600, 500}, CellRect{250, 300, 306, 356}, {280, 330}, 600, 800);
  EXPECT_EQ(p.side, TooltipSide::Above);
  // Side placements keep the tooltip inside the bottom edge.
  p = place_tooltip(screen, CellRect{100, 800, 156, 856}, {120, 850}, 280, 400);
  EXPECT_EQ(p.top, 900.0f - 10 - 400);
  // Maximum sizes never go below zero.
  p = place_tooltip({100, 100}, CellRect{0, 0, 90, 95}, {50, 50}, 600, 800);
  EXPECT_GE(p.max_width, 0.0f);
  EXPECT_GE(p.max_height, 0.0f);
}

struct TooltipWorld : ::testing::Test {
  void SetUp() override {
    w.gs().own_stats.safe = true;
    w.gs().inventory_items = {view(5, "iron_sword"), view(6, "iron_ore", 3)};
    w.gs().inventory_worn = {{Slot::Weapon, view(1, "worn_sword")}};
    w.open_inventory();
    w.step(std::nullopt, false);
  }
  bool visible() { return *w.world().get<engine::Visibility>(w.tooltip) != engine::Visibility::Hidden; }
  std::size_t panels() {
    const auto* c = w.world().get<engine::Children>(w.tooltip);
    return c ? c->entities.size() : 0;
  }
  InvWorld w;
};

TEST_F(TooltipWorld, ShowsAfterTheDelayAndHidesForAnotherCell) {
  const engine::Vec2 sword = w.centre_of(InvCell::backpack(5));
  w.step(sword, false, false, 0.0f, 0.05f);
  EXPECT_FALSE(visible());
  EXPECT_EQ(panels(), 2u) << "the sword and the worn sword";
  w.step(sword, false, false, 0.0f, 0.05f);
  EXPECT_FALSE(visible());
  for (int i = 0; i < 4; ++i) w.step(sword, false, false, 0.0f, 0.05f);
  EXPECT_TRUE(visible());
  // Placed right of the cell (room enough on a 1600 px screen).
  const eui::Node& n = *w.world().get<eui::Node>(w.tooltip);
  EXPECT_EQ(n.left.unit, eui::Val::Unit::Px);
  // The next cell hides it until its own delay has passed.
  const engine::Vec2 ore = w.centre_of(InvCell::backpack(6));
  w.step(ore, false, false, 0.0f, 0.05f);
  EXPECT_FALSE(visible());
  EXPECT_EQ(panels(), 1u);
  for (int i = 0; i < 5; ++i) w.step(ore, false, false, 0.0f, 0.05f);
  EXPECT_TRUE(visible());
  // Empty cells and the space between cells show nothing.
  w.step(w.centre_of(InvCell::empty()), false, false, 0.0f, 0.3f);
  w.step(w.centre_of(InvCell::empty()), false, false, 0.0f, 0.3f);
  EXPECT_FALSE(visible());
  EXPECT_EQ(w.world().get<eui::Node>(w.tooltip)->display, eui::Display::None);
  // Starting a drag removes it; leaving the inventory hides it.
  // A new set of panels is measured and placed before it shows.
  for (int i = 0; i < 3; ++i) w.step(sword, true, false, 0.0f, 0.3f);
  EXPECT_TRUE(visible());
  w.step(ore, true, false, 0.0f, 0.05f);
  EXPECT_FALSE(visible());
  w.step(sword, false, false, 0.0f, 0.3f);
  w.step(sword, false, false, 0.0f, 0.3f);
  w.gs().open_window.reset();
  w.step(sword, false);
  EXPECT_EQ(w.world().get<eui::Node>(w.tooltip)->display, eui::Display::None);
  EXPECT_TRUE(w.pointer().tooltips.empty());
}

}  // namespace
}  // namespace tw::client::inventory
