#pragma once
// The larger cases of apply_server_message, one file per theme. Each takes
// "now" as the game clock at the moment of the call.
#include "tw/client/game/game_state.hpp"
#include "tw/protocol/s2c.hpp"

namespace tw::client::apply_detail {

void apply_characters(GameState& gs, protocol::s2c::Characters m);
void apply_welcome(GameState& gs, protocol::s2c::Welcome m);
void apply_snapshot(GameState& gs, protocol::s2c::Snapshot m, double now);
void apply_me(GameState& gs, protocol::s2c::Me m, double now);
void apply_damage(GameState& gs, const protocol::s2c::Damage& m, double now);
void apply_heal(GameState& gs, const protocol::s2c::Heal& m, double now);
void apply_level_up(GameState& gs, const protocol::s2c::LevelUp& m, double now);
void apply_died(GameState& gs, const protocol::s2c::Died& m, double now);
void apply_party_invite(GameState& gs, protocol::s2c::PartyInvite m);
void apply_trade_request(GameState& gs, protocol::s2c::TradeRequest m);
void apply_friend_request(GameState& gs, protocol::s2c::FriendRequest m);

}  // namespace tw::client::apply_detail
