#pragma once
// Everything the server tells the client. The variant order is the wire
// index: never reorder.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "tw/protocol/bytes.hpp"
#include "tw/protocol/decode_error.hpp"
#include "tw/protocol/field_list.hpp"
#include "tw/protocol/records.hpp"
#include "tw/protocol/self_stats.hpp"

namespace tw::protocol {

namespace s2c {

// The server refuses a request; `reason` is for the player.
struct Refused {
  static constexpr std::uint32_t WIRE_INDEX = 0;
  static constexpr std::string_view TYPE_NAME = "Refused";
  std::string reason{};
  friend bool operator==(const Refused&, const Refused&) = default;
};
template <RecordOf<Refused> R, class V>
constexpr void fields(R& r, V&& v) {
  v("reason", r.reason);
}

// The heroes of the account, in the server's order.
struct Characters {
  static constexpr std::uint32_t WIRE_INDEX = 1;
  static constexpr std::string_view TYPE_NAME = "Characters";
  std::vector<CharSummary> heroes{};
  friend bool operator==(const Characters&, const Characters&) = default;
};
template <RecordOf<Characters> R, class V>
constexpr void fields(R& r, V&& v) {
  v("heroes", r.heroes);
}

// The player entered the world; `you` is the own hero.
struct Welcome {
  static constexpr std::uint32_t WIRE_INDEX = 2;
  static constexpr std::string_view TYPE_NAME = "Welcome";
  EntityId you{};
  std::uint64_t tick{};
  EntityInfo info{};
  P2 pos{};
  bool welcome_flag{};
  friend bool operator==(const Welcome&, const Welcome&) = default;
};
template <RecordOf<Welcome> R, class V>
constexpr void fields(R& r, V&& v) {
  v("you", r.you);
  v("tick", r.tick);
  v("info", r.info);
  v("pos", r.pos);
  v("welcome_flag", r.welcome_flag);
}

// An entity came into view.
struct Enter {
  static constexpr std::uint32_t WIRE_INDEX = 3;
  static constexpr std::string_view TYPE_NAME = "Enter";
  EntityInfo info{};
  friend bool operator==(const Enter&, const Enter&) = default;
};
template <RecordOf<Enter> R, class V>
constexpr void fields(R& r, V&& v) {
  v("info", r.info);
}

// The entity left the view.
struct Leave {
  static constexpr std::uint32_t WIRE_INDEX = 4;
  static constexpr std::string_view TYPE_NAME = "Leave";
  EntityId id{};
  friend bool operator==(const Leave&, const Leave&) = default;
};
template <RecordOf<Leave> R, class V>
constexpr void fields(R& r, V&& v) {
  v("id", r.id);
}

// The states of the entities in view at a server tick.
struct Snapshot {
  static constexpr std::uint32_t WIRE_INDEX = 5;
  static constexpr std::string_view TYPE_NAME = "Snapshot";
  std::uint64_t tick{};
  std::vector<EntityState> states{};
  friend bool operator==(const Snapshot&, const Snapshot&) = default;
};
template <RecordOf<Snapshot> R, class V>
constexpr void fields(R& r, V&& v) {
  v("tick", r.tick);
  v("states", r.states);
}

// The own hero's whole statistics record.
struct Me {
  static constexpr std::uint32_t WIRE_INDEX = 6;
  static constexpr std::string_view TYPE_NAME = "Me";
  SelfStats stats{};
  friend bool operator==(const Me&, const Me&) = default;
};
template <RecordOf<Me> R, class V>
constexpr void fields(R& r, V&& v) {
  v("stats", r.stats);
}

// The server puts the own hero back to `pos`.
struct Correct {
  static constexpr std::uint32_t WIRE_INDEX = 7;
  static constexpr std::string_view TYPE_NAME = "Correct";
  std::uint32_t seq{};
  P2 pos{};
  friend bool operator==(const Correct&, const Correct&) = default;
};
template <RecordOf<Correct> R, class V>
constexpr void fields(R& r, V&& v) {
  v("seq", r.seq);
  v("pos", r.pos);
}

// The whole inventory: carried, worn (slot first) and learned recipes.
struct Inventory {
  static constexpr std::uint32_t WIRE_INDEX = 8;
  static constexpr std::string_view TYPE_NAME = "Inventory";
  std::vector<ItemView> items{};
  std::vector<std::pair<Slot, ItemView>> worn{};
  std::vector<std::string> recipes{};
  friend bool operator==(const Inventory&, const Inventory&) = default;
};
template <RecordOf<Inventory> R, class V>
constexpr void fields(R& r, V&& v) {
  v("items", r.items);
  v("worn", r.worn);
  v("recipes", r.recipes);
}

// A hit; `skill` is absent for a plain attack.
struct Damage {
  static constexpr std::uint32_t WIRE_INDEX = 9;
  static constexpr std::string_view TYPE_NAME = "Damage";
  EntityId source{};
  EntityId target{};
  std::uint32_t amount{};
  bool crit{};
  bool miss{};
  std::optional<std::string> skill{};
  friend bool operator==(const Damage&, const Damage&) = default;
};
template <RecordOf<Damage> R, class V>
constexpr void fields(R& r, V&& v) {
  v("source", r.source);
  v("target", r.target);
  v("amount", r.amount);
  v("crit", r.crit);
  v("miss", r.miss);
  v("skill", r.skill);
}

// A heal.
struct Heal {
  static constexpr std::uint32_t WIRE_INDEX = 10;
  static constexpr std::string_view TYPE_NAME = "Heal";
  EntityId source{};
  EntityId target{};
  std::uint32_t amount{};
  friend bool operator==(const Heal&, const Heal&) = default;
};
template <RecordOf<Heal> R, class V>
constexpr void fields(R& r, V&& v) {
  v("source", r.source);
  v("target", r.target);
  v("amount", r.amount);
}

// A cast begins.
struct CastStart {
  static constexpr std::uint32_t WIRE_INDEX = 11;
  static constexpr std::string_view TYPE_NAME = "CastStart";
  EntityId caster{};
  std::string skill{};
  std::optional<EntityId> target{};
  float seconds{};
  friend bool operator==(const CastStart&, const CastStart&) = default;
};
template <RecordOf<CastStart> R, class V>
constexpr void fields(R& r, V&& v) {
  v("caster", r.caster);
  v("skill", r.skill);
  v("target", r.target);
  v("seconds", r.seconds);
}

// A cast is over; `completed` when it went off.
struct CastEnd {
  static constexpr std::uint32_t WIRE_INDEX = 12;
  static constexpr std::string_view TYPE_NAME = "CastEnd";
  EntityId caster{};
  bool completed{};
  friend bool operator==(const CastEnd&, const CastEnd&) = default;
};
template <RecordOf<CastEnd> R, class V>
constexpr void fields(R& r, V&& v) {
  v("caster", r.caster);
  v("completed", r.completed);
}

// An entity died.
struct Died {
  static constexpr std::uint32_t WIRE_INDEX = 13;
  static constexpr std::string_view TYPE_NAME = "Died";
  EntityId victim{};
  std::optional<EntityId> killer{};
  friend bool operator==(const Died&, const Died&) = default;
};
template <RecordOf<Died> R, class V>
constexpr void fields(R& r, V&& v) {
  v("victim", r.victim);
  v("killer", r.killer);
}

// An entity is alive again.
struct Revived {
  static constexpr std::uint32_t WIRE_INDEX = 14;
  static constexpr std::string_view TYPE_NAME = "Revived";
  EntityId id{};
  friend bool operator==(const Revived&, const Revived&) = default;
};
template <RecordOf<Revived> R, class V>
constexpr void fields(R& r, V&& v) {
  v("id", r.id);
}

// An entity reached a level.
struct LevelUp {
  static constexpr std::uint32_t WIRE_INDEX = 15;
  static constexpr std::string_view TYPE_NAME = "LevelUp";
  EntityId id{};
  std::uint8_t level{};
  friend bool operator==(const LevelUp&, const LevelUp&) = default;
};
template <RecordOf<LevelUp> R, class V>
constexpr void fields(R& r, V&& v) {
  v("id", r.id);
  v("level", r.level);
}

// An entity began to read a Scroll of Escape.
struct EscapeStart {
  static constexpr std::uint32_t WIRE_INDEX = 16;
  static constexpr std::string_view TYPE_NAME = "EscapeStart";
  EntityId id{};
  friend bool operator==(const EscapeStart&, const EscapeStart&) = default;
};
template <RecordOf<EscapeStart> R, class V>
constexpr void fields(R& r, V&& v) {
  v("id", r.id);
}

// The reading is over; `arrived` when it brought the hero home.
struct EscapeEnd {
  static constexpr std::uint32_t WIRE_INDEX = 17;
  static constexpr std::string_view TYPE_NAME = "EscapeEnd";
  EntityId id{};
  bool arrived{};
  friend bool operator==(const EscapeEnd&, const EscapeEnd&) = default;
};
template <RecordOf<EscapeEnd> R, class V>
constexpr void fields(R& r, V&& v) {
  v("id", r.id);
  v("arrived", r.arrived);
}

// An entity has arrived.
struct Arrived {
  static constexpr std::uint32_t WIRE_INDEX = 18;
  static constexpr std::string_view TYPE_NAME = "Arrived";
  EntityId id{};
  friend bool operator==(const Arrived&, const Arrived&) = default;
};
template <RecordOf<Arrived> R, class V>
constexpr void fields(R& r, V&& v) {
  v("id", r.id);
}

// A line of text from the server.
struct System {
  static constexpr std::uint32_t WIRE_INDEX = 19;
  static constexpr std::string_view TYPE_NAME = "System";
  std::string text{};
  friend bool operator==(const System&, const System&) = default;
};
template <RecordOf<System> R, class V>
constexpr void fields(R& r, V&& v) {
  v("text", r.text);
}

// A chat line.
struct Chat {
  static constexpr std::uint32_t WIRE_INDEX = 20;
  static constexpr std::string_view TYPE_NAME = "Chat";
  ChatChannel channel{};
  std::string from{};
  std::string text{};
  friend bool operator==(const Chat&, const Chat&) = default;
};
template <RecordOf<Chat> R, class V>
constexpr void fields(R& r, V&& v) {
  v("channel", r.channel);
  v("from", r.from);
  v("text", r.text);
}

// The player talks to an NPC; `offer` carries the dialog's data.
struct NpcDialog {
  static constexpr std::uint32_t WIRE_INDEX = 21;
  static constexpr std::string_view TYPE_NAME = "NpcDialog";
  EntityId npc{};
  NpcRole role{};
  NpcOffer offer{};
  friend bool operator==(const NpcDialog&, const NpcDialog&) = default;
};
template <RecordOf<NpcDialog> R, class V>
constexpr void fields(R& r, V&& v) {
  v("npc", r.npc);
  v("role", r.role);
  v("offer", r.offer);
}

// What lies in a bag.
struct BagContents {
  static constexpr std::uint32_t WIRE_INDEX = 22;
  static constexpr std::string_view TYPE_NAME = "BagContents";
  EntityId bag{};
  std::vector<ItemView> items{};
  friend bool operator==(const BagContents&, const BagContents&) = default;
};
template <RecordOf<BagContents> R, class V>
constexpr void fields(R& r, V&& v) {
  v("bag", r.bag);
  v("items", r.items);
}

// A party invitation.
struct PartyInvite {
  static constexpr std::uint32_t WIRE_INDEX = 23;
  static constexpr std::string_view TYPE_NAME = "PartyInvite";
  std::string from{};
  friend bool operator==(const PartyInvite&, const PartyInvite&) = default;
};
template <RecordOf<PartyInvite> R, class V>
constexpr void fields(R& r, V&& v) {
  v("from", r.from);
}

// A player's sell shop.
struct ShopView {
  static constexpr std::uint32_t WIRE_INDEX = 24;
  static constexpr std::string_view TYPE_NAME = "ShopView";
  EntityId seller{};
  std::string title{};
  std::vector<ShopLine> lines{};
  friend bool operator==(const ShopView&, const ShopView&) = default;
};
template <RecordOf<ShopView> R, class V>
constexpr void fields(R& r, V&& v) {
  v("seller", r.seller);
  v("title", r.title);
  v("lines", r.lines);
}

// The whole state of the open trade at revision `rev`.
struct Trade {
  static constexpr std::uint32_t WIRE_INDEX = 25;
  static constexpr std::string_view TYPE_NAME = "Trade";
  std::string partner{};
  std::vector<ItemView> mine{};
  std::uint64_t my_money{};
  std::vector<ItemView> theirs{};
  std::uint64_t their_money{};
  bool mine_confirmed{};
  bool theirs_confirmed{};
  std::uint32_t rev{};
  friend bool operator==(const Trade&, const Trade&) = default;
};
template <RecordOf<Trade> R, class V>
constexpr void fields(R& r, V&& v) {
  v("partner", r.partner);
  v("mine", r.mine);
  v("my_money", r.my_money);
  v("theirs", r.theirs);
  v("their_money", r.their_money);
  v("mine_confirmed", r.mine_confirmed);
  v("theirs_confirmed", r.theirs_confirmed);
  v("rev", r.rev);
}

// A player asks to trade.
struct TradeRequest {
  static constexpr std::uint32_t WIRE_INDEX = 26;
  static constexpr std::string_view TYPE_NAME = "TradeRequest";
  std::string from{};
  EntityId from_id{};
  friend bool operator==(const TradeRequest&, const TradeRequest&) = default;
};
template <RecordOf<TradeRequest> R, class V>
constexpr void fields(R& r, V&& v) {
  v("from", r.from);
  v("from_id", r.from_id);
}

// The trade is over; `completed` when it was carried out.
struct TradeClosed {
  static constexpr std::uint32_t WIRE_INDEX = 27;
  static constexpr std::string_view TYPE_NAME = "TradeClosed";
  bool completed{};
  friend bool operator==(const TradeClosed&, const TradeClosed&) = default;
};
template <RecordOf<TradeClosed> R, class V>
constexpr void fields(R& r, V&& v) {
  v("completed", r.completed);
}

// Region states (x, z, state) and the number of players online.
struct World {
  static constexpr std::uint32_t WIRE_INDEX = 28;
  static constexpr std::string_view TYPE_NAME = "World";
  std::vector<std::tuple<std::int16_t, std::int16_t, RegionState>> regions{};
  std::uint32_t players_online{};
  friend bool operator==(const World&, const World&) = default;
};
template <RecordOf<World> R, class V>
constexpr void fields(R& r, V&& v) {
  v("regions", r.regions);
  v("players_online", r.players_online);
}

// The answer to a Ping, with the client time sent back unchanged.
struct Pong {
  static constexpr std::uint32_t WIRE_INDEX = 29;
  static constexpr std::string_view TYPE_NAME = "Pong";
  double client_time{};
  std::uint64_t tick{};
  friend bool operator==(const Pong&, const Pong&) = default;
};
template <RecordOf<Pong> R, class V>
constexpr void fields(R& r, V&& v) {
  v("client_time", r.client_time);
  v("tick", r.tick);
}

// A new description of an entity already in view.
struct Info {
  static constexpr std::uint32_t WIRE_INDEX = 30;
  static constexpr std::string_view TYPE_NAME = "Info";
  EntityInfo info{};
  friend bool operator==(const Info&, const Info&) = default;
};
template <RecordOf<Info> R, class V>
constexpr void fields(R& r, V&& v) {
  v("info", r.info);
}

// A player's workshop: (recipe id, fee) per line.
struct WorkshopView {
  static constexpr std::uint32_t WIRE_INDEX = 31;
  static constexpr std::string_view TYPE_NAME = "WorkshopView";
  EntityId crafter{};
  std::string title{};
  std::vector<std::pair<std::string, std::uint32_t>> lines{};
  friend bool operator==(const WorkshopView&, const WorkshopView&) = default;
};
template <RecordOf<WorkshopView> R, class V>
constexpr void fields(R& r, V&& v) {
  v("crafter", r.crafter);
  v("title", r.title);
  v("lines", r.lines);
}

// A player's buy shop: (item id, count wanted, price each) per line.
struct BuyShopView {
  static constexpr std::uint32_t WIRE_INDEX = 32;
  static constexpr std::string_view TYPE_NAME = "BuyShopView";
  EntityId buyer{};
  std::string title{};
  std::vector<std::tuple<std::string, std::uint32_t, std::uint32_t>> lines{};
  friend bool operator==(const BuyShopView&, const BuyShopView&) = default;
};
template <RecordOf<BuyShopView> R, class V>
constexpr void fields(R& r, V&& v) {
  v("buyer", r.buyer);
  v("title", r.title);
  v("lines", r.lines);
}

// A player asks to become a friend.
struct FriendRequest {
  static constexpr std::uint32_t WIRE_INDEX = 33;
  static constexpr std::string_view TYPE_NAME = "FriendRequest";
  std::string from{};
  friend bool operator==(const FriendRequest&, const FriendRequest&) = default;
};
template <RecordOf<FriendRequest> R, class V>
constexpr void fields(R& r, V&& v) {
  v("from", r.from);
}

// The whole friend list.
struct FriendList {
  static constexpr std::uint32_t WIRE_INDEX = 34;
  static constexpr std::string_view TYPE_NAME = "FriendList";
  std::vector<FriendView> friends{};
  friend bool operator==(const FriendList&, const FriendList&) = default;
};
template <RecordOf<FriendList> R, class V>
constexpr void fields(R& r, V&& v) {
  v("friends", r.friends);
}

// A friend came online (with whereabouts) or went offline.
struct FriendStatus {
  static constexpr std::uint32_t WIRE_INDEX = 35;
  static constexpr std::string_view TYPE_NAME = "FriendStatus";
  std::string name{};
  std::optional<FriendOnline> online{};
  friend bool operator==(const FriendStatus&, const FriendStatus&) = default;
};
template <RecordOf<FriendStatus> R, class V>
constexpr void fields(R& r, V&& v) {
  v("name", r.name);
  v("online", r.online);
}

// The names the own player ignores.
struct IgnoreList {
  static constexpr std::uint32_t WIRE_INDEX = 36;
  static constexpr std::string_view TYPE_NAME = "IgnoreList";
  std::vector<std::string> names{};
  friend bool operator==(const IgnoreList&, const IgnoreList&) = default;
};
template <RecordOf<IgnoreList> R, class V>
constexpr void fields(R& r, V&& v) {
  v("names", r.names);
}

}  // namespace s2c

// A server-to-client message.
using S2C = std::variant<s2c::Refused, s2c::Characters, s2c::Welcome, s2c::Enter, s2c::Leave, s2c::Snapshot, s2c::Me,
                         s2c::Correct, s2c::Inventory, s2c::Damage, s2c::Heal, s2c::CastStart, s2c::CastEnd, s2c::Died,
                         s2c::Revived, s2c::LevelUp, s2c::EscapeStart, s2c::EscapeEnd, s2c::Arrived, s2c::System,
                         s2c::Chat, s2c::NpcDialog, s2c::BagContents, s2c::PartyInvite, s2c::ShopView, s2c::Trade,
                         s2c::TradeRequest, s2c::TradeClosed, s2c::World, s2c::Pong, s2c::Info, s2c::WorkshopView,
                         s2c::BuyShopView, s2c::FriendRequest, s2c::FriendList, s2c::FriendStatus, s2c::IgnoreList>;
static_assert(std::variant_size_v<S2C> == 37);
static_assert(wire_indices_match_v<S2C>, "variant position must equal wire index");

// Encodes one message, without frame.
Bytes encode_s2c(const S2C& msg);
// Reads one message from the front of `bytes`; bytes after it are ignored.
Decoded<S2C> decode_s2c(ByteView bytes);
// The text form for diagnostics.
std::string s2c_text(const S2C& msg);

}  // namespace tw::protocol
