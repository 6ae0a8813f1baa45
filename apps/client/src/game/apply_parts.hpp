#pragma once
// The handlers of apply_server_message, one per kind of server message,
// grouped by theme into files. Each takes the message to consume and "now",
// the game clock at the moment of the call.
#include "tw/client/game/game_state.hpp"
#include "tw/protocol/s2c.hpp"

namespace tw::client::apply_detail {

namespace s2c = protocol::s2c;

// The session: hero list, entry into the world, server lines, the ignore list.
void apply_refused(GameState& gs, s2c::Refused& m, double now);
void apply_characters(GameState& gs, s2c::Characters& m, double now);
void apply_welcome(GameState& gs, s2c::Welcome& m, double now);
void apply_system(GameState& gs, s2c::System& m, double now);
void apply_chat(GameState& gs, s2c::Chat& m, double now);
void apply_world(GameState& gs, s2c::World& m, double now);
void apply_pong(GameState& gs, s2c::Pong& m, double now);
void apply_ignore_list(GameState& gs, s2c::IgnoreList& m, double now);

// The entity table and what entities do.
void apply_enter(GameState& gs, s2c::Enter& m, double now);
void apply_leave(GameState& gs, s2c::Leave& m, double now);
void apply_snapshot(GameState& gs, s2c::Snapshot& m, double now);
void apply_info(GameState& gs, s2c::Info& m, double now);
void apply_correct(GameState& gs, s2c::Correct& m, double now);
void apply_cast_start(GameState& gs, s2c::CastStart& m, double now);
void apply_cast_end(GameState& gs, s2c::CastEnd& m, double now);
void apply_revived(GameState& gs, s2c::Revived& m, double now);
void apply_escape_end(GameState& gs, s2c::EscapeEnd& m, double now);

// The own hero's statistics.
void apply_me(GameState& gs, s2c::Me& m, double now);

// Hits, heals, level-ups and deaths.
void apply_damage(GameState& gs, s2c::Damage& m, double now);
void apply_heal(GameState& gs, s2c::Heal& m, double now);
void apply_level_up(GameState& gs, s2c::LevelUp& m, double now);
void apply_died(GameState& gs, s2c::Died& m, double now);

// The inventory, the windows the server opens, trade and friends.
void apply_inventory(GameState& gs, s2c::Inventory& m, double now);
void apply_npc_dialog(GameState& gs, s2c::NpcDialog& m, double now);
void apply_bag_contents(GameState& gs, s2c::BagContents& m, double now);
void apply_shop_view(GameState& gs, s2c::ShopView& m, double now);
void apply_workshop_view(GameState& gs, s2c::WorkshopView& m, double now);
void apply_buy_shop_view(GameState& gs, s2c::BuyShopView& m, double now);
void apply_trade(GameState& gs, s2c::Trade& m, double now);
void apply_trade_closed(GameState& gs, s2c::TradeClosed& m, double now);
void apply_friend_list(GameState& gs, s2c::FriendList& m, double now);
void apply_friend_status(GameState& gs, s2c::FriendStatus& m, double now);

// Invitations.
void apply_party_invite(GameState& gs, s2c::PartyInvite& m, double now);
void apply_trade_request(GameState& gs, s2c::TradeRequest& m, double now);
void apply_friend_request(GameState& gs, s2c::FriendRequest& m, double now);

}  // namespace tw::client::apply_detail
