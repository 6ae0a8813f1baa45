// The inventory window body and its footer widgets, built into a headless
// world and read back node by node.
#include <gtest/gtest.h>

#include <algorithm>

#include "inventory_fixture.hpp"

namespace tw::client::inventory {
namespace {

namespace eui = engine::ui;
using protocol::Quality;
using protocol::Slot;
using test::InvWorld;
using test::texts_under;
using test::view;

// Counts over the whole world rather than below one window body, so the totals hold only when each
// case starts from a fresh InvWorld with a single inventory open.
std::size_t count_cells(engine::World& w, InvCellKind kind) {
  std::size_t n = 0;
  for (engine::Entity e : w.storage<InvCell>()->entities()) n += w.get<InvCell>(e)->kind == kind ? 1u : 0u;
  return n;
}

// Matches a whole text, not a part of it: "Level 7" is found only if some text node reads exactly
// that.
bool has_text(const std::vector<std::string>& texts, std::string_view t) {
  return std::find(texts.begin(), texts.end(), t) != texts.end();
}

// Karma decides the notice and town safety decides the lock line, independently of each other.
// Purple keeps the "safe when you die" notice. The first row's Red is never applied, because
// put_own_hero runs only when own is true, so it shows that an unknown hero gets the safe notice
// too.
TEST(InventoryWindow, NoticesCellsAndBackpackCaption) {
  const struct {
    const char* name;
    bool own;
    protocol::Karma karma;
    bool safe;
    std::size_t items;
    std::string notice;
    std::string caption;
  } cases[] = {
      {"no own hero", false, protocol::Karma::Red, true, 0, "Worn gear \u2014 safe when you die",
       "Backpack \u2014 dropped as a bag when you die  (0/40)"},
      {"purple in the field", true, protocol::Karma::Purple, false, 3, "Worn gear \u2014 safe when you die",
       "Backpack \u2014 dropped as a bag when you die  (3/40)"},
      {"red, overfull", true, protocol::Karma::Red, true, 45, "You are red: worn gear can drop.",
       "Backpack \u2014 dropped as a bag when you die  (45/40)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    InvWorld w;
    if (c.own) test::put_own_hero(w.gs(), protocol::Class::Knight, c.karma);
    w.gs().own_stats.safe = c.safe;
    w.gs().own_stats.p_atk = 12;
    w.gs().own_stats.level = 7;
    // Ids start at 100 and differ, so every stack gets its own item cell even though all are the
    // same ore.
    for (protocol::ItemId i = 0; i < c.items; ++i) w.gs().inventory_items.push_back(view(100 + i, "iron_ore"));
    const test::BuiltBody built = w.open_inventory();
    const std::vector<std::string> texts = texts_under(w.world(), built.body);
    EXPECT_EQ(*built.spec.title, "Inventory");
    ASSERT_TRUE(built.spec.figures.has_value());
    EXPECT_TRUE(has_text(texts, c.notice));
    // Comparing two bools checks both directions: the lock line must be there outside town and
    // must be absent in town.
    EXPECT_EQ(has_text(texts, "Locked: Worn gear \u2014 change it in town only"), !c.safe);
    EXPECT_TRUE(has_text(texts, c.caption));
    EXPECT_TRUE(has_text(texts, "P.Atk 12"));
    EXPECT_TRUE(has_text(texts, "Level 7"));
    EXPECT_EQ(count_cells(w.world(), InvCellKind::Worn), 9u);
    EXPECT_EQ(count_cells(w.world(), InvCellKind::Reserved), 3u);
    EXPECT_EQ(count_cells(w.world(), InvCellKind::Item), c.items);
    // The 40 places are a minimum, not a cap: 3 items leave 37 empty cells, while 45 items give 45
    // item cells and no empty ones. The choice is needed because 40 - 45 would wrap round in an
    // unsigned type.
    EXPECT_EQ(count_cells(w.world(), InvCellKind::Empty), c.items >= 40 ? 0u : 40 - c.items);
  }
}

// Asks worn_cell_spec directly for most cells, then opens the window once to see that the ghost
// reaches the spawned nodes.
TEST(InventoryWindow, WornCellsLockOutsideTownAndShowTheTwoHandedGhost) {
  InvWorld w;
  GameState& gs = w.gs();
  gs.own_stats.safe = false;
  gs.inventory_worn = {{Slot::Weapon, view(1, "worn_staff")}, {Slot::Head, view(2, "worn_heavy_head")}};
  for (const auto& row : WORN_GRID) {
    for (const InvCell& cell : row) {
      const CellSpec spec = worn_cell_spec(cell, gs, w.images());
      // Only real slots take the lock. The reserved cells in the same grid hold no gear to change,
      // so they must stay unlocked even outside town.
      EXPECT_EQ(spec.locked, cell.kind == InvCellKind::Worn) << slot_caption(cell);
    }
  }
  // A two-handed weapon fills the empty off-hand cell with its own icon as a ghost. The cell is
  // then neither an item nor a placeholder, and its label says why it is taken.
  const CellSpec off = worn_cell_spec(InvCell::worn(Slot::Offhand), gs, w.images());
  EXPECT_EQ(off.label, std::optional<std::string>("2 hands"));
  EXPECT_TRUE(off.ghost);
  EXPECT_FALSE(off.placeholder);
  EXPECT_EQ(off.icon, item_cell_spec(view(1, "worn_staff"), w.images()).icon);
  const CellSpec legs = worn_cell_spec(InvCell::worn(Slot::Legs), gs, w.images());
  EXPECT_EQ(legs.label, std::optional<std::string>("Legs"));
  EXPECT_TRUE(legs.placeholder);
  EXPECT_EQ(legs.icon, ui::ui_image(w.images(), "slot_legs"));
  // The cell label for this slot is "Boots", while the tooltip tests expect "Feet: empty" for the
  // same slot, so the two wordings are kept apart.
  EXPECT_EQ(worn_cell_spec(InvCell::worn(Slot::Feet), gs, w.images()).label, std::optional<std::string>("Boots"));
  const CellSpec earring = worn_cell_spec(InvCell::reserved(0), gs, w.images());
  EXPECT_TRUE(earring.placeholder);
  EXPECT_EQ(earring.tint, INV_WHITE.with_alpha(0.45f));

  // With a shield worn the shield shows, not the ghost.
  gs.inventory_worn.push_back({Slot::Offhand, view(3, "worn_shield")});
  // A worn item replaces both the ghost and the slot label, and brings a pip colour with it.
  const CellSpec shield = worn_cell_spec(InvCell::worn(Slot::Offhand), gs, w.images());
  EXPECT_FALSE(shield.ghost);
  EXPECT_FALSE(shield.label.has_value());
  EXPECT_TRUE(shield.pip_colour.has_value());

  // The ghost is drawn at 0.35 with its Ghost marker.
  gs.inventory_worn.pop_back();
  // Opened only after the shield is taken off again, since a worn shield would leave no ghost to
  // find.
  w.open_inventory();
  const engine::Entity cell = *w.cell(InvCell::worn(Slot::Offhand));
  bool ghost_seen = false;
  for (engine::Entity child : w.world().get<engine::Children>(cell)->entities) {
    if (const Ghost* g = w.world().get<Ghost>(child)) {
      ghost_seen = true;
      // The alpha is held twice, in the marker and in the image colour, and both have to agree
      // when the cell is first built.
      EXPECT_FLOAT_EQ(g->alpha, 0.35f);
      EXPECT_FLOAT_EQ(w.world().get<eui::ImageNode>(child)->color.a, 0.35f);
    }
  }
  // Without this flag the loop would pass when the cell has no ghost child at all.
  EXPECT_TRUE(ghost_seen);
}

// The children of one spawned cell for an item.
std::vector<engine::Entity> cell_children(InvWorld& w, const ItemView& item) {
  // Replaces the whole backpack with this one item before opening. The child list is returned by
  // value, so it stays usable whatever happens to the component later.
  w.gs().inventory_items = {item};
  w.open_inventory();
  return w.world().get<engine::Children>(*w.cell(InvCell::backpack(item.id)))->entities;
}

// The last two arguments of view are the enchant level and the durability in tenths of a percent.
// A full item has no bar, 500 gives a width of 23, and 0 still has a bar, with width 0. Ore never
// has one, even at durability 0, and a count shows only above one.
TEST(InventoryWindow, CountsEnchantsAndDurabilityBars) {
  const struct {
    ItemView item;
    std::vector<std::string> texts;
    std::optional<float> bar;
  } cases[] = {
      {view(1, "worn_sword", 1, Quality::Rare, 0, 1000), {}, std::nullopt},
      {view(1, "worn_sword", 1, Quality::Rare, 2, 500), {"+2"}, 23.0f},
      {view(1, "worn_sword", 1, Quality::Rare, 0, 0), {}, 0.0f},
      {view(1, "iron_ore", 1), {}, std::nullopt},
      {view(1, "iron_ore", 12, Quality::Basic, 0, 0), {"12"}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item.def + " " + std::to_string(c.item.count));
    InvWorld w;
    const std::vector<engine::Entity> children = cell_children(w, c.item);
    std::vector<std::string> texts;
    std::optional<float> bar;
    for (engine::Entity e : children) {
      if (const auto* t = w.world().get<eui::Text>(e)) texts.push_back(t->joined());
      const auto* bg = w.world().get<eui::BackgroundColor>(e);
      const auto* n = w.world().get<eui::Node>(e);
      // The bar carries no marker, so it is recognised by its amber background and 3 px height.
      // Changing either in the cell code makes this read as "no bar".
      if (bg && bg->color == INV_AMBER && n->height == eui::px(3.0f)) bar = n->width.value;
    }
    EXPECT_EQ(texts, c.texts);
    EXPECT_EQ(bar, c.bar);
  }
}

// The word follows the exact load, not the printed percent: 660 and 661 of 1,000 both read 66 %,
// yet only the second is "Slowed" and red. Exactly half still has no word. The text may pass 100 %
// but the fill stops there. With capacity 0 the percent is worked out as if it were 1, so a load
// of 3 gives 300 % while the text keeps the 0.
TEST(LoadMeter, WordsPercentAndFill) {
  const struct {
    std::uint32_t load, capacity;
    std::string line;
    std::string word;
    bool heavy;
    float fill;
  } cases[] = {
      {660, 1000, "Weight 660/1,000  66 %", "Regeneration halved", false, 66.0f},
      {661, 1000, "Weight 661/1,000  66 %", "Slowed", true, 66.0f},
      {500, 1000, "Weight 500/1,000  50 %", "", false, 50.0f},
      {1000, 1000, "Weight 1,000/1,000  100 %", "Overloaded", true, 100.0f},
      {1500, 1000, "Weight 1,500/1,000  150 %", "Overloaded", true, 100.0f},
      {3, 0, "Weight 3/0  300 %", "Overloaded", true, 100.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    InvWorld w;
    const test::BuiltBody built = w.build([&](ui::WindowBuilder& b) {
      spawn_load_meter(b.body, ui::InventoryFigures{0, c.load, c.capacity});
    });
    const auto& kids = w.world().get<engine::Children>(built.body)->entities;
    // The caption row comes first and the bar second; the lookups below rely on that order.
    ASSERT_EQ(kids.size(), 2u);
    const std::vector<std::string> texts = texts_under(w.world(), kids[0]);
    ASSERT_GE(texts.size(), 1u);
    EXPECT_EQ(texts[0], c.line);
    EXPECT_EQ(texts.size() == 2 ? texts[1] : "", c.word);
    if (texts.size() == 2) {
      const engine::Entity word = w.world().get<engine::Children>(kids[0])->entities[1];
      EXPECT_EQ(w.world().get<eui::Text>(word)->spans[0].color, c.heavy ? INV_RED : INV_AMBER);
    }
    // The fill has to stay the first child of the bar, ahead of the ticks. Its width is the whole
    // percent, so 661 of 1,000 gives 66 and not 66.1, which the tolerance would refuse.
    const engine::Entity fill = w.world().get<engine::Children>(kids[1])->entities[0];
    EXPECT_NEAR(w.world().get<eui::Node>(fill)->width.value, c.fill, 1e-3f);
    EXPECT_EQ(w.world().get<eui::BackgroundColor>(fill)->color, c.heavy ? INV_RED : INV_AMBER);
    EXPECT_EQ(w.world().get<engine::Children>(kids[1])->entities.size(), 5u) << "fill and four ticks";
  }
}

TEST(InventoryFooter, ScrollCountAndTrashSlot) {
  InvWorld w;
  const test::BuiltBody built = w.build([&](ui::WindowBuilder& b) {
    spawn_scroll_count(b.body, b.skin, b.images, 3);
    spawn_trash_slot(b.body, b.skin, b.images);
  });
  const std::vector<std::string> texts = texts_under(w.world(), built.body);
  EXPECT_EQ(texts, (std::vector<std::string>{"Scrolls of Escape 3", "Trash"}));
  // The trash slot is an InvCell like those of the backpack, told apart only by its kind.
  EXPECT_EQ(count_cells(w.world(), InvCellKind::Trash), 1u);
}

// Id 5 is in the backpack and id 6 is not, as when the stack has gone while the dialog is open.
// The text then falls back to "This item", but the action still carries the id and count it was
// given.
TEST(DestroyConfirm, NamesTheItemOrThisItemAndCarriesIdAndCount) {
  InvWorld w;
  w.gs().inventory_items = {view(5, "iron_ore", 7)};
  for (protocol::ItemId id : {protocol::ItemId{5}, protocol::ItemId{6}}) {
    const test::BuiltBody built = w.build([&](ui::WindowBuilder& b) { build_destroy_confirm(b, w.gs(), id, 7); });
    EXPECT_EQ(*built.spec.title, "Destroy it?");
    EXPECT_EQ(texts_under(w.world(), built.body),
              std::vector<std::string>{id == 5 ? "Iron Ore \u00D77: destroyed for good, it never comes back."
                                               : "This item: destroyed for good, it never comes back."});
    ASSERT_EQ(built.spec.footer.size(), 2u);
    // Keep stands first and is the one labelled with Enter; it only leads back to the inventory.
    EXPECT_EQ(built.spec.footer[0].label, "Keep (Enter)");
    EXPECT_EQ(built.spec.footer[0].action, ui::UiAction{ui::action::BackToInventory{}});
    EXPECT_EQ(built.spec.footer[1].label, "Destroy");
    EXPECT_EQ(built.spec.footer[1].action, (ui::UiAction{ui::action::Destroy{id, 7}}));
  }
}

// cell_frame_image takes the tint by reference and may change it, which is why t is set back to
// rest between calls. Rest draws with the caller's tint, and Hover draws in full white whatever it
// was given.
TEST(CellFrames, StatesPickTheirImageAndTint) {
  const SkinTextures skin = test::fake_skin();
  const UiImages with = test::inventory_registry();
  const UiImages without;
  const Color rest = INV_WHITE.with_alpha(0.45f);
  Color t = rest;
  EXPECT_EQ(cell_frame_image(skin, with, CellState::Rest, t).color, rest);
  EXPECT_EQ(cell_frame_image(skin, with, CellState::Rest, t).image, *ui::ui_image(with, "slot_56"));
  EXPECT_EQ(cell_frame_image(skin, with, CellState::Hover, t).color, INV_WHITE);
  t = rest;
  EXPECT_EQ(cell_frame_image(skin, with, CellState::DropNo, t).image, *ui::ui_image(with, "slot_56_drop_no"));
  // A refused drop also resets the caller's tint to white, because the registry's own picture
  // already shows the refusal.
  EXPECT_EQ(t, INV_WHITE);
  t = rest;
  // With an empty registry the frame falls back to the skin's slot picture. That has no refused
  // variant, so the grey tint has to show the state, and the slice border is 6 instead of the 14
  // used with the registry's frame.
  const eui::ImageNode refused = cell_frame_image(skin, without, CellState::DropNo, t);
  EXPECT_EQ(refused.image, skin.slot);
  EXPECT_EQ(refused.color, Color::srgb(0.55f, 0.55f, 0.55f));
  EXPECT_EQ(refused.slicer.left, 6.0f);
  EXPECT_EQ(cell_frame_image(skin, with, CellState::Selected, t).slicer.left, 14.0f);
}

}  // namespace
}  // namespace tw::client::inventory
