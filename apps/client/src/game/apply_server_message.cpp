/*
 * Hands each server message to the handler for its kind through a table built at compile time. The
 * variant's index picks the row, and the row's function unpacks the message and calls the typed
 * handler with the game clock as now. Handlers change the GameState in place and may move data out
 * of the message, which belongs to this call. The table's order must follow the alternatives of
 * S2C, and the build stops if it does not.
 */
#include "tw/client/game/apply_server_message.hpp"

#include <array>
#include <cstddef>
#include <utility>
#include <variant>

#include "apply_parts.hpp"

namespace tw::client {

namespace {

using namespace apply_detail;
using protocol::S2C;

using Handler = void (*)(GameState&, S2C&, double);

template <class M, std::size_t I = 0>
constexpr std::size_t kind_of() {
  if constexpr (std::is_same_v<std::variant_alternative_t<I, S2C>, M>) {
    return I;
  } else {
    return kind_of<M, I + 1>();
  }
}

// The kind is kept beside the handler only so that the order of the table can be checked.
struct Row {
  std::size_t kind;
  Handler handle;
};

// F is a template argument, so the lambda captures nothing and converts to the plain Handler
// pointer. The result of get_if is used unchecked: a row may only be called with a message that
// holds M.
template <class M, void (*F)(GameState&, M&, double)>
constexpr Row row() {
  return Row{kind_of<M>(), [](GameState& gs, S2C& message, double now) { F(gs, *std::get_if<M>(&message), now); }};
}

// Messages that carry nothing the client uses.
template <class M>
void ignore(GameState&, M&, double) {}

// One handler per kind of message, in the order of the message kinds.
constexpr std::array<Row, std::variant_size_v<S2C>> HANDLERS{
    row<s2c::Refused, apply_refused>(),
    row<s2c::Characters, apply_characters>(),
    row<s2c::Welcome, apply_welcome>(),
    row<s2c::Enter, apply_enter>(),
    row<s2c::Leave, apply_leave>(),
    row<s2c::Snapshot, apply_snapshot>(),
    row<s2c::Me, apply_me>(),
    row<s2c::Correct, apply_correct>(),
    row<s2c::Inventory, apply_inventory>(),
    row<s2c::Damage, apply_damage>(),
    row<s2c::Heal, apply_heal>(),
    row<s2c::CastStart, apply_cast_start>(),
    row<s2c::CastEnd, apply_cast_end>(),
    row<s2c::Died, apply_died>(),
    row<s2c::Revived, apply_revived>(),
    row<s2c::LevelUp, apply_level_up>(),
    row<s2c::EscapeStart, ignore<s2c::EscapeStart>>(),
    row<s2c::EscapeEnd, apply_escape_end>(),
    row<s2c::Arrived, ignore<s2c::Arrived>>(),
    row<s2c::System, apply_system>(),
    row<s2c::Chat, apply_chat>(),
    row<s2c::NpcDialog, apply_npc_dialog>(),
    row<s2c::BagContents, apply_bag_contents>(),
    row<s2c::PartyInvite, apply_party_invite>(),
    row<s2c::ShopView, apply_shop_view>(),
    row<s2c::Trade, apply_trade>(),
    row<s2c::TradeRequest, apply_trade_request>(),
    row<s2c::TradeClosed, apply_trade_closed>(),
    row<s2c::World, apply_world>(),
    row<s2c::Pong, apply_pong>(),
    row<s2c::Info, apply_info>(),
    row<s2c::WorkshopView, apply_workshop_view>(),
    row<s2c::BuyShopView, apply_buy_shop_view>(),
    row<s2c::FriendRequest, apply_friend_request>(),
    row<s2c::FriendList, apply_friend_list>(),
    row<s2c::FriendStatus, apply_friend_status>(),
    row<s2c::IgnoreList, apply_ignore_list>(),
};

// Row i handles message kind i, so the lookup is one index and no kind is
// left without a handler.
constexpr bool every_kind_in_its_row() {
  for (std::size_t i = 0; i < HANDLERS.size(); ++i) {
    if (HANDLERS[i].kind != i || HANDLERS[i].handle == nullptr) return false;
  }
  return true;
}
// Two swapped rows fail on kind. A new alternative without a row leaves the last element zeroed,
// and its null handle fails as well.
static_assert(every_kind_in_its_row());

}  // namespace

void apply_server_message(GameState& gs, protocol::S2C message) {
  // The index of a valueless variant is variant_npos, far outside the table.
  if (message.valueless_by_exception()) return;
  HANDLERS[message.index()].handle(gs, message, gs.clock);
}

}  // namespace tw::client
