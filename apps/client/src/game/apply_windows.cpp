// The inventory, the windows the server opens, trade and the friend list:
// each asks the windows to be built again.
#include <algorithm>

#include "apply_parts.hpp"

namespace tw::client::apply_detail {

namespace {

// Replaces whatever window is open, since the state holds one at a time, and marks the state dirty
// so that the new one gets built.
void open(GameState& gs, OpenWindow window) {
  gs.open_window = std::move(window);
  gs.dirty = true;
}

}  // namespace

// The message carries the whole inventory: items, worn gear and recipes each replace the previous
// ones, nothing is merged.
void apply_inventory(GameState& gs, s2c::Inventory& m, double) {
  gs.inventory_items = std::move(m.items);
  gs.inventory_worn = std::move(m.worn);
  gs.known_recipes = std::move(m.recipes);
  gs.dirty = true;
}

void apply_npc_dialog(GameState& gs, s2c::NpcDialog& m, double) {
  open(gs, OpenWindow{open_window::Npc{m.npc, m.role, std::move(m.offer)}});
}

// An empty bag closes whatever window is open.
void apply_bag_contents(GameState& gs, s2c::BagContents& m, double) {
  if (m.items.empty()) {
    // An opened bag that has just been emptied ends here too, as does any unrelated window.
    gs.open_window.reset();
    gs.dirty = true;
    return;
  }
  open(gs, OpenWindow{open_window::Bag{m.bag, std::move(m.items)}});
}

void apply_shop_view(GameState& gs, s2c::ShopView& m, double) {
  open(gs, OpenWindow{open_window::Shop{m.seller, std::move(m.title), std::move(m.lines)}});
}

void apply_workshop_view(GameState& gs, s2c::WorkshopView& m, double) {
  open(gs, OpenWindow{open_window::Workshop{std::move(m.title), m.crafter, std::move(m.lines)}});
}

void apply_buy_shop_view(GameState& gs, s2c::BuyShopView& m, double) {
  open(gs, OpenWindow{open_window::BuyShop{std::move(m.title), m.buyer, std::move(m.lines)}});
}

void apply_trade(GameState& gs, s2c::Trade& m, double) {
  // The revision is kept beside the trade, not inside it, so apply_trade_closed leaves it standing
  // when it resets the trade.
  gs.trade_rev = m.rev;
  // Every Trade message rebuilds the whole state, both confirmations included, so nothing from the
  // previous offer survives.
  gs.trade = TradeState{std::move(m.partner), std::move(m.mine), std::move(m.theirs), m.my_money,
                        m.their_money,        m.mine_confirmed,  m.theirs_confirmed};
  // The Trade window holds no data of its own; its contents are in gs.trade, which is therefore
  // filled first.
  open(gs, OpenWindow{open_window::Trade{}});
}

void apply_trade_closed(GameState& gs, s2c::TradeClosed& m, double) {
  gs.trade.reset();
  // Only the trade window is closed; if another window has taken its place, that one stays open.
  if (gs.open_window && std::holds_alternative<open_window::Trade>(*gs.open_window)) gs.open_window.reset();
  push_system_line(gs, m.completed ? "Trade complete." : "Trade cancelled.");
  gs.dirty = true;
}

void apply_friend_list(GameState& gs, s2c::FriendList& m, double) {
  // Replaces the list whole, so online states set by apply_friend_status last only until the next
  // list.
  gs.friend_list = std::move(m.friends);
  gs.dirty = true;
}

// The window is built again whether or not the name is a friend's.
void apply_friend_status(GameState& gs, s2c::FriendStatus& m, double) {
  const auto it = std::find_if(gs.friend_list.begin(), gs.friend_list.end(),
                               [&](const protocol::FriendView& f) { return f.name == m.name; });
  // A status for a name outside the list is dropped; no friend is added by it.
  if (it != gs.friend_list.end()) it->online = std::move(m.online);
  gs.dirty = true;
}

}  // namespace tw::client::apply_detail
