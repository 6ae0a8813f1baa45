/*
 * Turns the player's accept or decline into messages for the server and removes the answered
 * invitations. invite_order gives the sequence, while party_invite and friend_requests tell
 * whether an entry still stands.
 */
#include <algorithm>

#include "tw/client/core/name_key.hpp"
#include "tw/client/game/game_state.hpp"

namespace tw::client {

std::vector<C2S> answer_newest_invite(GameState& gs, bool accept) {
  std::vector<C2S> answers;
  // Stale entries (already answered or withdrawn) are dropped on the way.
  while (!gs.invite_order.empty()) {
    // Moved out before the pop because name below refers into it.
    PendingInvite entry = std::move(gs.invite_order.back());
    gs.invite_order.pop_back();
    if (std::holds_alternative<pending_invite::Party>(entry)) {
      if (gs.party_invite) {
        gs.party_invite.reset();
        answers.emplace_back(protocol::c2s::PartyAnswer{accept});
        break;
      }
      continue;
    }
    const std::string& name = std::get<pending_invite::Friend>(entry).name;
    const auto it = std::find(gs.friend_requests.begin(), gs.friend_requests.end(), name);
    if (it != gs.friend_requests.end()) {
      gs.friend_requests.erase(it);
      gs.dirty = true;
      answers.emplace_back(protocol::c2s::FriendAnswer{name, accept});
      break;
    }
  }
  // A pending trade gets the same answer in addition, so one key press can yield two messages.
  if (gs.trade_request) {
    gs.trade_request.reset();
    answers.emplace_back(protocol::c2s::TradeAnswer{accept});
  }
  return answers;
}

std::optional<C2S> take_friend_request(GameState& gs, std::string_view name) {
  const std::string wanted = name_key(name);
  const auto it = std::find_if(gs.friend_requests.begin(), gs.friend_requests.end(),
                               [&](const std::string& r) { return lowercase_text(r) == wanted; });
  if (it == gs.friend_requests.end()) return std::nullopt;
  // Copied before the erase invalidates the iterator. The stored spelling, not the typed one,
  // matches the order entry and goes into the answer, which is always a refusal.
  std::string stored = *it;
  gs.friend_requests.erase(it);
  std::erase_if(gs.invite_order, [&](const PendingInvite& p) {
    const auto* f = std::get_if<pending_invite::Friend>(&p);
    return f != nullptr && f->name == stored;
  });
  gs.dirty = true;
  return C2S{protocol::c2s::FriendAnswer{std::move(stored), false}};
}

}  // namespace tw::client
