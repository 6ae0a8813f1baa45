// Party, trade and friend invitations. One from an ignored player is
// declined at once, without a trace in the chat.
#include <algorithm>

#include "apply_parts.hpp"

namespace tw::client::apply_detail {

// Each handler here checks the ignore list before touching the state, so an ignored inviter leaves
// nothing for answer_newest_invite to find later.
void apply_party_invite(GameState& gs, protocol::s2c::PartyInvite& m, double) {
  if (ignore_contains(gs.ignore, m.from)) {
    gs.outbox.emplace_back(protocol::c2s::PartyAnswer{false});
    return;
  }
  push_system_text(gs, m.from + " invites you to a party. Press Y to accept, N to decline.");
  // The name is moved only after the chat line has copied it. A later invitation replaces the one
  // held here.
  gs.party_invite = std::move(m.from);
  // The order holds at most one Party entry, always at its newest place: Party, Friend A becomes
  // Friend A, Party when another party invitation comes.
  std::erase_if(gs.invite_order,
                [](const PendingInvite& p) { return std::holds_alternative<pending_invite::Party>(p); });
  gs.invite_order.emplace_back(pending_invite::Party{});
}

void apply_trade_request(GameState& gs, protocol::s2c::TradeRequest& m, double) {
  if (ignore_contains(gs.ignore, m.from)) {
    gs.outbox.emplace_back(protocol::c2s::TradeAnswer{false});
    return;
  }
  push_system_text(gs, m.from + " wants to trade. Press Y to accept, N to decline.");
  // Trade requests stay out of invite_order; answer_newest_invite looks at this field on its own.
  gs.trade_request = TradeInvite{std::move(m.from), m.from_id};
}

void apply_friend_request(GameState& gs, protocol::s2c::FriendRequest& m, double) {
  if (ignore_contains(gs.ignore, m.from)) {
    gs.outbox.emplace_back(protocol::c2s::FriendAnswer{std::move(m.from), false});
    return;
  }
  push_system_text(gs, m.from + " wants to be your friend. Press Y to accept, N to decline.");
  // A repeated request is held once, as the newest.
  std::erase(gs.friend_requests, m.from);
  gs.friend_requests.push_back(m.from);
  std::erase_if(gs.invite_order, [&](const PendingInvite& p) {
    const auto* f = std::get_if<pending_invite::Friend>(&p);
    return f != nullptr && f->name == m.from;
  });
  // The name is moved out last, since the erasures above still compare with it.
  gs.invite_order.emplace_back(pending_invite::Friend{std::move(m.from)});
  gs.dirty = true;
}

}  // namespace tw::client::apply_detail
