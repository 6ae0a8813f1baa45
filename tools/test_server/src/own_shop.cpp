// The hero's own workshop or buying shop: opened, looked at and closed.
#include "session_parts.hpp"

namespace tw::test_server::detail {

namespace s2c = protocol::s2c;

// Replaces whatever shop was open before, workshop or buying shop, since the session holds one at
// a time. A dead hero gets the same refusal as an empty recipe list.
std::vector<S2C> open_workshop(Session& s, const protocol::c2s::OpenWorkshop& m) {
  if (s.life.dead || m.lines.empty()) return {s2c::System{"A workshop needs at least one recipe."}};
  s.own_shop = OwnShop{m.title, m.lines, {}, false};
  return {s2c::System{"Your workshop is open."}};
}

std::vector<S2C> open_buy_shop(Session& s, const protocol::c2s::OpenBuyShop& m) {
  if (s.life.dead || m.lines.empty()) return {s2c::System{"A buying shop needs at least one line."}};
  // The last field marks a buying shop; view_shop reads it to choose which of the two line lists
  // to send.
  s.own_shop = OwnShop{m.title, {}, m.lines, true};
  return {s2c::System{"Your buying shop is open."}};
}

std::vector<S2C> close_shop(Session& s) {
  // Closing when nothing is open gets no answer.
  if (!s.own_shop) return {};
  s.own_shop.reset();
  return {s2c::System{"Your shop is closed."}};
}

std::vector<S2C> view_shop(Session& s, protocol::EntityId seller) {
  // The hero's own shop is the one shop known here, so another seller's id is answered like a
  // closed shop.
  if (seller != OWN_ENTITY || !s.own_shop) return {s2c::System{"That shop is closed."}};
  if (s.own_shop->buys) return {s2c::BuyShopView{OWN_ENTITY, s.own_shop->title, s.own_shop->buying}};
  return {s2c::WorkshopView{OWN_ENTITY, s.own_shop->title, s.own_shop->workshop}};
}

}  // namespace tw::test_server::detail
