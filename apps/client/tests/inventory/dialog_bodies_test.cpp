// The NPC dialogs, trade, shop, workshop, friends, help and skills-list
// bodies: their texts, rows and buttons for what the server sent.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "inventory_fixture.hpp"
#include "tw/catalog/recipe.hpp"
#include "tw/catalog/rules.hpp"
#include "tw/client/inventory/skills_list.hpp"
#include "tw/client/ui/skin/widget.hpp"

namespace tw::client::inventory {
namespace {

namespace act = ui::action;
namespace c2s = protocol::c2s;
namespace offer = protocol::npc_offer;
using protocol::NpcRole;
using test::InvWorld;
using test::texts_under;
using test::view;
using ui::UiAction;

// Runs each window builder in a headless world and compares the texts, buttons and window spec it
// leaves behind; the skills-list title is checked as a plain string. `build` hands a fill function
// to the fixture, then flattens the resulting node tree into a `Body`, and `npc` wraps it for the
// dialog builder. Comparing whole button vectors pins their order and number, while `has` only
// asks whether a text occurs somewhere. Game state has to be set before `build`, because a body is
// a snapshot: a later change to the state shows only after another build.
const EntityId NPC{42};

// A button of the body: its label and action; greyed buttons carry no action.
struct Button {
  // The first text found under the button, depth first; empty when it holds no text.
  std::string label;
  // Empty when the entity was `Disabled` and had no `UiAction`, so a greyed button still takes a
  // place in the list and differs from one that is absent.
  std::optional<UiAction> action;
  // Lets EXPECT_EQ compare whole button lists, label and action together.
  friend bool operator==(const Button&, const Button&) = default;
};

// Walks depth first in child order, as `texts_under` does, so buttons come out in the order their
// rows were spawned. Appends to `out` without clearing it.
void collect_buttons(const engine::World& w, engine::Entity e, std::vector<Button>& out) {
  const auto* action = w.get<UiAction>(e);
  // Only the presence of `Disabled` is recorded here. Its reason text is lost, so a test that
  // cares about the reason has to read the component from the world.
  const bool disabled = w.get<ui::Disabled>(e) != nullptr;
  if (action || disabled) {
    std::vector<std::string> labels = test::texts_under(w, e);
    out.push_back(Button{labels.empty() ? "" : labels[0], action ? std::optional<UiAction>(*action) : std::nullopt});
    // Stops at the button itself: its label has been read, and an action nested deeper must not
    // count as a second button.
    return;
  }
  if (const auto* c = w.get<engine::Children>(e)) {
    for (engine::Entity child : c->entities) collect_buttons(w, child, out);
  }
}

// Owns its strings, so it stays usable after the next build in the same world despawns the nodes.
// `texts` includes the button labels, since they are text nodes under the body too. Footer buttons
// are found in `spec`, not in `buttons`.
struct Body {
  std::vector<std::string> texts;
  std::vector<Button> buttons;
  ui::WindowSpec spec;
};

// `fill` receives the `WindowBuilder`; `tab` is put into the spec before it runs, so the builder
// can choose its page. The fixture removes the previous body first, which lets one world be built
// repeatedly.
template <class F>
Body build(InvWorld& w, F&& fill, std::size_t tab = 0) {
  test::BuiltBody built = w.build(std::forward<F>(fill), tab);
  // Only the spec is moved out of `built`; its `body` entity is still needed for the button walk
  // on the next line.
  Body out{texts_under(w.world(), built.body), {}, std::move(built.spec)};
  collect_buttons(w.world(), built.body, out.buttons);
  return out;
}

// Role and offer are passed separately so that a test can pair a role with another role's offer.
Body npc(InvWorld& w, NpcRole role, const protocol::NpcOffer& o, std::size_t tab = 0) {
  return build(w, [&](ui::WindowBuilder& b) { build_npc_dialog(b, w.gs(), NPC, role, o); }, tab);
}

// Matches a complete text, not a part of one. A row built from several spans must therefore be
// given in its joined form.
bool has(const std::vector<std::string>& texts, std::string_view t) {
  return std::find(texts.begin(), texts.end(), t) != texts.end();
}

TEST(NpcDialog, GatekeeperListsDestinationsAndTheVeil) {
  InvWorld w;
  // The fifth value selects the crowd word and the sixth is the fare: 7 reads "crowded", 1 reads
  // "busy" and, further down, 0 reads "quiet".
  const protocol::DropPoint open{"south", "South Gate", "Ashmoor", {5, 12}, 7, 40, true};
  const protocol::DropPoint closed{"east", "East Gate", "Fenreach", {20, 30}, 1, 90, false};
  const Body body = npc(w, NpcRole::Gatekeeper, offer::Gatekeeper{{open, closed}});
  EXPECT_EQ(*body.spec.title, "Gatekeeper");
  EXPECT_TRUE(has(body.texts, "South Gate - Ashmoor (lv 5-12), crowded, 40 crowns"));
  EXPECT_TRUE(has(body.texts, "East Gate - Fenreach (lv 20-30), busy, 90 crowns - behind the Veil"));
  // Two destinations but one button: the closed gate gets no button at all, since a greyed one
  // would show up here with an empty action.
  EXPECT_EQ(body.buttons, (std::vector<Button>{{"Go", UiAction{act::DropTo{NPC, "south"}}}}));
  // The row count covers the closed gate as well, so it can't be derived from the number of
  // buttons.
  EXPECT_EQ(body.spec.rows, 2u);
  // The quiet word, and an empty list: the title and the first paragraph only.
  EXPECT_TRUE(has(npc(w, NpcRole::Gatekeeper, offer::Gatekeeper{{protocol::DropPoint{"a", "A", "R", {1, 2}, 0, 1, true}}})
                      .texts,
                  "A - R (lv 1-2), quiet, 1 crowns"));
  EXPECT_EQ(npc(w, NpcRole::Gatekeeper, offer::Gatekeeper{}).texts.size(), 1u);
}

TEST(NpcDialog, GrocerBuyButtonsFollowTheCrowns) {
  // Three kinds of goods: a potion that offers a ×10 button, a sword that doesn't, and
  // `moon_blade`, which is shown by its raw id instead of a display name.
  const offer::Grocer goods{{{"healing_potion", 30}, {"worn_sword", 120}, {"moon_blade", 5}}};
  // Ten potions at 30 cost 300. With 250 crowns the ×10 button is greyed, and with exactly 300 it
  // works, so the limit is inclusive. With 10 crowns a single potion is already too dear: its
  // "Buy" is greyed and the ×10 button is gone altogether, leaving three buttons instead of four.
  const struct {
    std::uint64_t crowns;
    std::vector<Button> buttons;
  } cases[] = {
      {250,
       {{"Buy", UiAction{act::Buy{NPC, "healing_potion", 1}}},
        {"\u00D710", std::nullopt},
        {"Buy", UiAction{act::Buy{NPC, "worn_sword", 1}}},
        {"Buy", UiAction{act::Buy{NPC, "moon_blade", 1}}}}},
      {300,
       {{"Buy", UiAction{act::Buy{NPC, "healing_potion", 1}}},
        {"\u00D710", UiAction{act::Buy{NPC, "healing_potion", 10}}},
        {"Buy", UiAction{act::Buy{NPC, "worn_sword", 1}}},
        {"Buy", UiAction{act::Buy{NPC, "moon_blade", 1}}}}},
      {10, {{"Buy", std::nullopt}, {"Buy", std::nullopt}, {"Buy", UiAction{act::Buy{NPC, "moon_blade", 1}}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.crowns);
    // A new world for each case keeps the crowns and nodes of one case out of the next.
    InvWorld w;
    w.gs().own_stats.crowns = c.crowns;
    const Body body = npc(w, NpcRole::Grocer, goods);
    EXPECT_EQ(*body.spec.title, "Grocer");
    EXPECT_EQ(body.spec.tabs, (std::vector<std::string_view>{"Buy", "Sell"}));
    EXPECT_EQ(body.buttons, c.buttons);
    // The name and the price read as one row text.
    EXPECT_TRUE(has(body.texts, "Healing Potion - 30"));
    EXPECT_TRUE(has(body.texts, "moon_blade - 5"));
  }
  // The greyed ×10 says why.
  InvWorld w;
  w.gs().own_stats.crowns = 250;
  // The returned body is ignored; the call is made for the entities it leaves in the world, which
  // the loop below searches.
  npc(w, NpcRole::Grocer, goods);
  bool tip_found = false;
  // Looks through every `Disabled` in the world, because `Button` doesn't keep the reason. With
  // 250 crowns only the potion's ×10 is greyed: 10 × 30 = 300.
  for (engine::Entity e : w.world().storage<ui::Disabled>()->entities()) {
    tip_found = tip_found || w.world().get<ui::Disabled>(e)->reason == "Not enough crowns: 300 for 10, you have 250";
  }
  EXPECT_TRUE(tip_found);
}

TEST(NpcDialog, GrocerSellTabPricesAndEmptyBackpack) {
  InvWorld w;
  // Tab 1 is "Sell". Its rows come from the backpack, so an empty grocer offer is enough.
  const Body empty = npc(w, NpcRole::Grocer, offer::Grocer{}, 1);
  EXPECT_EQ(empty.texts, std::vector<std::string>{"Your backpack is empty."});
  w.gs().inventory_items = {view(3, "iron_ore", 6), view(4, "moon_blade")};
  const Body sell = npc(w, NpcRole::Grocer, offer::Grocer{}, 1);
  // The price is taken from the catalog, so a change of balance there doesn't break this test. The
  // name and the ×6 are fixed text.
  EXPECT_TRUE(has(sell.texts, fmt::format("Iron Ore \u00D76 - {} each", catalog::sell_price(*catalog::item_def("iron_ore")))));
  EXPECT_TRUE(has(sell.texts, "moon_blade - 1 each"));
  // "Sell all" carries the item id and the whole stack, 6 ore and 1 blade. A single item shows no
  // count in its text but still sends 1.
  EXPECT_EQ(sell.buttons, (std::vector<Button>{{"Sell all", UiAction{act::Sell{NPC, 3, 6}}},
                                               {"Sell all", UiAction{act::Sell{NPC, 4, 1}}}}));
  // An offer of another kind, and the guard: only "…".
  EXPECT_EQ(npc(w, NpcRole::Grocer, offer::Warehouse{}).texts, std::vector<std::string>{"\u2026"});
  EXPECT_EQ(npc(w, NpcRole::Guard, offer::Smith{}).texts, std::vector<std::string>{"\u2026"});
  // The guard leaves the title unset. The other tests dereference it directly, which holds only
  // for bodies that set one.
  EXPECT_FALSE(npc(w, NpcRole::Guard, offer::Smith{}).spec.title.has_value());
}

TEST(NpcDialog, SmithMatchesScrollsByKindAndTier) {
  InvWorld w;
  // One item for each outcome: a sword whose tier has no scroll, a sword and a ring that each have
  // one, the two scrolls, and ore that can't be enchanted.
  w.gs().inventory_items = {view(1, "steel_sword"), view(2, "iron_sword"), view(3, "iron_ring"),
                            view(4, "enchant_weapon_iron"), view(5, "enchant_armour_iron"), view(6, "iron_ore")};
  // A grocer offer is passed on purpose: the smith's body is built from the role and the backpack,
  // whereas the grocer shows only "…" for a foreign offer.
  const Body body = npc(w, NpcRole::Smith, offer::Grocer{});
  EXPECT_EQ(*body.spec.title, "Smith");
  ASSERT_EQ(body.spec.footer.size(), 1u);
  EXPECT_EQ(body.spec.footer[0].action, UiAction{act::Repair{NPC}});
  EXPECT_TRUE(has(body.texts, "Steel Sword [Basic] (no scroll)"));
  // The action names the item first and the scroll second. Iron sword 2 pairs with weapon scroll
  // 4, and ring 3 with armour scroll 5, so a ring counts as armour. The steel sword is a weapon
  // too, but the iron scroll is of another tier.
  EXPECT_EQ(body.buttons, (std::vector<Button>{{"Enchant", UiAction{act::Enchant{NPC, 2, 4}}},
                                               {"Enchant", UiAction{act::Enchant{NPC, 3, 5}}}}));
  EXPECT_EQ(body.texts.back(), "Take worn gear off first to enchant it.");
  // With no items left, the closing note must still be the last text.
  w.gs().inventory_items.clear();
  EXPECT_EQ(npc(w, NpcRole::Smith, offer::Smith{}).texts.back(), "Take worn gear off first to enchant it.");
}

TEST(NpcDialog, WarehouseTakeAndStore) {
  InvWorld w;
  // Tab 1 stores and tab 0 takes. With an empty backpack the store page still states the fee.
  const Body store = npc(w, NpcRole::Warehouse, offer::Warehouse{}, 1);
  EXPECT_EQ(store.texts, std::vector<std::string>{"Storing an item costs 5 crowns."});
  EXPECT_EQ(npc(w, NpcRole::Warehouse, offer::Warehouse{}).texts, std::vector<std::string>{"Nothing stored here yet."});
  w.gs().inventory_items = {view(1, "iron_ore", 4)};
  EXPECT_EQ(npc(w, NpcRole::Warehouse, offer::Warehouse{}, 1).buttons,
            (std::vector<Button>{{"Store", UiAction{act::Deposit{NPC, 1, 4}}}}));
  // Stored items arrive in the offer, while the store page lists the backpack. Both buttons move
  // the whole stack, here 2 potions.
  const Body take = npc(w, NpcRole::Warehouse, offer::Warehouse{{view(9, "healing_potion", 2)}});
  EXPECT_EQ(*take.spec.title, "Warehouse (safe)");
  EXPECT_EQ(take.buttons, (std::vector<Button>{{"Take", UiAction{act::Withdraw{NPC, 9, 2}}}}));
}

TEST(NpcDialog, CrierBoardRowsAndShowButtons) {
  InvWorld w;
  // Distances and directions are measured from here. The seller at y = -40 is "40 m north", so
  // north is negative y, and the shop 2 m away reads "here".
  w.gs().own_pos = P2{0.0f, 0.0f};
  const protocol::BoardHit seller{EntityId{7}, "Ada", "Cheap ore", protocol::ShopKind::Sells, "iron_ore", P2{0.0f, -40.0f}};
  const protocol::BoardHit gone{EntityId{0}, "Bo", "Buying", protocol::ShopKind::Buys, "moon_blade", P2{0.0f, 2.0f}};
  const Body body = npc(w, NpcRole::Crier, offer::Board{"ore", {seller, gone}});
  EXPECT_EQ(*body.spec.title, "The crier's notice board");
  EXPECT_EQ(body.texts[0], "Shops on this square for \"ore\":");
  EXPECT_TRUE(has(body.texts, "Iron Ore: Ada sells (\"Cheap ore\"), 40 m north"));
  EXPECT_TRUE(has(body.texts, "moon_blade: Bo buys (\"Buying\"), here"));
  // Only Ada's shop has a "Show" button; it targets her entity id 7. Bo's row, with id 0, has its
  // text but no button.
  EXPECT_EQ(body.buttons, (std::vector<Button>{{"Show", UiAction{act::Target{EntityId{7}}}}}));
  // Without a search word the first line explains how to search instead of repeating a word.
  const Body none = npc(w, NpcRole::Crier, offer::Board{});
  EXPECT_EQ(none.texts, (std::vector<std::string>{"Every shop open on this square. \"/board WORD\" here searches by item.",
                                                  "Nobody on the square offers that now."}));
}

TEST(TradeWindow, OfferAcceptAndCancel) {
  InvWorld w;
  // With no trade in the state the builder must return without adding text, not read an empty
  // optional.
  EXPECT_TRUE(build(w, [&](ui::WindowBuilder& b) { build_trade_window(b, w.gs()); }).texts.empty());
  TradeState t;
  t.partner = "Ada";
  t.mine = {view(1, "iron_ore", 5)};
  t.theirs = {view(8, "healing_potion", 2)};
  t.my_money = 100;
  t.their_money = 7;
  t.theirs_confirmed = true;
  // The state gets a copy of `t`, so every field has to be filled in before this line.
  w.gs().trade = t;
  // The same item id as in the offer, but with the backpack's count: 9 held against 5 offered.
  w.gs().inventory_items = {view(1, "iron_ore", 9)};
  const Body mine = build(w, [&](ui::WindowBuilder& b) { build_trade_window(b, w.gs()); });
  EXPECT_EQ(*mine.spec.title, "Trade with Ada");
  EXPECT_EQ(mine.spec.subject, std::optional<std::string>("Ada"));
  EXPECT_EQ(mine.texts[0], "You: not confirmed.  Ada: confirmed.");
  EXPECT_TRUE(has(mine.texts, "You give (100 crowns):"));
  EXPECT_TRUE(has(mine.texts, "Your crowns in the offer: 100"));
  // "Offer" sends the backpack count 9, not the 5 already offered or the 4 left over. The "None"
  // button is a money action with 0.
  EXPECT_EQ(mine.buttons, (std::vector<Button>{{"Offer", UiAction{act::TradeAdd{1, 9}}},
                                               {"+100", UiAction{act::TradeMoney{100}}},
                                               {"+1000", UiAction{act::TradeMoney{1000}}},
                                               {"None", UiAction{act::TradeMoney{0}}}}));
  // An ASSERT, because the next lines index the footer.
  ASSERT_EQ(mine.spec.footer.size(), 2u);
  EXPECT_EQ(mine.spec.footer[0].action, UiAction{act::TradeConfirm{}});
  EXPECT_EQ(mine.spec.footer[1].action, UiAction{act::TradeCancel{}});
  const Body theirs = build(w, [&](ui::WindowBuilder& b) { build_trade_window(b, w.gs()); }, 1);
  EXPECT_TRUE(has(theirs.texts, "You get (7 crowns):"));
  EXPECT_TRUE(has(theirs.texts, "Healing Potion \u00D72"));
  // The partner's side can only be read: no button may appear there.
  EXPECT_TRUE(theirs.buttons.empty());
}

TEST(BuyShop, SellsFromTheLargestStack) {
  const EntityId buyer{9};
  // Only the largest single stack is offered; stacks are not added up. With stacks of 3 and 7, a
  // wish for 5 gives "Sell 5" from stack 2, and a wish for 10 gives "Sell all" with 7. Equal
  // stacks of 4 go to the later one, id 2. A lone item gets "Sell 1" alone, and no items give no
  // buttons.
  const struct {
    std::vector<ItemView> items;
    std::uint32_t wanted;
    std::vector<Button> buttons;
  } cases[] = {
      {{view(1, "iron_ore", 3), view(2, "iron_ore", 7)},
       5,
       {{"Sell 1", UiAction{act::Send{C2S{c2s::SellToShop{buyer, 2, 1, 15, 0}}}}},
        {"Sell 5", UiAction{act::Send{C2S{c2s::SellToShop{buyer, 2, 5, 15, 0}}}}}}},
      {{view(1, "iron_ore", 3), view(2, "iron_ore", 7)},
       10,
       {{"Sell 1", UiAction{act::Send{C2S{c2s::SellToShop{buyer, 2, 1, 15, 0}}}}},
        {"Sell all", UiAction{act::Send{C2S{c2s::SellToShop{buyer, 2, 7, 15, 0}}}}}}},
      {{view(1, "iron_ore", 4), view(2, "iron_ore", 4)},
       10,
       {{"Sell 1", UiAction{act::Send{C2S{c2s::SellToShop{buyer, 2, 1, 15, 0}}}}},
        {"Sell all", UiAction{act::Send{C2S{c2s::SellToShop{buyer, 2, 4, 15, 0}}}}}}},
      {{view(1, "iron_ore", 1)}, 10, {{"Sell 1", UiAction{act::Send{C2S{c2s::SellToShop{buyer, 1, 1, 15, 0}}}}}}},
      {{}, 10, {}},
  };
  for (const auto& c : cases) {
    InvWorld w;
    w.gs().inventory_items = c.items;
    // Each line holds the item id, the number wanted and the price for one.
    const std::vector<std::tuple<std::string, std::uint32_t, std::uint32_t>> lines{{"iron_ore", c.wanted, 15}};
    const Body body = build(w, [&](ui::WindowBuilder& b) { build_buy_shop_window(b, w.gs(), buyer, "Ore wanted", lines); });
    EXPECT_EQ(*body.spec.title, "Buying: Ore wanted");
    EXPECT_EQ(body.buttons, c.buttons);
    // Mirrors the body's "you have" figure: the largest stack and not the sum, so 3 and 7 give 7.
    // It stays 0 without items.
    std::uint32_t have = 0;
    for (const ItemView& v : c.items) have = std::max(have, v.count);
    EXPECT_TRUE(has(body.texts, fmt::format("Iron Ore: {} wanted at 15 each (you have {})", c.wanted, have)));
  }
  // The own buy shop: no buttons, told as sellers see it.
  InvWorld w;
  // The viewer's id equals the shop owner's, which switches the body to the owner's notice.
  w.gs().own_id = buyer;
  const Body own = build(w, [&](ui::WindowBuilder& b) {
    build_buy_shop_window(b, w.gs(), buyer, "Mine", {{"iron_ore", 5, 15}});
  });
  EXPECT_TRUE(own.buttons.empty());
  EXPECT_EQ(own.texts[0], "Your buy shop, as sellers see it. \"/closeshop\" or moving closes it.");
}

TEST(Workshop, OrdersNeedEveryInputAndTheFee) {
  // A recipe with inputs from the catalog.
  const catalog::RecipeDef& recipe = catalog::all_recipes().front();
  const EntityId crafter{5};
  // Builds the workshop in a new world with exactly the needed inputs, less `short_by` of the
  // first one, and returns the body by value because that world ends with the call.
  auto body_with = [&](std::uint32_t short_by, std::uint64_t crowns, std::uint32_t fee) {
    InvWorld w;
    w.gs().own_stats.crowns = crowns;
    // Rises by two for each input, so the `id == 1` check below is true for the first input only.
    protocol::ItemId id = 1;
    for (const auto& [input, needed] : recipe.inputs) {
      // The need split over two stacks, less `short_by` on the first input.
      const std::uint32_t have = needed - (id == 1 ? short_by : 0);
      // Splitting the stock, for example 5 into 2 and 3, makes the order possible only if the body
      // adds up stacks of the same item, unlike the buy shop.
      w.gs().inventory_items.push_back(view(id++, input, have / 2));
      w.gs().inventory_items.push_back(view(id++, input, have - have / 2));
    }
    return build(w, [&](ui::WindowBuilder& b) {
      // The second line names a recipe that doesn't exist; it must not yield an "Order" button or
      // break the one before it.
      build_workshop_window(b, w.gs(), crafter, "Forge", {{recipe.id, fee}, {"no_such_recipe", 1}});
    });
  };
  const Body ok = body_with(0, 100, 100);
  EXPECT_EQ(*ok.spec.title, "Workshop: Forge");
  // Crowns equal to the fee are enough. The action carries the fee shown, 100, along with the
  // recipe id.
  EXPECT_EQ(ok.buttons, (std::vector<Button>{{"Order", UiAction{act::Send{C2S{c2s::OrderCraft{crafter, recipe.id, 100, 0}}}}}}));
  EXPECT_TRUE(body_with(1, 100, 100).buttons.empty()) << "one input short";
  EXPECT_TRUE(body_with(0, 99, 100).buttons.empty()) << "a crown short";
  const auto& [first_input, first_needed] = recipe.inputs.front();
  const std::vector<std::string> texts = body_with(1, 100, 100).texts;
  // Falls back to the raw id when the result has no catalog entry.
  const std::string name = catalog::item_def(recipe.result) ? catalog::item_def(recipe.result)->name : recipe.result;
  // Ends after the first input, since the rest of the line depends on how many inputs the recipe
  // has. The count reads one below the need, which shows both halves were summed.
  const std::string line_start = fmt::format("{} \u00D7{} \u2013 fee 100: {} {}/{}", name, recipe.result_count,
                                             catalog::item_def(first_input)->name, first_needed - 1, first_needed);
  // `rfind` from position 0 is a starts-with test.
  EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.rfind(line_start, 0) == 0; }))
      << line_start;
}

TEST(OpenShop, ListedItemsAndDefaultPrices) {
  InvWorld w;
  w.gs().inventory_items = {view(1, "iron_ore", 5), view(2, "moon_blade")};
  // A title of blanks counts as none, so the text below shows "Fair prices".
  w.gs().shop_title = "   ";
  // Item 1 is planned twice, at 14 and at 99. The first line wins, as the text at 14 shows.
  const ShopPlanLines plan{{1, 5, 14}, {1, 5, 99}};
  const Body body = build(w, [&](ui::WindowBuilder& b) { build_open_shop_window(b, w.gs(), plan); });
  EXPECT_EQ(*body.spec.title, "Open a shop (town square only)");
  EXPECT_TRUE(has(body.texts, "Iron Ore \u00D75 at 14 each (listed)"));
  EXPECT_TRUE(has(body.texts, "moon_blade at 10"));
  EXPECT_TRUE(has(body.texts, "Title: Fair prices   (change with /shoptitle your text)"));
  // A listed item gets the two price buttons, where false lowers and true raises. An unlisted one
  // gets "List" with its count and the default price of 10.
  EXPECT_EQ(body.buttons, (std::vector<Button>{{"-10%", UiAction{act::ShopPrice{1, false}}},
                                               {"+10%", UiAction{act::ShopPrice{1, true}}},
                                               {"List", UiAction{act::ShopAdd{2, 1, 10}}}}));
  ASSERT_EQ(body.spec.footer.size(), 2u);
  EXPECT_EQ(body.spec.footer[0].action, UiAction{act::ShopOpen{}});
  EXPECT_EQ(body.spec.footer[1].action, UiAction{act::ShopClose{}});
}

TEST(Friends, OrderButtonsAndConfirmation) {
  InvWorld w;
  const Body empty = build(w, [&](ui::WindowBuilder& b) { build_friends_window(b, w.gs()); });
  EXPECT_EQ(*empty.spec.title, "Friends 0/50");
  // "Add…" comes before any friend, also in the filled list, which shifts the indices used later
  // by one.
  EXPECT_EQ(empty.buttons, (std::vector<Button>{{"Add\u2026", UiAction{act::FriendAdd{}}}}));
  EXPECT_EQ(empty.texts.back(),
            "No friends yet. Press Add, type their name in the chat line and press Enter. They must be online to accept.");

  const protocol::FriendOnline here{"Hearthwick", 12, protocol::Class::Cleric};
  w.gs().friend_list = {{"B", std::nullopt}, {"A", here}, {"c", here}, {"a", std::nullopt}, {"b", std::nullopt}};
  // Online are A and c; offline are B, a and b. Lower-cased, a comes before both B and b, and
  // those two tie, so B stays ahead as it was in the list.
  const std::vector<protocol::FriendView> sorted = sorted_friends(w.gs().friend_list);
  std::vector<std::string> names;
  for (const auto& f : sorted) names.push_back(f.name);
  // Online first; names compared lower-cased, equal keys in the server's order.
  EXPECT_EQ(names, (std::vector<std::string>{"A", "c", "a", "B", "b"}));
  const Body list = build(w, [&](ui::WindowBuilder& b) { build_friends_window(b, w.gs()); });
  EXPECT_EQ(*list.spec.title, "Friends 5/50");
  EXPECT_TRUE(has(list.texts, "A - Lv 12 Cleric - Hearthwick"));
  EXPECT_TRUE(has(list.texts, "B - offline"));
  // Add, then three buttons for each online friend and two for each offline one.
  ASSERT_EQ(list.buttons.size(), 1u + 3 + 3 + 2 + 2 + 2);
  // Index 0 is "Add…", 1 to 3 belong to A, 4 to 6 to c, and 7 and 8 to the offline a. So 2 is A's
  // second button and 8 is a's second.
  EXPECT_EQ(list.buttons[2], (Button{"Invite", UiAction{act::Send{C2S{c2s::PartyInvite{"A"}}}}}));
  EXPECT_EQ(list.buttons[8], (Button{"Remove", UiAction{act::FriendAskRemove{"a"}}}));

  const Body confirm = build(w, [&](ui::WindowBuilder& b) { build_unfriend_confirm(b, "Ada"); });
  EXPECT_EQ(*confirm.spec.title, "Remove friend?");
  EXPECT_EQ(confirm.texts, std::vector<std::string>{"Remove Ada from your friends? You would have to ask again."});
  ASSERT_EQ(confirm.spec.footer.size(), 2u);
  EXPECT_EQ(confirm.spec.footer[0].label, "Keep (Enter)");
  // Keeping leads back to the friends window. Only the second button removes, and it carries the
  // name, which is all this body knows of the friend.
  EXPECT_EQ(confirm.spec.footer[0].action, UiAction{act::Friends{}});
  EXPECT_EQ(confirm.spec.footer[1].action, UiAction{act::FriendRemove{"Ada"}});
}

TEST(Help, TwentyTwoParagraphsNamingTheKeys) {
  InvWorld w;
  const Body help = build(w, [&](ui::WindowBuilder& b) { build_help_window(b); });
  EXPECT_EQ(*help.spec.title, "How to play");
  // An exact count, so a paragraph added or dropped fails here before the indexed checks below
  // read the wrong one.
  ASSERT_EQ(help.texts.size(), 22u);
  EXPECT_EQ(help.texts[10],
            "I inventory, C character, K skills, R craft, M map, L friends, O open a shop (town square), T trade with "
            "target, P invite target.");
  EXPECT_EQ(help.texts[16], "Chat: Enter; ! shout, # party, + trade, \"name whisper. Y/N answer the newest invitation.");
}

TEST(SkillsList, TitleFromTheKeyTable) {
  EXPECT_EQ(build_skills_list(), "Skills (keys 2-0, -, =; 1 attacks)");
  // A run of digit keys collapses to its first and last label: 2, 3, 4 become "2-4".
  const std::array<HotbarKey, 3> digits{{{engine::KeyCode::Digit2, "2"}, {engine::KeyCode::Digit3, "3"},
                                         {engine::KeyCode::Digit4, "4"}}};
  EXPECT_EQ(skills_list_title(digits), "Skills (keys 2-4; 1 attacks)");
  // A lone digit is still written as a range, "2-2", and a key that isn't a digit follows after a
  // comma.
  const std::array<HotbarKey, 2> function{{{engine::KeyCode::Digit2, "2"}, {engine::KeyCode::F1, "F1"}}};
  EXPECT_EQ(skills_list_title(function), "Skills (keys 2-2, F1; 1 attacks)");
}

}  // namespace
}  // namespace tw::client::inventory
