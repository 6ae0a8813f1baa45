// Clicks and drags between inventory cells through the real system, with
// pointer events in a headless world; the decision tables on their own.
#include <gtest/gtest.h>

#include "inventory_fixture.hpp"
#include "tw/protocol/text_form.hpp"

namespace tw::client::inventory {
namespace {

namespace eui = engine::ui;
namespace c2s = protocol::c2s;
using protocol::Slot;
using test::InvWorld;
using test::view;

// Checks the inventory at two levels: decision functions called on a bare `GameState` through
// tables, and the running system driven frame by frame with pointer input. `stock` gives both the
// same items. In the frame tests a body has to be built and stepped once before cell centres can
// be read, then `step` moves the pointer and the clock, and the results are read from sent
// messages, chat lines or cell looks. `sent` empties its channel, so each check sees only what
// came since the last one, while `system_lines` returns the whole chat so far.
constexpr protocol::ItemId SWORD = 10, POTION = 11, CRYSTAL = 12, ORE = 13, SCROLL = 14, GREATSWORD = 15;

// Backpack ids start at 10 to stay apart from the worn ids 1 and 2. The weapon, legs and off-hand
// slots stay empty, which the cases rely on. `safe` decides whether gear may be changed.
void stock(GameState& gs, bool safe) {
  gs.own_stats.safe = safe;
  gs.inventory_items = {view(SWORD, "iron_sword"),   view(POTION, "healing_potion", 4), view(CRYSTAL, "crystal_iron"),
                        view(ORE, "iron_ore", 20),   view(SCROLL, "enchant_weapon_iron"),
                        view(GREATSWORD, "worn_greatsword")};
  gs.inventory_worn = {{Slot::Head, view(1, "worn_heavy_head")}, {Slot::Ring, view(2, "worn_ring")}};
}

// Turns each outcome into a string so one table can mix messages, refusals and the destroy window.
// Destroying 20 ore reads "destroy 13 20"; an outcome of no listed kind reads "nothing".
std::string outcome_text(const DropOutcome& o) {
  if (const auto* s = std::get_if<drop::Send>(&o)) return protocol::text_form(s->message);
  if (const auto* d = std::get_if<drop::OpenDestroy>(&o)) return "destroy " + std::to_string(d->item) + " " + std::to_string(d->count);
  if (const auto* r = std::get_if<drop::Refuse>(&o)) return "refuse " + r->text;
  return "nothing";
}

TEST(InventoryRules, ActingOnCells) {
  // Being unsafe blocks gear but not consumables: the potion is used either way. Crystals,
  // scrolls, an empty worn slot and the unknown id 99 do nothing and give no refusal.
  const struct {
    InvCell cell;
    bool safe;
    std::string expected;
  } cases[] = {
      {InvCell::worn(Slot::Head), true, protocol::text_form(C2S{c2s::Unequip{Slot::Head}})},
      {InvCell::worn(Slot::Head), false, "refuse Worn gear \u2014 change it in town only"},
      {InvCell::worn(Slot::Legs), true, "nothing"},
      {InvCell::backpack(SWORD), true, protocol::text_form(C2S{c2s::Equip{SWORD}})},
      {InvCell::backpack(SWORD), false, "refuse Worn gear \u2014 change it in town only"},
      {InvCell::backpack(POTION), false, protocol::text_form(C2S{c2s::UseItem{POTION}})},
      {InvCell::backpack(CRYSTAL), true, "nothing"},
      {InvCell::backpack(SCROLL), true, "nothing"},
      {InvCell::backpack(99), true, "nothing"},
      {InvCell::reserved(1), true, "nothing"},
      {InvCell::trash(), true, "nothing"},
  };
  for (const auto& c : cases) {
    // The decision needs only the state, so no world is built.
    GameState gs;
    stock(gs, c.safe);
    EXPECT_EQ(outcome_text(act_on_cell(gs, c.cell)), c.expected) << static_cast<int>(c.cell.kind) << " " << c.safe;
  }
}

TEST(InventoryRules, DroppingOneCellOnAnother) {
  // Any worn or reserved cell equips a backpack item, even a sword dropped on the feet, because
  // the message carries only the item id. Trash refuses worn gear even in safety, yet takes a
  // backpack stack when unsafe, with its full count. Moves within the backpack, or from one worn
  // slot to another, do nothing.
  const struct {
    InvCell from, to;
    bool safe;
    std::string expected;
  } cases[] = {
      {InvCell::worn(Slot::Ring), InvCell::empty(), true, protocol::text_form(C2S{c2s::Unequip{Slot::Ring}})},
      {InvCell::worn(Slot::Ring), InvCell::backpack(ORE), false, "refuse Worn gear \u2014 change it in town only"},
      {InvCell::worn(Slot::Ring), InvCell::trash(), true, "refuse Take it off first."},
      {InvCell::worn(Slot::Ring), InvCell::worn(Slot::Ring2), true, "nothing"},
      {InvCell::worn(Slot::Ring), InvCell::reserved(0), true, "nothing"},
      // An empty worn slot carries nothing.
      {InvCell::worn(Slot::Legs), InvCell::empty(), true, "nothing"},
      {InvCell::backpack(SWORD), InvCell::worn(Slot::Feet), true, protocol::text_form(C2S{c2s::Equip{SWORD}})},
      {InvCell::backpack(SWORD), InvCell::reserved(1), true, protocol::text_form(C2S{c2s::Equip{SWORD}})},
      {InvCell::backpack(SWORD), InvCell::worn(Slot::Weapon), false, "refuse Worn gear \u2014 change it in town only"},
      {InvCell::backpack(ORE), InvCell::worn(Slot::Weapon), true, "refuse You cannot wear that."},
      {InvCell::backpack(99), InvCell::worn(Slot::Weapon), true, "refuse You cannot wear that."},
      {InvCell::backpack(ORE), InvCell::trash(), false, "destroy 13 20"},
      {InvCell::backpack(99), InvCell::trash(), true, "nothing"},
      {InvCell::backpack(SWORD), InvCell::backpack(ORE), true, "nothing"},
      {InvCell::backpack(SWORD), InvCell::empty(), true, "nothing"},
      {InvCell::empty(), InvCell::trash(), true, "nothing"},
      {InvCell::reserved(0), InvCell::empty(), true, "nothing"},
  };
  for (const auto& c : cases) {
    GameState gs;
    stock(gs, c.safe);
    EXPECT_EQ(outcome_text(drop_outcome(gs, c.from, c.to)), c.expected)
        << static_cast<int>(c.from.kind) << "->" << static_cast<int>(c.to.kind);
  }
}

// The outer list holds alternatives and the inner one slots filled together. A staff gives one
// group of two slots, and a ring gives two groups of one.
TEST(InventoryRules, SlotsAnItemWouldTake) {
  using G = std::vector<std::vector<Slot>>;
  EXPECT_EQ(slots_for_item("iron_sword"), (G{{Slot::Weapon}}));
  EXPECT_EQ(slots_for_item("worn_staff"), (G{{Slot::Weapon, Slot::Offhand}}));
  EXPECT_EQ(slots_for_item("iron_shield"), (G{{Slot::Offhand}}));
  EXPECT_EQ(slots_for_item("iron_ring"), (G{{Slot::Ring}, {Slot::Ring2}}));
  EXPECT_EQ(slots_for_item("worn_necklace"), (G{{Slot::Neck}}));
  EXPECT_EQ(slots_for_item("worn_robe_feet"), (G{{Slot::Feet}}));
  EXPECT_EQ(slots_for_item("iron_ore"), G{});
  // An id the catalog doesn't know gives an empty list, the same as a material.
  EXPECT_EQ(slots_for_item("nothing_known"), G{});
}

// A world with the inventory open and laid out.
struct OpenInventory : ::testing::Test {
  void SetUp() override {
    stock(w.gs(), true);
    w.open_inventory();
    // One frame without a pointer lays out the cells; `centre_of` depends on the positions it
    // computes.
    w.step(std::nullopt, false);
  }
  // Builds and lays out the body again from the current state, without restocking. Needed after a
  // change to the worn items, which existing cells don't show.
  void rebuild() {
    w.open_inventory();
    w.step(std::nullopt, false);
  }
  InvWorld w;
};

TEST_F(OpenInventory, RightClicksWearTakeOffAndUseOrRefuseInChat) {
  const engine::Vec2 helmet = w.centre_of(InvCell::worn(Slot::Head));
  w.step(helmet, false, true);
  // The release frame ends this click, so that the next right press counts as a new one.
  w.step(helmet, false, false);
  EXPECT_EQ(w.sent(), (std::vector<C2S>{C2S{c2s::Unequip{Slot::Head}}}));

  // Changed without a rebuild: the system reads the flag when the click happens, not when the body
  // was built.
  w.gs().own_stats.safe = false;
  w.step(helmet, false, true);
  w.step(helmet, false, false);
  EXPECT_TRUE(w.sent().empty());
  EXPECT_EQ(w.system_lines(), std::vector<std::string>{"Worn gear \u2014 change it in town only"});

  w.step(w.centre_of(InvCell::backpack(POTION)), false, true);
  w.step(std::nullopt, false);
  w.step(w.centre_of(InvCell::backpack(CRYSTAL)), false, true);
  // The list holds the potion alone: it is used although the hero is unsafe, and the right click
  // on the crystal adds nothing.
  EXPECT_EQ(w.sent(), (std::vector<C2S>{C2S{c2s::UseItem{POTION}}}));
}

TEST_F(OpenInventory, DoubleClicksWithinThirtyFiveHundredthsOfASecond) {
  const engine::Vec2 sword = w.centre_of(InvCell::backpack(SWORD));
  // The gap passes in the press frame and the release frame takes no time, so `gap` is the time
  // since the previous press.
  auto click = [&](float gap) {
    w.step(sword, true, false, 0.0f, gap);
    w.step(sword, false, false, 0.0f, 0.0f);
  };
  click(0.5f);
  // 0.3 s after the first press is within the limit, so the pair equips the sword. Further down,
  // 0.4 s is too long.
  click(0.3f);
  EXPECT_EQ(w.sent(), (std::vector<C2S>{C2S{c2s::Equip{SWORD}}}));
  // A third click right after starts a new count.
  click(0.05f);
  EXPECT_TRUE(w.sent().empty());
  click(0.4f);
  EXPECT_TRUE(w.sent().empty());
  // Single clicks still select the cell, even when they send nothing.
  EXPECT_EQ(w.pointer().selected_cell, InvCell::backpack(SWORD));
}

TEST_F(OpenInventory, DragsDropOnlyBeyondSixPixels) {
  const engine::Vec2 sword = w.centre_of(InvCell::backpack(SWORD));
  const engine::Vec2 weapon = w.centre_of(InvCell::worn(Slot::Weapon));
  // Press on the sword, release 6 px away (still over the sword) and 7 px away over the weapon slot.
  w.step(sword, true);
  // Exactly 6 px is still a click and not a drag.
  w.step(sword + engine::Vec2{6.0f, 0.0f}, false);
  EXPECT_TRUE(w.sent().empty());
  // Long enough after the first press not to count as a double click.
  w.step(sword, true, false, 0.0f, 0.5f);
  // The button stays down while the pointer moves, which keeps the press on the sword alive until
  // the release.
  w.step(weapon, true);
  EXPECT_TRUE(w.sent().empty()) << "nothing before the release";
  w.step(weapon, false);
  EXPECT_EQ(w.sent(), (std::vector<C2S>{C2S{c2s::Equip{SWORD}}}));
}

TEST_F(OpenInventory, WornRingToTheBackpackOrTheTrash) {
  // The trash slot sits in the window frame; here under the body.
  w.build([&](ui::WindowBuilder& b) {
    build_inventory_window(b, w.gs());
    spawn_trash_slot(b.body, b.skin, b.images);
  });
  // The build above replaced the laid-out body, so the new cells need a frame before their centres
  // are read.
  w.step(std::nullopt, false);
  const engine::Vec2 ring = w.centre_of(InvCell::worn(Slot::Ring));
  w.step(ring, true);
  w.step(w.centre_of(InvCell::empty()), false);
  EXPECT_EQ(w.sent(), (std::vector<C2S>{C2S{c2s::Unequip{Slot::Ring}}}));
  // The ring is still worn: sending the message doesn't alter the local state, so the same cell
  // can be dragged again. The 0.5 s keeps this press from pairing with the first.
  w.step(ring, true, false, 0.0f, 0.5f);
  w.step(w.centre_of(InvCell::trash()), false);
  EXPECT_TRUE(w.sent().empty());
  EXPECT_EQ(w.system_lines(), std::vector<std::string>{"Take it off first."});

  // A backpack stack onto the trash asks first and sends nothing.
  w.step(w.centre_of(InvCell::backpack(ORE)), true);
  w.step(w.centre_of(InvCell::trash()), false);
  EXPECT_TRUE(w.sent().empty());
  // The window is opened with the item id and the full stack of 20.
  EXPECT_EQ(w.gs().open_window, (OpenWindow{open_window::Destroy{ORE, 20}}));
  EXPECT_TRUE(w.gs().dirty);
}

// The frame image, drop lock and hover rim of a cell as the system left them.
struct CellLook {
  // A copy, so a look taken in one frame can be compared after later ones.
  eui::ImageNode frame;
  bool lock_visible = false;
  // Width of the rim's left border; 0 when the cell has no rim child.
  float rim = 0.0f;
};
// The cell must exist and have children, as neither is checked.
CellLook look_of(InvWorld& w, const InvCell& c) {
  CellLook out;
  const engine::Entity e = *w.cell(c);
  out.frame = *w.world().get<eui::ImageNode>(e);
  for (engine::Entity child : w.world().get<engine::Children>(e)->entities) {
    // The lock is a child node switched by its visibility, so finding one isn't enough; any state
    // but `Hidden` counts as shown.
    if (w.world().get<DropLock>(child)) out.lock_visible = *w.world().get<engine::Visibility>(child) != engine::Visibility::Hidden;
    if (w.world().get<HoverRim>(child)) out.rim = w.world().get<eui::Node>(child)->border.left.value;
  }
  return out;
}

TEST_F(OpenInventory, CellsShowWhatADropWouldDo) {
  // The key must be in the registry, since the result is dereferenced unchecked.
  const auto image = [&](std::string_view key) { return *ui::ui_image(w.images(), key); };
  // Hovering shows the rim and the hover frame.
  const engine::Vec2 ore = w.centre_of(InvCell::backpack(ORE));
  w.step(ore, false);
  EXPECT_EQ(look_of(w, InvCell::backpack(ORE)).frame.image, image("slot_56_hover"));
  EXPECT_EQ(look_of(w, InvCell::backpack(ORE)).rim, 2.0f);
  // Dragging a material over a worn cell: refused frame and the drop lock.
  w.step(ore, true);
  const engine::Vec2 weapon = w.centre_of(InvCell::worn(Slot::Weapon));
  w.step(weapon, true);
  CellLook refused = look_of(w, InvCell::worn(Slot::Weapon));
  EXPECT_EQ(refused.frame.image, image("slot_56_drop_no"));
  EXPECT_TRUE(refused.lock_visible);
  // The cell where the drag began keeps its selected frame while the pointer is elsewhere.
  EXPECT_EQ(look_of(w, InvCell::backpack(ORE)).frame.image, image("slot_56_selected"));
  // Over another backpack cell: no accept or refuse state, only hover.
  w.step(w.centre_of(InvCell::backpack(CRYSTAL)), true);
  EXPECT_EQ(look_of(w, InvCell::backpack(CRYSTAL)).frame.image, image("slot_56_hover"));
  // Leaving the worn cell hides its lock again, although the drag goes on.
  EXPECT_FALSE(look_of(w, InvCell::worn(Slot::Weapon)).lock_visible);
  // Pointer move and release share one frame, so the drop is judged by where the button was
  // released, not by the last hovered cell.
  w.step(weapon, false);
  EXPECT_EQ(w.system_lines(), std::vector<std::string>{"You cannot wear that."});
  // Dragging the sword over the weapon slot: accepted.
  w.step(w.centre_of(InvCell::backpack(SWORD)), true);
  w.step(weapon, true);
  EXPECT_EQ(look_of(w, InvCell::worn(Slot::Weapon)).frame.image, image("slot_56_drop_ok"));
}

TEST_F(OpenInventory, TheTwoHandedGhostBrightensUnderAnAcceptedDrop) {
  // A staff fills both hands, so the off-hand cell shows its ghost; the rebuild is what creates
  // it.
  w.gs().inventory_worn.push_back({Slot::Weapon, view(3, "worn_staff")});
  rebuild();
  // Returns -1 when the cell has no ghost, a value no check below accepts.
  auto ghost_alpha = [&]() {
    for (engine::Entity child : w.world().get<engine::Children>(*w.cell(InvCell::worn(Slot::Offhand)))->entities) {
      if (w.world().get<Ghost>(child)) return w.world().get<eui::ImageNode>(child)->color.a;
    }
    return -1.0f;
  };
  EXPECT_FLOAT_EQ(ghost_alpha(), 0.35f);
  w.step(w.centre_of(InvCell::backpack(GREATSWORD)), true);
  // The greatsword may go onto the off-hand cell, so the ghost rises from 0.35 to 0.6. It falls
  // back once the pointer is over the ore.
  w.step(w.centre_of(InvCell::worn(Slot::Offhand)), true);
  EXPECT_NEAR(ghost_alpha(), 0.6f, 1e-5f);
  w.step(w.centre_of(InvCell::backpack(ORE)), true);
  EXPECT_FLOAT_EQ(ghost_alpha(), 0.35f);
}

TEST_F(OpenInventory, ClosingForgetsThePressAndTheSelection) {
  const engine::Vec2 sword = w.centre_of(InvCell::backpack(SWORD));
  w.step(sword, true);
  EXPECT_TRUE(w.pointer().selected_cell.has_value());
  w.gs().open_window.reset();
  // The button is still down in this frame, yet with the window closed the system must drop both
  // the press and the selection.
  w.step(sword, true);
  EXPECT_FALSE(w.pointer().press_cell.has_value());
  EXPECT_FALSE(w.pointer().selected_cell.has_value());
  rebuild();
  // The pointer is now over the weapon slot with the button up. A press that had survived the
  // closing would have equipped the sword here.
  w.step(w.centre_of(InvCell::worn(Slot::Weapon)), false);
  EXPECT_TRUE(w.sent().empty());
  EXPECT_EQ(look_of(w, InvCell::backpack(SWORD)).frame.image, *ui::ui_image(w.images(), "slot_56"));
}

}  // namespace
}  // namespace tw::client::inventory
