/*
 * Builds the fixed values that the round-trip tests encode, cut short and decode again. Three
 * file-local helpers make an item, an entity description and a full statistics record, and the
 * sample lists embed them in messages. The values are plain test data and are built anew on each
 * call, so no state is shared between tests.
 */
#include "samples.hpp"

namespace tw::protocol::test {

namespace {

// Everything but the id is fixed, so the id alone tells two items apart. In the Trade sample,
// swapping the two sides' lists would therefore show up as a difference.
ItemView item(ItemId id) { return ItemView{id, "steel_greatsword", 2, Quality::Epic, 3, 750}; }

EntityInfo info() {
  return EntityInfo{EntityId{77},
                    entity_kind::Player{Race::Orc, Class::Warrior},
                    "Grum",
                    12,
                    "Fine Wares",
                    std::string("iron_sword"),
                    std::string("iron_shield"),
                    1.25f};
}

// Sets each field to something other than its zero, empty or absent default. A field that the
// codec leaves out would come back as the default and fail the comparison, so a new field needs a
// non-default value here too.
SelfStats stats() {
  SelfStats s;
  s.hp = 90;
  s.max_hp = 120;
  s.mp = 30;
  s.max_mp = 40;
  s.level = 7;
  s.xp = 5000;
  s.xp_next = 9000;
  // Larger than 32 bits can hold, so a codec that narrows the amount fails; as a varint it takes
  // six bytes.
  s.crowns = 123456789012ull;
  s.karma = 3;
  s.pk_count = 1;
  s.load = 50;
  s.capacity = 300;
  s.stats_rev = 9;
  s.arrival_weakness = 0.25f;
  s.safe = true;
  s.region_name = "Hearthwick";
  s.dead = true;
  s.escape_left = 4.5f;
  s.casting = std::tuple<std::string, float, float>{"power_strike", 0.5f, 2.0f};
  s.active_effects = {EffectView{"Slow", 3.0f}, EffectView{"Stun", 1.0f}};
  s.cooldowns = {{"heal", 2.5f}};
  s.p_atk = 11;
  s.m_atk = 12;
  s.p_def = 13;
  s.m_def = 14;
  s.craft_level = 2;
  s.crafts = 17;
  s.mastery = 500;
  s.reserved_flag = true;
  s.party = {PartyMember{EntityId{5}, "Bo", 6, 10, 20, true}};
  s.stamina = 55.5f;
  s.sprinting = true;
  s.stamina_idle = 1.5f;
  s.attacking = EntityId{99};
  // Neither 0.4 nor 1.2 is exact in binary, but the same float bits travel both ways, so comparing
  // for equality still works.
  s.swing_timer = std::pair<float, float>{0.4f, 1.2f};
  return s;
}

}  // namespace

// Needs at least one sample for each alternative, as the test compares the distinct indexes with
// the variant size. Their order does not matter to it. The using directive stays inside the
// function because names such as Chat and PartyInvite exist in both directions.
std::vector<C2S> c2s_samples() {
  using namespace c2s;
  // 300 takes two varint bytes, so the prefix check also cuts in the middle of an id.
  const EntityId e{300};
  return {
      Login{11, 0x0123456789ABCDEFull, "ann", SecretText{"hunter2"}},
      CreateCharacter{"Ann", Race::Orc, Class::Wizard},
      EnterWorld{"Ann"},
      Move{1, P2{1.0f, 2.0f}, 0.5f, true},
      SetTarget{e},
      Attack{e, true},
      UseSkill{"heal", e, true},
      Stop{},
      Sit{},
      UseItem{1001},
      Equip{1002},
      Unequip{Slot::Ring2},
      DestroyItem{1003, 4},
      PickUpBag{e},
      TakeFromBag{e, ItemId{1004}},
      Talk{e},
      Buy{e, "bread", 3},
      Sell{e, 1005, 2},
      DropTo{e, "north_gate"},
      Repair{e},
      Enchant{e, 1006, 1007},
      Deposit{e, 1008, 5},
      Withdraw{e, 1009, 6},
      Craft{"iron_sword"},
      StartEscape{},
      Respawn{},
      Chat{ChatChannel::Whisper, std::string("Bo"), "hi"},
      PartyInvite{"Bo"},
      PartyAnswer{true},
      PartyLeave{},
      OpenShop{"Wares", {{1010, 2, 50}, {1011, 1, 75}}},
      CloseShop{},
      ViewShop{e},
      BuyFromShop{e, 1012, 1, 50, 7},
      TradeRequest{e},
      TradeAnswer{true},
      TradeOffer{{{1013, 3}}, 250},
      TradeConfirm{4},
      TradeCancel{},
      Dev{"give gold 100"},
      Ping{1.5},
      Logout{},
      OpenWorkshop{"Forge", {{"iron_sword", 30}}},
      OrderCraft{e, "iron_sword", 30, 8},
      OpenBuyShop{"Buying", {{"bread", 10, 2}}},
      SellToShop{e, 1014, 2, 9, 9},
      BoardSearch{e, "sword"},
      Sprint{true},
      Jump{},
      FriendRequest{"Bo"},
      FriendAnswer{"Bo", true},
      FriendRemove{"Bo"},
  };
}

// Follows the same rule of one sample or more per alternative. Some lists mix forms on purpose of
// coverage: Characters and FriendList each hold one entry with its optionals set and one without,
// and World includes both ends of the 16-bit range.
std::vector<S2C> s2c_samples() {
  using namespace s2c;
  const EntityId e{300};
  // The flags 0x0421 are 1057, which is 8 * 128 + 33, so they need the two varint bytes A1 08
  // where small flag values need one.
  EntityState st{EntityId{5}, P2{1.0f, -2.0f}, 0.5f, 90, 100, Karma::Red, 0x0421, EntityId{6}};
  BoardHit hit{e, "Grum", "Fine Wares", ShopKind::Crafts, "iron_sword", P2{3.0f, 4.0f}};
  return {
      Refused{"bad password"},
      Characters{{CharSummary{"Ann", Race::Human, Class::Cleric, 3, "Hearthwick"},
                  CharSummary{"Bo", std::nullopt, std::nullopt, 1, ""}}},
      Welcome{e, 1000, info(), P2{5.0f, 6.0f}, true},
      Enter{info()},
      Leave{EntityId{7}},
      Snapshot{1000, {st, st}},
      Me{stats()},
      Correct{3, P2{10.0f, -4.0f}},
      Inventory{{item(1)}, {{Slot::Offhand, item(2)}}, {"iron_sword"}},
      Damage{EntityId{5}, EntityId{7}, 12, true, true, std::string("power_strike")},
      Heal{EntityId{5}, EntityId{7}, 8},
      CastStart{EntityId{5}, "heal", EntityId{7}, 1.5f},
      CastEnd{EntityId{5}, true},
      Died{EntityId{9}, EntityId{5}},
      Revived{EntityId{9}},
      LevelUp{EntityId{9}, 200},
      EscapeStart{EntityId{9}},
      EscapeEnd{EntityId{9}, true},
      Arrived{EntityId{9}},
      System{"Welcome to Tarnwick"},
      Chat{ChatChannel::Shout, "Bo", "hello"},
      NpcDialog{e, NpcRole::Crier, NpcOffer{npc_offer::Board{"sword", {hit}}}},
      BagContents{e, {item(3)}},
      PartyInvite{"Bo"},
      ShopView{e, "Fine Wares", {ShopLine{item(4), 75}}},
      Trade{"Bo", {item(5)}, 10, {item(6)}, 20, true, true, 3},
      TradeRequest{"Bo", e},
      TradeClosed{true},
      World{{{std::int16_t{-1}, std::int16_t{2}, RegionState::Open},
             {std::int16_t{-32768}, std::int16_t{32767}, RegionState::Quiet}},
            12},
      Pong{1.5, 300},
      Info{info()},
      WorkshopView{e, "Forge", {{"iron_sword", 30}}},
      BuyShopView{e, "Buying", {{"bread", 10, 2}}},
      FriendRequest{"Bo"},
      FriendList{{FriendView{"Bo", FriendOnline{"Greenway", 9, Class::Knight}}, FriendView{"Cy", std::nullopt}}},
      FriendStatus{"Bo", FriendOnline{"Greenway", 9, Class::Knight}},
      IgnoreList{{"troll", "spammer"}},
  };
}

// The offer test runs whatever this list holds and does not count the alternatives, so a new offer
// kind is covered only once a sample is added here.
std::vector<NpcOffer> npc_offer_samples() {
  using namespace npc_offer;
  // Busy is at the top of its one-byte range, and the closed state complements the open drop point
  // in the record tests.
  DropPoint dp{"north", "North Gate", "Greenway", {1, 20}, 255, 300, false};
  BoardHit hit{EntityId{8}, "Grum", "Fine Wares", ShopKind::Buys, "bread", P2{3.0f, 4.0f}};
  return {
      Gatekeeper{{dp, dp}},
      Grocer{{{"bread", 5}, {"apple", 2}}},
      Smith{},
      Warehouse{{ItemView{1, "bread", 9, Quality::Uncommon, 0, 1000}}},
      Board{"bread", {hit}},
  };
}

}  // namespace tw::protocol::test
