#pragma once
// The records and enumerations with data that the messages carry. Field and
// variant order is wire order: never sort or reorder them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "tw/catalog/enums.hpp"
#include "tw/common/plane.hpp"
#include "tw/protocol/entity_flags.hpp"
#include "tw/protocol/entity_id.hpp"
#include "tw/protocol/field_list.hpp"
#include "tw/protocol/unit_enums.hpp"

namespace tw::protocol {

using P2 = tw::P2;
using catalog::Class;
using catalog::Quality;
using catalog::Race;
using catalog::Slot;

namespace entity_kind {

// A player's hero.
struct Player {
  static constexpr std::uint32_t WIRE_INDEX = 0;
  static constexpr std::string_view TYPE_NAME = "Player";
  Race race{};
  Class class_{};
  friend bool operator==(const Player&, const Player&) = default;
};
template <RecordOf<Player> R, class V>
constexpr void fields(R& r, V&& v) {
  v("race", r.race);
  v("class", r.class_);
}

// A monster; `kind` is its id in the monster table.
struct Monster {
  static constexpr std::uint32_t WIRE_INDEX = 1;
  static constexpr std::string_view TYPE_NAME = "Monster";
  std::string kind{};
  friend bool operator==(const Monster&, const Monster&) = default;
};
template <RecordOf<Monster> R, class V>
constexpr void fields(R& r, V&& v) {
  v("kind", r.kind);
}

// A non-player character with a service.
struct Npc {
  static constexpr std::uint32_t WIRE_INDEX = 2;
  static constexpr std::string_view TYPE_NAME = "Npc";
  NpcRole role{};
  friend bool operator==(const Npc&, const Npc&) = default;
};
template <RecordOf<Npc> R, class V>
constexpr void fields(R& r, V&& v) {
  v("role", r.role);
}

// A bag of loot lying on the ground.
struct Bag {
  static constexpr std::uint32_t WIRE_INDEX = 3;
  static constexpr std::string_view TYPE_NAME = "Bag";
  friend bool operator==(const Bag&, const Bag&) = default;
};
template <RecordOf<Bag> R, class V>
constexpr void fields(R&, V&&) {}

}  // namespace entity_kind

// What an entity is.
using EntityKind = std::variant<entity_kind::Player, entity_kind::Monster, entity_kind::Npc, entity_kind::Bag>;
static_assert(std::variant_size_v<EntityKind> == 4);
static_assert(wire_indices_match_v<EntityKind>, "variant position must equal wire index");

// The description of one entity, sent when it comes into view or changes.
struct EntityInfo {
  static constexpr std::string_view TYPE_NAME = "EntityInfo";
  EntityId id{};
  EntityKind kind{};
  std::string name{};
  std::uint8_t level{};
  std::string caption{};
  std::optional<std::string> main_hand{};
  std::optional<std::string> off_hand{};
  float size{};
  friend bool operator==(const EntityInfo&, const EntityInfo&) = default;
};
template <RecordOf<EntityInfo> R, class V>
constexpr void fields(R& r, V&& v) {
  v("id", r.id);
  v("kind", r.kind);
  v("name", r.name);
  v("level", r.level);
  v("caption", r.caption);
  v("main_hand", r.main_hand);
  v("off_hand", r.off_hand);
  v("size", r.size);
}

// The state of one entity at one server tick; `flags` holds the FLAG_ bits.
struct EntityState {
  static constexpr std::string_view TYPE_NAME = "EntityState";
  EntityId id{};
  P2 pos{};
  float yaw{};
  std::uint32_t hp{};
  std::uint32_t max_hp{};
  Karma karma{};
  std::uint16_t flags{};
  std::optional<EntityId> target{};
  friend bool operator==(const EntityState&, const EntityState&) = default;
};
template <RecordOf<EntityState> R, class V>
constexpr void fields(R& r, V&& v) {
  v("id", r.id);
  v("pos", r.pos);
  v("yaw", r.yaw);
  v("hp", r.hp);
  v("max_hp", r.max_hp);
  v("karma", r.karma);
  v("flags", r.flags);
  v("target", r.target);
}

// One item instance as the client sees it; durability in thousandths.
struct ItemView {
  static constexpr std::string_view TYPE_NAME = "ItemView";
  ItemId id{};
  std::string def{};
  std::uint32_t count{};
  Quality quality{};
  std::uint8_t enchant{};
  std::uint32_t durability{};
  friend bool operator==(const ItemView&, const ItemView&) = default;
};
template <RecordOf<ItemView> R, class V>
constexpr void fields(R& r, V&& v) {
  v("id", r.id);
  v("def", r.def);
  v("count", r.count);
  v("quality", r.quality);
  v("enchant", r.enchant);
  v("durability", r.durability);
}

// One hero of the account, in the hero list.
struct CharSummary {
  static constexpr std::string_view TYPE_NAME = "CharSummary";
  std::string name{};
  std::optional<Race> race{};
  std::optional<Class> class_{};
  std::uint8_t level{};
  std::string region{};
  friend bool operator==(const CharSummary&, const CharSummary&) = default;
};
template <RecordOf<CharSummary> R, class V>
constexpr void fields(R& r, V&& v) {
  v("name", r.name);
  v("race", r.race);
  v("class", r.class_);
  v("level", r.level);
  v("region", r.region);
}

// One effect active on the own hero; `kind` names an effect kind such as Slow.
struct EffectView {
  static constexpr std::string_view TYPE_NAME = "EffectView";
  std::string kind{};
  float seconds{};
  friend bool operator==(const EffectView&, const EffectView&) = default;
};
template <RecordOf<EffectView> R, class V>
constexpr void fields(R& r, V&& v) {
  v("kind", r.kind);
  v("seconds", r.seconds);
}

// One member of the own hero's party.
struct PartyMember {
  static constexpr std::string_view TYPE_NAME = "PartyMember";
  EntityId id{};
  std::string name{};
  std::uint8_t level{};
  std::uint32_t hp{};
  std::uint32_t max_hp{};
  bool leader{};
  friend bool operator==(const PartyMember&, const PartyMember&) = default;
};
template <RecordOf<PartyMember> R, class V>
constexpr void fields(R& r, V&& v) {
  v("id", r.id);
  v("name", r.name);
  v("level", r.level);
  v("hp", r.hp);
  v("max_hp", r.max_hp);
  v("leader", r.leader);
}

// Where an online friend is.
struct FriendOnline {
  static constexpr std::string_view TYPE_NAME = "FriendOnline";
  std::string region{};
  std::uint8_t level{};
  Class class_{};
  friend bool operator==(const FriendOnline&, const FriendOnline&) = default;
};
template <RecordOf<FriendOnline> R, class V>
constexpr void fields(R& r, V&& v) {
  v("region", r.region);
  v("level", r.level);
  v("class", r.class_);
}

// One entry of the friend list; `online` is absent while the friend is offline.
struct FriendView {
  static constexpr std::string_view TYPE_NAME = "FriendView";
  std::string name{};
  std::optional<FriendOnline> online{};
  friend bool operator==(const FriendView&, const FriendView&) = default;
};
template <RecordOf<FriendView> R, class V>
constexpr void fields(R& r, V&& v) {
  v("name", r.name);
  v("online", r.online);
}

// One destination a gatekeeper offers; `band` is the lowest and highest level.
struct DropPoint {
  static constexpr std::string_view TYPE_NAME = "DropPoint";
  std::string id{};
  std::string name{};
  std::string region{};
  std::pair<std::uint8_t, std::uint8_t> band{};
  std::uint8_t busy{};
  std::uint32_t fee{};
  bool open{};
  friend bool operator==(const DropPoint&, const DropPoint&) = default;
};
template <RecordOf<DropPoint> R, class V>
constexpr void fields(R& r, V&& v) {
  v("id", r.id);
  v("name", r.name);
  v("region", r.region);
  v("band", r.band);
  v("busy", r.busy);
  v("fee", r.fee);
  v("open", r.open);
}

// One line of a player's shop; the price of one piece.
struct ShopLine {
  static constexpr std::string_view TYPE_NAME = "ShopLine";
  ItemView item{};
  std::uint32_t price{};
  friend bool operator==(const ShopLine&, const ShopLine&) = default;
};
template <RecordOf<ShopLine> R, class V>
constexpr void fields(R& r, V&& v) {
  v("item", r.item);
  v("price", r.price);
}

// One shop found by a notice-board search.
struct BoardHit {
  static constexpr std::string_view TYPE_NAME = "BoardHit";
  EntityId owner{};
  std::string name{};
  std::string title{};
  ShopKind kind{};
  std::string item{};
  P2 pos{};
  friend bool operator==(const BoardHit&, const BoardHit&) = default;
};
template <RecordOf<BoardHit> R, class V>
constexpr void fields(R& r, V&& v) {
  v("owner", r.owner);
  v("name", r.name);
  v("title", r.title);
  v("kind", r.kind);
  v("item", r.item);
  v("pos", r.pos);
}

namespace npc_offer {

// The destinations, in the server's order.
struct Gatekeeper {
  static constexpr std::uint32_t WIRE_INDEX = 0;
  static constexpr std::string_view TYPE_NAME = "Gatekeeper";
  std::vector<DropPoint> points{};
  friend bool operator==(const Gatekeeper&, const Gatekeeper&) = default;
};
template <RecordOf<Gatekeeper> R, class V>
constexpr void fields(R& r, V&& v) {
  v("points", r.points);
}

// Goods for sale: item id and price of one piece.
struct Grocer {
  static constexpr std::uint32_t WIRE_INDEX = 1;
  static constexpr std::string_view TYPE_NAME = "Grocer";
  std::vector<std::pair<std::string, std::uint32_t>> sells{};
  friend bool operator==(const Grocer&, const Grocer&) = default;
};
template <RecordOf<Grocer> R, class V>
constexpr void fields(R& r, V&& v) {
  v("sells", r.sells);
}

// Repair and enchant; no data.
struct Smith {
  static constexpr std::uint32_t WIRE_INDEX = 2;
  static constexpr std::string_view TYPE_NAME = "Smith";
  friend bool operator==(const Smith&, const Smith&) = default;
};
template <RecordOf<Smith> R, class V>
constexpr void fields(R&, V&&) {}

// The items the hero has stored.
struct Warehouse {
  static constexpr std::uint32_t WIRE_INDEX = 3;
  static constexpr std::string_view TYPE_NAME = "Warehouse";
  std::vector<ItemView> items{};
  friend bool operator==(const Warehouse&, const Warehouse&) = default;
};
template <RecordOf<Warehouse> R, class V>
constexpr void fields(R& r, V&& v) {
  v("items", r.items);
}

// The search text and the shops found for it.
struct Board {
  static constexpr std::uint32_t WIRE_INDEX = 4;
  static constexpr std::string_view TYPE_NAME = "Board";
  std::string query{};
  std::vector<BoardHit> hits{};
  friend bool operator==(const Board&, const Board&) = default;
};
template <RecordOf<Board> R, class V>
constexpr void fields(R& r, V&& v) {
  v("query", r.query);
  v("hits", r.hits);
}

}  // namespace npc_offer

// What an NPC dialog offers.
using NpcOffer =
    std::variant<npc_offer::Gatekeeper, npc_offer::Grocer, npc_offer::Smith, npc_offer::Warehouse, npc_offer::Board>;
static_assert(std::variant_size_v<NpcOffer> == 5);
static_assert(wire_indices_match_v<NpcOffer>, "variant position must equal wire index");

}  // namespace tw::protocol
