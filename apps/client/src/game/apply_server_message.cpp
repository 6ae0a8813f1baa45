#include "tw/client/game/apply_server_message.hpp"

#include <algorithm>

#include "apply_parts.hpp"

namespace tw::client {

namespace {

namespace s2c = protocol::s2c;
using namespace apply_detail;

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

void apply_server_message(GameState& gs, protocol::S2C message) {
  const double now = gs.clock;
  std::visit(
      Overloaded{
          [&](s2c::Refused& m) {
            gs.refusals += 1;
            gs.notice = m.reason;
            push_system_text(gs, std::move(m.reason));
          },
          [&](s2c::Characters& m) { apply_characters(gs, std::move(m)); },
          [&](s2c::Welcome& m) { apply_welcome(gs, std::move(m)); },
          [&](s2c::Enter& m) {
            const EntityId id = m.info.id;
            gs.entities.insert_or_assign(id, new_entity_entry(std::move(m.info)));
            gs.revisions.entities += 1;
          },
          [&](s2c::Leave& m) {
            gs.entities.erase(m.id);
            gs.revisions.entities += 1;
            if (gs.target && *gs.target == m.id) gs.target.reset();
          },
          [&](s2c::Snapshot& m) { apply_snapshot(gs, std::move(m), now); },
          [&](s2c::Me& m) { apply_me(gs, std::move(m), now); },
          [&](s2c::Correct& m) {
            gs.own_pos = m.pos;
            gs.pending.reset();
          },
          [&](s2c::Inventory& m) {
            gs.inventory_items = std::move(m.items);
            gs.inventory_worn = std::move(m.worn);
            gs.known_recipes = std::move(m.recipes);
            gs.revisions.inventory += 1;
            gs.dirty = true;
          },
          [&](s2c::Damage& m) { apply_damage(gs, m, now); },
          [&](s2c::Heal& m) { apply_heal(gs, m, now); },
          [&](s2c::CastStart& m) {
            gs.casts.insert_or_assign(m.caster, CastRecord{std::move(m.skill), now, m.seconds});
          },
          [&](s2c::CastEnd& m) {
            gs.casts.erase(m.caster);
            if (m.completed) {
              gs.action_times[m.caster] = now;
              if (gs.own_id && *gs.own_id == m.caster) gs.own_cast_done_at = now;
            }
          },
          [&](s2c::Died& m) { apply_died(gs, m, now); },
          [&](s2c::Revived& m) {
            if (gs.own_id && *gs.own_id == m.id) gs.dirty = true;
          },
          [&](s2c::LevelUp& m) { apply_level_up(gs, m, now); },
          [&](s2c::EscapeStart&) {},
          [&](s2c::EscapeEnd& m) {
            if (m.arrived && gs.own_id && *gs.own_id == m.id) gs.sfx_queue.push_back(SfxCue::ScrollArrival);
          },
          [&](s2c::Arrived&) {},
          [&](s2c::System& m) {
            if (gs.phase != GamePhase::World) {
              gs.notice = m.text;
              gs.dirty = true;
            }
            push_system_text(gs, std::move(m.text));
          },
          [&](s2c::Chat& m) {
            if (ignore_contains(gs.ignore, m.from)) return;
            push_chat_line(gs, m.channel, std::move(m.from), std::move(m.text));
          },
          [&](s2c::NpcDialog& m) {
            gs.open_window = OpenWindow{open_window::Npc{m.npc, m.role, std::move(m.offer)}};
            gs.dirty = true;
          },
          [&](s2c::BagContents& m) {
            if (m.items.empty()) {
              gs.open_window.reset();
            } else {
              gs.open_window = OpenWindow{open_window::Bag{m.bag, std::move(m.items)}};
            }
            gs.dirty = true;
          },
          [&](s2c::PartyInvite& m) { apply_party_invite(gs, std::move(m)); },
          [&](s2c::ShopView& m) {
            gs.open_window = OpenWindow{open_window::Shop{m.seller, std::move(m.title), std::move(m.lines)}};
            gs.dirty = true;
          },
          [&](s2c::Trade& m) {
            gs.trade_rev = m.rev;
            gs.revisions.trade += 1;
            gs.trade = TradeState{std::move(m.partner), std::move(m.mine), std::move(m.theirs), m.my_money,
                                  m.their_money,        m.mine_confirmed,  m.theirs_confirmed};
            gs.open_window = OpenWindow{open_window::Trade{}};
            gs.dirty = true;
          },
          [&](s2c::TradeRequest& m) { apply_trade_request(gs, std::move(m)); },
          [&](s2c::TradeClosed& m) {
            gs.trade.reset();
            gs.revisions.trade += 1;
            if (gs.open_window && std::holds_alternative<open_window::Trade>(*gs.open_window)) {
              gs.open_window.reset();
            }
            push_system_line(gs, m.completed ? "Trade complete." : "Trade cancelled.");
            gs.dirty = true;
          },
          [&](s2c::World& m) {
            gs.region_states = std::move(m.regions);
            gs.players_online = m.players_online;
            gs.revisions.regions += 1;
          },
          [&](s2c::Pong& m) { gs.ping_ms = static_cast<float>((now - m.client_time) * 1000.0); },
          [&](s2c::Info& m) {
            const auto it = gs.entities.find(m.info.id);
            if (it != gs.entities.end()) {
              it->second.info = std::move(m.info);
              gs.revisions.entities += 1;
            }
          },
          [&](s2c::WorkshopView& m) {
            gs.open_window = OpenWindow{open_window::Workshop{std::move(m.title), m.crafter, std::move(m.lines)}};
            gs.dirty = true;
          },
          [&](s2c::BuyShopView& m) {
            gs.open_window = OpenWindow{open_window::BuyShop{std::move(m.title), m.buyer, std::move(m.lines)}};
            gs.dirty = true;
          },
          [&](s2c::FriendRequest& m) { apply_friend_request(gs, std::move(m)); },
          [&](s2c::FriendList& m) {
            gs.friend_list = std::move(m.friends);
            gs.revisions.social += 1;
            gs.dirty = true;
          },
          [&](s2c::FriendStatus& m) {
            const auto it = std::find_if(gs.friend_list.begin(), gs.friend_list.end(),
                                         [&](const protocol::FriendView& f) { return f.name == m.name; });
            if (it != gs.friend_list.end()) {
              it->online = std::move(m.online);
              gs.revisions.social += 1;
            }
            gs.dirty = true;
          },
          [&](s2c::IgnoreList& m) { set_ignore_names(gs.ignore, m.names); },
      },
      message);
}

}  // namespace tw::client
