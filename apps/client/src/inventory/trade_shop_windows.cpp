// The bodies of the player economy: the running trade, another player's buy
// shop and workshop (or the own, as others see them), and the form that
// prepares the own sell shop.
#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "tw/catalog/item.hpp"
#include "tw/catalog/recipe.hpp"
#include "tw/client/inventory/inventory_windows.hpp"
#include "tw/client/ui/windows/row_builders.hpp"

namespace tw::client::inventory {

using ui::RowButton;
using ui::UiAction;
namespace act = ui::action;
namespace c2s = protocol::c2s;

namespace {

std::string_view state_word(bool confirmed) { return confirmed ? "confirmed" : "not confirmed"; }

// Falls back to the id itself when the catalog has no such item, so a row still says something and
// the null pointer is not read.
std::string def_name(std::string_view def) {
  const catalog::ItemDef* d = catalog::item_def(def);
  return d ? d->name : std::string(def);
}

// Takes the buttons by value and moves them on, so a caller can pass a braced list, or {} for a
// row without buttons.
void plain_item_row(WindowBuilder& b, const ItemView& item, std::vector<RowButton> buttons) {
  const ui::ItemLabel label = ui::item_label(item);
  ui::icon_row(b, ui::item_icon(b.images, item.def), label.text, label.colour, std::move(buttons));
}

// False while the client has no own id yet, so a shop seen then is treated as another player's.
bool is_own(const GameState& gs, EntityId id) { return gs.own_id && *gs.own_id == id; }

// All backpack items of a def together, saturating at the top of 32 bits.
std::uint32_t backpack_count(const GameState& gs, std::string_view def) {
  // The sum is 64 bits wide and is cut back to the 32-bit maximum after each stack, so the next
  // addition cannot wrap and the final cast loses nothing.
  std::uint64_t sum = 0;
  for (const ItemView& item : gs.inventory_items) {
    if (item.def == def) sum = std::min<std::uint64_t>(sum + item.count, std::numeric_limits<std::uint32_t>::max());
  }
  return static_cast<std::uint32_t>(sum);
}

}  // namespace

// Draws nothing when no trade is running. Heading, footer buttons and the line with both
// confirmations come before the split into tabs, so they show on either tab.
void build_trade_window(WindowBuilder& b, const GameState& gs) {
  if (!gs.trade) return;
  const TradeState& t = *gs.trade;
  ui::heading_with_name(b, "Trade with ", t.partner);
  ui::footer_button(b, "Confirm", UiAction{act::TradeConfirm{}});
  ui::footer_button(b, "Cancel", UiAction{act::TradeCancel{}});
  ui::text_line(b.body,
                fmt::format("You: {}.  {}: {}.", state_word(t.mine_confirmed), t.partner,
                            state_word(t.theirs_confirmed)),
                ui::TEXT_DIM);
  b.spec.tabs = {"Mine", "Theirs"};
  // Tab 0 is "Mine", matching the order of the labels above; any other value shows the partner's
  // side, which is only a list without buttons.
  if (b.spec.tab != 0) {
    ui::crowns_line(b, fmt::format("You get ({} crowns):", t.their_money));
    for (const ItemView& item : t.theirs) plain_item_row(b, item, {});
    return;
  }
  ui::crowns_line(b, fmt::format("You give ({} crowns):", t.my_money));
  for (const ItemView& item : t.mine) plain_item_row(b, item, {});
  ui::paragraph(b, "Add from your backpack:");
  for (const ItemView& item : gs.inventory_items) {
    // Offers the whole stack: the action carries the item's id and its full count.
    plain_item_row(b, item, {RowButton{"Offer", UiAction{act::TradeAdd{item.id, item.count}}}});
  }
  ui::icon_row(b, std::nullopt, fmt::format("Your crowns in the offer: {}", t.my_money), ui::TEXT_BODY,
               {RowButton{"+100", UiAction{act::TradeMoney{100}}}, RowButton{"+1000", UiAction{act::TradeMoney{1000}}},
                RowButton{"None", UiAction{act::TradeMoney{0}}}});
}

// Each line is an item def, the number wanted and the price for one. For each, the player's
// largest stack of that def is found and sale buttons are built for it. The owner sees the same
// rows dim and without buttons.
void build_buy_shop_window(WindowBuilder& b, const GameState& gs, EntityId buyer, std::string_view title,
                           const std::vector<std::tuple<std::string, std::uint32_t, std::uint32_t>>& lines) {
  const bool own = is_own(gs, buyer);
  ui::heading_with_name(b, "Buying: ", title);
  ui::paragraph(b, own ? "Your buy shop, as sellers see it. \"/closeshop\" or moving closes it."
                       : "Sell from your backpack: the crowns are paid at once.");
  for (const auto& [def, wanted, price] : lines) {
    const ItemView* stack = nullptr;
    for (const ItemView& item : gs.inventory_items) {
      // Keeps the largest stack; >= lets the later of two equal ones win. With stacks of 5, 9 and
      // 9 the third is chosen.
      if (item.def == def && (!stack || item.count >= stack->count)) stack = &item;
    }
    // This is the size of the one chosen stack, not the total in the backpack, because a sale
    // names a single item id. Stacks of 5 and 9 show "you have 9".
    const std::uint32_t have = stack ? stack->count : 0;
    const std::uint32_t n = std::min(wanted, have);
    const ui::Color colour = !own && n > 0 ? ui::TEXT_GREEN : ui::TEXT_DIM;
    std::vector<RowButton> buttons;
    // Row buttons hold their labels as views: this one lives until the row is built.
    const std::string second_label = wanted < have ? fmt::format("Sell {}", wanted) : std::string("Sell all");
    // A count above zero also proves that a stack was found, so stack->id can be read inside;
    // without one, have and n are 0.
    if (!own && n > 0) {
      auto sell = [&, id = stack->id](std::uint32_t count) {
        return UiAction{act::Send{protocol::C2S{c2s::SellToShop{buyer, id, count, price, 0}}}};
      };
      buttons.push_back(RowButton{"Sell 1", sell(1)});
      // Left out at n = 1, where it would repeat "Sell 1". With 20 wanted and 35 in the stack it
      // says "Sell 20"; with 12 in the stack it says "Sell all" and sends 12.
      if (n >= 2) buttons.push_back(RowButton{second_label, sell(n)});
    }
    ui::select_row(b, def, fmt::format("{}: {} wanted at {} each", def_name(def), wanted, price), colour,
                   ui::SelectExtras{fmt::format(" (you have {})", have),
                                    fmt::format("buy EntityId({}) {}", buyer.value, def), !own && have == 0},
                   std::move(buttons));
  }
}

// Lists each recipe with its fee and, per material, what the player has against what is needed.
// The Order button and the green text appear only when the order can be met; otherwise the row
// stays as dim information.
void build_workshop_window(WindowBuilder& b, const GameState& gs, EntityId crafter, std::string_view title,
                           const std::vector<std::pair<std::string, std::uint32_t>>& lines) {
  const bool own = is_own(gs, crafter);
  ui::heading_with_name(b, "Workshop: ", title);
  ui::paragraph(b, own ? "Your workshop, as customers see it. \"/closeworkshop\" or moving closes it."
                       : "Bring the materials and pay the fee: the crafter makes the item with their own skill.");
  for (const auto& [recipe_id, fee] : lines) {
    const catalog::RecipeDef* recipe = catalog::recipe_def(recipe_id);
    // A recipe id the catalog does not know gets no row at all, since neither its result nor its
    // materials could be named.
    if (!recipe) continue;
    std::string inputs;
    bool enough = true;
    for (const auto& [input, needed] : recipe->inputs) {
      // Counts over all stacks, unlike the buy shop: two stacks of 3 meet a need of 5 and read
      // "6/5".
      const std::uint32_t have = backpack_count(gs, input);
      // The loop goes on after a shortage so that the row still names every material, not just
      // those up to the first one lacking.
      if (have < needed) enough = false;
      if (!inputs.empty()) inputs += ", ";
      inputs += fmt::format("{} {}/{}", def_name(input), have, needed);
    }
    // Needs someone else's workshop, enough of each material and crowns for the fee; having
    // exactly the fee is enough.
    const bool orderable = !own && enough && gs.own_stats.crowns >= fee;
    std::vector<RowButton> buttons;
    if (orderable) {
      buttons.push_back(
          RowButton{"Order", UiAction{act::Send{protocol::C2S{c2s::OrderCraft{crafter, recipe_id, fee, 0}}}}});
    }
    ui::icon_row(b, ui::item_icon(b.images, recipe->result),
                 fmt::format("{} \u00D7{} \u2013 fee {}: {}", def_name(recipe->result), recipe->result_count, fee, inputs),
                 orderable ? ui::TEXT_GREEN : ui::TEXT_DIM, std::move(buttons));
  }
}

// Shows each backpack item in one of two forms: already in the plan, with its price and buttons to
// change it, or not yet, with a List button that takes the whole stack at the default price. Plan
// lines hold the item id first and the price third.
void build_open_shop_window(WindowBuilder& b, const GameState& gs, const ShopPlanLines& plan) {
  ui::heading(b, "Open a shop (town square only)");
  for (const ItemView& item : gs.inventory_items) {
    const ui::ItemLabel label = ui::item_label(item);
    const catalog::ItemDef* def = catalog::item_def(item.def);
    // Items without a catalog entry start at 10 crowns, so they can still be listed.
    const std::uint32_t default_price = def ? def->price : 10u;
    // Matches by item id and not by def, so two stacks of the same item are listed and priced
    // separately.
    const auto listed = std::find_if(plan.begin(), plan.end(), [&](const auto& l) { return std::get<0>(l) == item.id; });
    if (listed != plan.end()) {
      // The price buttons send only the item and a direction, false for down and true for up; the
      // new price is not worked out here.
      ui::icon_row(b, ui::item_icon(b.images, item.def),
                   fmt::format("{} at {} each (listed)", label.text, std::get<2>(*listed)), label.colour,
                   {RowButton{"-10%", UiAction{act::ShopPrice{item.id, false}}},
                    RowButton{"+10%", UiAction{act::ShopPrice{item.id, true}}}});
    } else {
      ui::icon_row(b, ui::item_icon(b.images, item.def), fmt::format("{} at {}", label.text, default_price),
                   label.colour, {RowButton{"List", UiAction{act::ShopAdd{item.id, item.count, default_price}}}});
    }
  }
  // An empty title counts as blank as well, because all_of is true on an empty range.
  const bool blank = std::all_of(gs.shop_title.begin(), gs.shop_title.end(),
                                 [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
  ui::paragraph(b, fmt::format("Title: {}   (change with /shoptitle your text)", blank ? "Fair prices" : gs.shop_title));
  ui::footer_button(b, "Open the shop and sit", UiAction{act::ShopOpen{}});
  ui::footer_button(b, "Close my shop", UiAction{act::ShopClose{}});
}

}  // namespace tw::client::inventory
