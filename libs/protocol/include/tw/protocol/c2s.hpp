#pragma once
// Everything the client can say to the server. The variant order is the wire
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
#include "tw/protocol/secret_text.hpp"

namespace tw::protocol {

namespace c2s {

// Log the account in; `protocol` is PROTOCOL_VERSION, `world_hash` the compatibility value.
struct Login {
  static constexpr std::uint32_t WIRE_INDEX = 0;
  static constexpr std::string_view TYPE_NAME = "Login";
  std::uint32_t protocol{};
  std::uint64_t world_hash{};
  std::string account{};
  SecretText password{};
  friend bool operator==(const Login&, const Login&) = default;
};
template <RecordOf<Login> R, class V>
constexpr void fields(R& r, V&& v) {
  v("protocol", r.protocol);
  v("world_hash", r.world_hash);
  v("account", r.account);
  v("password", r.password);
}

// Create a new hero on the account.
struct CreateCharacter {
  static constexpr std::uint32_t WIRE_INDEX = 1;
  static constexpr std::string_view TYPE_NAME = "CreateCharacter";
  std::string name{};
  Race race{};
  Class class_{};
  friend bool operator==(const CreateCharacter&, const CreateCharacter&) = default;
};
template <RecordOf<CreateCharacter> R, class V>
constexpr void fields(R& r, V&& v) {
  v("name", r.name);
  v("race", r.race);
  v("class", r.class_);
}

// Enter the world with the hero of that name.
struct EnterWorld {
  static constexpr std::uint32_t WIRE_INDEX = 2;
  static constexpr std::string_view TYPE_NAME = "EnterWorld";
  std::string name{};
  friend bool operator==(const EnterWorld&, const EnterWorld&) = default;
};
template <RecordOf<EnterWorld> R, class V>
constexpr void fields(R& r, V&& v) {
  v("name", r.name);
}

// The own hero's position and facing; `seq` counts Move messages.
struct Move {
  static constexpr std::uint32_t WIRE_INDEX = 3;
  static constexpr std::string_view TYPE_NAME = "Move";
  std::uint32_t seq{};
  P2 pos{};
  float yaw{};
  bool moving{};
  friend bool operator==(const Move&, const Move&) = default;
};
template <RecordOf<Move> R, class V>
constexpr void fields(R& r, V&& v) {
  v("seq", r.seq);
  v("pos", r.pos);
  v("yaw", r.yaw);
  v("moving", r.moving);
}

// Select a target, or clear the selection.
struct SetTarget {
  static constexpr std::uint32_t WIRE_INDEX = 4;
  static constexpr std::string_view TYPE_NAME = "SetTarget";
  std::optional<EntityId> target{};
  friend bool operator==(const SetTarget&, const SetTarget&) = default;
};
template <RecordOf<SetTarget> R, class V>
constexpr void fields(R& r, V&& v) {
  v("target", r.target);
}

// Attack the entity; `force` marks a forced order.
struct Attack {
  static constexpr std::uint32_t WIRE_INDEX = 5;
  static constexpr std::string_view TYPE_NAME = "Attack";
  EntityId target{};
  bool force{};
  friend bool operator==(const Attack&, const Attack&) = default;
};
template <RecordOf<Attack> R, class V>
constexpr void fields(R& r, V&& v) {
  v("target", r.target);
  v("force", r.force);
}

// Use the skill, on the target if one is given.
struct UseSkill {
  static constexpr std::uint32_t WIRE_INDEX = 6;
  static constexpr std::string_view TYPE_NAME = "UseSkill";
  std::string skill{};
  std::optional<EntityId> target{};
  bool force{};
  friend bool operator==(const UseSkill&, const UseSkill&) = default;
};
template <RecordOf<UseSkill> R, class V>
constexpr void fields(R& r, V&& v) {
  v("skill", r.skill);
  v("target", r.target);
  v("force", r.force);
}

// Stop the current action.
struct Stop {
  static constexpr std::uint32_t WIRE_INDEX = 7;
  static constexpr std::string_view TYPE_NAME = "Stop";
  friend bool operator==(const Stop&, const Stop&) = default;
};
template <RecordOf<Stop> R, class V>
constexpr void fields(R&, V&&) {}

// Sit down.
struct Sit {
  static constexpr std::uint32_t WIRE_INDEX = 8;
  static constexpr std::string_view TYPE_NAME = "Sit";
  friend bool operator==(const Sit&, const Sit&) = default;
};
template <RecordOf<Sit> R, class V>
constexpr void fields(R&, V&&) {}

// Use the item.
struct UseItem {
  static constexpr std::uint32_t WIRE_INDEX = 9;
  static constexpr std::string_view TYPE_NAME = "UseItem";
  ItemId item{};
  friend bool operator==(const UseItem&, const UseItem&) = default;
};
template <RecordOf<UseItem> R, class V>
constexpr void fields(R& r, V&& v) {
  v("item", r.item);
}

// Put the item on.
struct Equip {
  static constexpr std::uint32_t WIRE_INDEX = 10;
  static constexpr std::string_view TYPE_NAME = "Equip";
  ItemId item{};
  friend bool operator==(const Equip&, const Equip&) = default;
};
template <RecordOf<Equip> R, class V>
constexpr void fields(R& r, V&& v) {
  v("item", r.item);
}

// Take off what is worn in the slot.
struct Unequip {
  static constexpr std::uint32_t WIRE_INDEX = 11;
  static constexpr std::string_view TYPE_NAME = "Unequip";
  Slot slot{};
  friend bool operator==(const Unequip&, const Unequip&) = default;
};
template <RecordOf<Unequip> R, class V>
constexpr void fields(R& r, V&& v) {
  v("slot", r.slot);
}

// Destroy that many of the item.
struct DestroyItem {
  static constexpr std::uint32_t WIRE_INDEX = 12;
  static constexpr std::string_view TYPE_NAME = "DestroyItem";
  ItemId item{};
  std::uint32_t count{};
  friend bool operator==(const DestroyItem&, const DestroyItem&) = default;
};
template <RecordOf<DestroyItem> R, class V>
constexpr void fields(R& r, V&& v) {
  v("item", r.item);
  v("count", r.count);
}

// Pick up the bag entity.
struct PickUpBag {
  static constexpr std::uint32_t WIRE_INDEX = 13;
  static constexpr std::string_view TYPE_NAME = "PickUpBag";
  EntityId bag{};
  friend bool operator==(const PickUpBag&, const PickUpBag&) = default;
};
template <RecordOf<PickUpBag> R, class V>
constexpr void fields(R& r, V&& v) {
  v("bag", r.bag);
}

// Take from the bag: the named item, or no particular one.
struct TakeFromBag {
  static constexpr std::uint32_t WIRE_INDEX = 14;
  static constexpr std::string_view TYPE_NAME = "TakeFromBag";
  EntityId bag{};
  std::optional<ItemId> item{};
  friend bool operator==(const TakeFromBag&, const TakeFromBag&) = default;
};
template <RecordOf<TakeFromBag> R, class V>
constexpr void fields(R& r, V&& v) {
  v("bag", r.bag);
  v("item", r.item);
}

// Talk to the non-player character.
struct Talk {
  static constexpr std::uint32_t WIRE_INDEX = 15;
  static constexpr std::string_view TYPE_NAME = "Talk";
  EntityId npc{};
  friend bool operator==(const Talk&, const Talk&) = default;
};
template <RecordOf<Talk> R, class V>
constexpr void fields(R& r, V&& v) {
  v("npc", r.npc);
}

// Buy that many of the catalog item `def`.
struct Buy {
  static constexpr std::uint32_t WIRE_INDEX = 16;
  static constexpr std::string_view TYPE_NAME = "Buy";
  EntityId npc{};
  std::string def{};
  std::uint32_t count{};
  friend bool operator==(const Buy&, const Buy&) = default;
};
template <RecordOf<Buy> R, class V>
constexpr void fields(R& r, V&& v) {
  v("npc", r.npc);
  v("def", r.def);
  v("count", r.count);
}

// Sell that many of the item.
struct Sell {
  static constexpr std::uint32_t WIRE_INDEX = 17;
  static constexpr std::string_view TYPE_NAME = "Sell";
  EntityId npc{};
  ItemId item{};
  std::uint32_t count{};
  friend bool operator==(const Sell&, const Sell&) = default;
};
template <RecordOf<Sell> R, class V>
constexpr void fields(R& r, V&& v) {
  v("npc", r.npc);
  v("item", r.item);
  v("count", r.count);
}

// Travel with the gatekeeper to the drop point with that id.
struct DropTo {
  static constexpr std::uint32_t WIRE_INDEX = 18;
  static constexpr std::string_view TYPE_NAME = "DropTo";
  EntityId npc{};
  std::string point{};
  friend bool operator==(const DropTo&, const DropTo&) = default;
};
template <RecordOf<DropTo> R, class V>
constexpr void fields(R& r, V&& v) {
  v("npc", r.npc);
  v("point", r.point);
}

// Have the character repair.
struct Repair {
  static constexpr std::uint32_t WIRE_INDEX = 19;
  static constexpr std::string_view TYPE_NAME = "Repair";
  EntityId npc{};
  friend bool operator==(const Repair&, const Repair&) = default;
};
template <RecordOf<Repair> R, class V>
constexpr void fields(R& r, V&& v) {
  v("npc", r.npc);
}

// Have the character enchant the item with the scroll item.
struct Enchant {
  static constexpr std::uint32_t WIRE_INDEX = 20;
  static constexpr std::string_view TYPE_NAME = "Enchant";
  EntityId npc{};
  ItemId item{};
  ItemId scroll{};
  friend bool operator==(const Enchant&, const Enchant&) = default;
};
template <RecordOf<Enchant> R, class V>
constexpr void fields(R& r, V&& v) {
  v("npc", r.npc);
  v("item", r.item);
  v("scroll", r.scroll);
}

// Put that many of the item into the warehouse.
struct Deposit {
  static constexpr std::uint32_t WIRE_INDEX = 21;
  static constexpr std::string_view TYPE_NAME = "Deposit";
  EntityId npc{};
  ItemId item{};
  std::uint32_t count{};
  friend bool operator==(const Deposit&, const Deposit&) = default;
};
template <RecordOf<Deposit> R, class V>
constexpr void fields(R& r, V&& v) {
  v("npc", r.npc);
  v("item", r.item);
  v("count", r.count);
}

// Take that many of the item out of the warehouse.
struct Withdraw {
  static constexpr std::uint32_t WIRE_INDEX = 22;
  static constexpr std::string_view TYPE_NAME = "Withdraw";
  EntityId npc{};
  ItemId item{};
  std::uint32_t count{};
  friend bool operator==(const Withdraw&, const Withdraw&) = default;
};
template <RecordOf<Withdraw> R, class V>
constexpr void fields(R& r, V&& v) {
  v("npc", r.npc);
  v("item", r.item);
  v("count", r.count);
}

// Craft by the recipe with that id.
struct Craft {
  static constexpr std::uint32_t WIRE_INDEX = 23;
  static constexpr std::string_view TYPE_NAME = "Craft";
  std::string recipe{};
  friend bool operator==(const Craft&, const Craft&) = default;
};
template <RecordOf<Craft> R, class V>
constexpr void fields(R& r, V&& v) {
  v("recipe", r.recipe);
}

// Start the escape.
struct StartEscape {
  static constexpr std::uint32_t WIRE_INDEX = 24;
  static constexpr std::string_view TYPE_NAME = "StartEscape";
  friend bool operator==(const StartEscape&, const StartEscape&) = default;
};
template <RecordOf<StartEscape> R, class V>
constexpr void fields(R&, V&&) {}

// Come back after death.
struct Respawn {
  static constexpr std::uint32_t WIRE_INDEX = 25;
  static constexpr std::string_view TYPE_NAME = "Respawn";
  friend bool operator==(const Respawn&, const Respawn&) = default;
};
template <RecordOf<Respawn> R, class V>
constexpr void fields(R&, V&&) {}

// Say the text on the channel; `to` names the addressee of a whisper.
struct Chat {
  static constexpr std::uint32_t WIRE_INDEX = 26;
  static constexpr std::string_view TYPE_NAME = "Chat";
  ChatChannel channel{};
  std::optional<std::string> to{};
  std::string text{};
  friend bool operator==(const Chat&, const Chat&) = default;
};
template <RecordOf<Chat> R, class V>
constexpr void fields(R& r, V&& v) {
  v("channel", r.channel);
  v("to", r.to);
  v("text", r.text);
}

// Invite the player of that name into the party.
struct PartyInvite {
  static constexpr std::uint32_t WIRE_INDEX = 27;
  static constexpr std::string_view TYPE_NAME = "PartyInvite";
  std::string name{};
  friend bool operator==(const PartyInvite&, const PartyInvite&) = default;
};
template <RecordOf<PartyInvite> R, class V>
constexpr void fields(R& r, V&& v) {
  v("name", r.name);
}

// Accept or refuse the pending party invitation.
struct PartyAnswer {
  static constexpr std::uint32_t WIRE_INDEX = 28;
  static constexpr std::string_view TYPE_NAME = "PartyAnswer";
  bool accept{};
  friend bool operator==(const PartyAnswer&, const PartyAnswer&) = default;
};
template <RecordOf<PartyAnswer> R, class V>
constexpr void fields(R& r, V&& v) {
  v("accept", r.accept);
}

// Leave the party.
struct PartyLeave {
  static constexpr std::uint32_t WIRE_INDEX = 29;
  static constexpr std::string_view TYPE_NAME = "PartyLeave";
  friend bool operator==(const PartyLeave&, const PartyLeave&) = default;
};
template <RecordOf<PartyLeave> R, class V>
constexpr void fields(R&, V&&) {}

// Open the own shop: (item, count, price each) per line.
struct OpenShop {
  static constexpr std::uint32_t WIRE_INDEX = 30;
  static constexpr std::string_view TYPE_NAME = "OpenShop";
  std::string title{};
  std::vector<std::tuple<ItemId, std::uint32_t, std::uint32_t>> lines{};
  friend bool operator==(const OpenShop&, const OpenShop&) = default;
};
template <RecordOf<OpenShop> R, class V>
constexpr void fields(R& r, V&& v) {
  v("title", r.title);
  v("lines", r.lines);
}

// Close the own shop.
struct CloseShop {
  static constexpr std::uint32_t WIRE_INDEX = 31;
  static constexpr std::string_view TYPE_NAME = "CloseShop";
  friend bool operator==(const CloseShop&, const CloseShop&) = default;
};
template <RecordOf<CloseShop> R, class V>
constexpr void fields(R&, V&&) {}

// Look at that player's shop.
struct ViewShop {
  static constexpr std::uint32_t WIRE_INDEX = 32;
  static constexpr std::string_view TYPE_NAME = "ViewShop";
  EntityId seller{};
  friend bool operator==(const ViewShop&, const ViewShop&) = default;
};
template <RecordOf<ViewShop> R, class V>
constexpr void fields(R& r, V&& v) {
  v("seller", r.seller);
}

// Buy from a player's shop at the price seen.
struct BuyFromShop {
  static constexpr std::uint32_t WIRE_INDEX = 33;
  static constexpr std::string_view TYPE_NAME = "BuyFromShop";
  EntityId seller{};
  ItemId item{};
  std::uint32_t count{};
  std::uint32_t price{};
  std::uint32_t nonce{};
  friend bool operator==(const BuyFromShop&, const BuyFromShop&) = default;
};
template <RecordOf<BuyFromShop> R, class V>
constexpr void fields(R& r, V&& v) {
  v("seller", r.seller);
  v("item", r.item);
  v("count", r.count);
  v("price", r.price);
  v("nonce", r.nonce);
}

// Ask that player to trade.
struct TradeRequest {
  static constexpr std::uint32_t WIRE_INDEX = 34;
  static constexpr std::string_view TYPE_NAME = "TradeRequest";
  EntityId target{};
  friend bool operator==(const TradeRequest&, const TradeRequest&) = default;
};
template <RecordOf<TradeRequest> R, class V>
constexpr void fields(R& r, V&& v) {
  v("target", r.target);
}

// Accept or refuse the pending trade request.
struct TradeAnswer {
  static constexpr std::uint32_t WIRE_INDEX = 35;
  static constexpr std::string_view TYPE_NAME = "TradeAnswer";
  bool accept{};
  friend bool operator==(const TradeAnswer&, const TradeAnswer&) = default;
};
template <RecordOf<TradeAnswer> R, class V>
constexpr void fields(R& r, V&& v) {
  v("accept", r.accept);
}

// Set the own side of the trade: (item, count) per line and money.
struct TradeOffer {
  static constexpr std::uint32_t WIRE_INDEX = 36;
  static constexpr std::string_view TYPE_NAME = "TradeOffer";
  std::vector<std::pair<ItemId, std::uint32_t>> items{};
  std::uint64_t money{};
  friend bool operator==(const TradeOffer&, const TradeOffer&) = default;
};
template <RecordOf<TradeOffer> R, class V>
constexpr void fields(R& r, V&& v) {
  v("items", r.items);
  v("money", r.money);
}

// Confirm the trade as it stood at revision `rev`.
struct TradeConfirm {
  static constexpr std::uint32_t WIRE_INDEX = 37;
  static constexpr std::string_view TYPE_NAME = "TradeConfirm";
  std::uint32_t rev{};
  friend bool operator==(const TradeConfirm&, const TradeConfirm&) = default;
};
template <RecordOf<TradeConfirm> R, class V>
constexpr void fields(R& r, V&& v) {
  v("rev", r.rev);
}

// Cancel the trade.
struct TradeCancel {
  static constexpr std::uint32_t WIRE_INDEX = 38;
  static constexpr std::string_view TYPE_NAME = "TradeCancel";
  friend bool operator==(const TradeCancel&, const TradeCancel&) = default;
};
template <RecordOf<TradeCancel> R, class V>
constexpr void fields(R&, V&&) {}

// Run one developer command line on the server.
struct Dev {
  static constexpr std::uint32_t WIRE_INDEX = 39;
  static constexpr std::string_view TYPE_NAME = "Dev";
  std::string command{};
  friend bool operator==(const Dev&, const Dev&) = default;
};
template <RecordOf<Dev> R, class V>
constexpr void fields(R& r, V&& v) {
  v("command", r.command);
}

// Keep the connection alive; the server gives `client_time` back.
struct Ping {
  static constexpr std::uint32_t WIRE_INDEX = 40;
  static constexpr std::string_view TYPE_NAME = "Ping";
  double client_time{};
  friend bool operator==(const Ping&, const Ping&) = default;
};
template <RecordOf<Ping> R, class V>
constexpr void fields(R& r, V&& v) {
  v("client_time", r.client_time);
}

// Log out.
struct Logout {
  static constexpr std::uint32_t WIRE_INDEX = 41;
  static constexpr std::string_view TYPE_NAME = "Logout";
  friend bool operator==(const Logout&, const Logout&) = default;
};
template <RecordOf<Logout> R, class V>
constexpr void fields(R&, V&&) {}

// Open the own workshop: (recipe id, fee) per line.
struct OpenWorkshop {
  static constexpr std::uint32_t WIRE_INDEX = 42;
  static constexpr std::string_view TYPE_NAME = "OpenWorkshop";
  std::string title{};
  std::vector<std::pair<std::string, std::uint32_t>> lines{};
  friend bool operator==(const OpenWorkshop&, const OpenWorkshop&) = default;
};
template <RecordOf<OpenWorkshop> R, class V>
constexpr void fields(R& r, V&& v) {
  v("title", r.title);
  v("lines", r.lines);
}

// Order the recipe from that player's workshop for the fee seen.
struct OrderCraft {
  static constexpr std::uint32_t WIRE_INDEX = 43;
  static constexpr std::string_view TYPE_NAME = "OrderCraft";
  EntityId crafter{};
  std::string recipe{};
  std::uint32_t fee{};
  std::uint32_t nonce{};
  friend bool operator==(const OrderCraft&, const OrderCraft&) = default;
};
template <RecordOf<OrderCraft> R, class V>
constexpr void fields(R& r, V&& v) {
  v("crafter", r.crafter);
  v("recipe", r.recipe);
  v("fee", r.fee);
  v("nonce", r.nonce);
}

// Open the own buy shop: (item definition id, count, price each) per line.
struct OpenBuyShop {
  static constexpr std::uint32_t WIRE_INDEX = 44;
  static constexpr std::string_view TYPE_NAME = "OpenBuyShop";
  std::string title{};
  std::vector<std::tuple<std::string, std::uint32_t, std::uint32_t>> lines{};
  friend bool operator==(const OpenBuyShop&, const OpenBuyShop&) = default;
};
template <RecordOf<OpenBuyShop> R, class V>
constexpr void fields(R& r, V&& v) {
  v("title", r.title);
  v("lines", r.lines);
}

// Sell to a player's buy shop at the price seen.
struct SellToShop {
  static constexpr std::uint32_t WIRE_INDEX = 45;
  static constexpr std::string_view TYPE_NAME = "SellToShop";
  EntityId buyer{};
  ItemId item{};
  std::uint32_t count{};
  std::uint32_t price{};
  std::uint32_t nonce{};
  friend bool operator==(const SellToShop&, const SellToShop&) = default;
};
template <RecordOf<SellToShop> R, class V>
constexpr void fields(R& r, V&& v) {
  v("buyer", r.buyer);
  v("item", r.item);
  v("count", r.count);
  v("price", r.price);
  v("nonce", r.nonce);
}

// Search the notice board for the query.
struct BoardSearch {
  static constexpr std::uint32_t WIRE_INDEX = 46;
  static constexpr std::string_view TYPE_NAME = "BoardSearch";
  EntityId board{};
  std::string query{};
  friend bool operator==(const BoardSearch&, const BoardSearch&) = default;
};
template <RecordOf<BoardSearch> R, class V>
constexpr void fields(R& r, V&& v) {
  v("board", r.board);
  v("query", r.query);
}

// Start or stop sprinting.
struct Sprint {
  static constexpr std::uint32_t WIRE_INDEX = 47;
  static constexpr std::string_view TYPE_NAME = "Sprint";
  bool on{};
  friend bool operator==(const Sprint&, const Sprint&) = default;
};
template <RecordOf<Sprint> R, class V>
constexpr void fields(R& r, V&& v) {
  v("on", r.on);
}

// Jump.
struct Jump {
  static constexpr std::uint32_t WIRE_INDEX = 48;
  static constexpr std::string_view TYPE_NAME = "Jump";
  friend bool operator==(const Jump&, const Jump&) = default;
};
template <RecordOf<Jump> R, class V>
constexpr void fields(R&, V&&) {}

// Ask the player of that name to become a friend.
struct FriendRequest {
  static constexpr std::uint32_t WIRE_INDEX = 49;
  static constexpr std::string_view TYPE_NAME = "FriendRequest";
  std::string name{};
  friend bool operator==(const FriendRequest&, const FriendRequest&) = default;
};
template <RecordOf<FriendRequest> R, class V>
constexpr void fields(R& r, V&& v) {
  v("name", r.name);
}

// Accept or refuse the friend request from that player.
struct FriendAnswer {
  static constexpr std::uint32_t WIRE_INDEX = 50;
  static constexpr std::string_view TYPE_NAME = "FriendAnswer";
  std::string from{};
  bool accept{};
  friend bool operator==(const FriendAnswer&, const FriendAnswer&) = default;
};
template <RecordOf<FriendAnswer> R, class V>
constexpr void fields(R& r, V&& v) {
  v("from", r.from);
  v("accept", r.accept);
}

// Remove the friend of that name.
struct FriendRemove {
  static constexpr std::uint32_t WIRE_INDEX = 51;
  static constexpr std::string_view TYPE_NAME = "FriendRemove";
  std::string name{};
  friend bool operator==(const FriendRemove&, const FriendRemove&) = default;
};
template <RecordOf<FriendRemove> R, class V>
constexpr void fields(R& r, V&& v) {
  v("name", r.name);
}

}  // namespace c2s

// A client-to-server message.
using C2S = std::variant<c2s::Login, c2s::CreateCharacter, c2s::EnterWorld, c2s::Move, c2s::SetTarget, c2s::Attack,
                         c2s::UseSkill, c2s::Stop, c2s::Sit, c2s::UseItem, c2s::Equip, c2s::Unequip, c2s::DestroyItem,
                         c2s::PickUpBag, c2s::TakeFromBag, c2s::Talk, c2s::Buy, c2s::Sell, c2s::DropTo, c2s::Repair,
                         c2s::Enchant, c2s::Deposit, c2s::Withdraw, c2s::Craft, c2s::StartEscape, c2s::Respawn,
                         c2s::Chat, c2s::PartyInvite, c2s::PartyAnswer, c2s::PartyLeave, c2s::OpenShop, c2s::CloseShop,
                         c2s::ViewShop, c2s::BuyFromShop, c2s::TradeRequest, c2s::TradeAnswer, c2s::TradeOffer,
                         c2s::TradeConfirm, c2s::TradeCancel, c2s::Dev, c2s::Ping, c2s::Logout, c2s::OpenWorkshop,
                         c2s::OrderCraft, c2s::OpenBuyShop, c2s::SellToShop, c2s::BoardSearch, c2s::Sprint, c2s::Jump,
                         c2s::FriendRequest, c2s::FriendAnswer, c2s::FriendRemove>;
static_assert(std::variant_size_v<C2S> == 52);
static_assert(wire_indices_match_v<C2S>, "variant position must equal wire index");

// Encodes one message, without frame.
Bytes encode_c2s(const C2S& msg);
// Reads one message from the front of `bytes`; bytes after it are ignored.
Decoded<C2S> decode_c2s(ByteView bytes);
// The text form for diagnostics; the Login password is masked.
std::string c2s_text(const C2S& msg);

}  // namespace tw::protocol
