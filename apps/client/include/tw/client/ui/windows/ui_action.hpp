/*
 * Gives each kind of press its own small struct and joins them in the variant UiAction, so the
 * alternative held says what to do and its fields say to what. A window builder fills the struct
 * with ids, counts and names when it makes the button, and rules such as characters_enter_action
 * return the same type for the Enter key. Structs without fields come from a macro that is
 * undefined again once the last is declared; those with fields are written out with the same NAME
 * and equality. A new action needs its struct, an entry in UiAction and a higher asserted count.
 */
#pragma once
// What a press of an interface button means, as plain data. Every clickable
// button carries one UiAction; only the action dispatcher interprets them,
// so a button needs no callback and the Enter key can produce the same
// actions without a button.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "tw/catalog/enums.hpp"
#include "tw/client/core/hotbar_store.hpp"
#include "tw/client/game/game_state.hpp"
#include "tw/protocol/c2s.hpp"
#include "tw/protocol/entity_id.hpp"

namespace tw::client::ui {

using protocol::EntityId;
using protocol::ItemId;

namespace action {
// Each variant knows its name; the variant index is its ordinal.
#define TW_UI_ACTION_EMPTY(N)                             \
  struct N {                                              \
    static constexpr std::string_view NAME = #N;          \
    friend bool operator==(const N&, const N&) = default; \
  };
// Friends is the first alternative, so a default-constructed UiAction holds Friends and not an
// empty state. Where there may be no action, the type has to be std::optional<UiAction>, as in
// create_row_choice.
TW_UI_ACTION_EMPTY(Friends)
TW_UI_ACTION_EMPTY(FriendAdd)
struct FriendWhisper {
  // Being static, NAME takes no part in equality or in aggregate initialisation:
  // FriendWhisper{"Ann"} sets name. Unlike in the macro, the text is typed by hand and must be
  // changed together with the struct's name.
  static constexpr std::string_view NAME = "FriendWhisper";
  std::string name;
  friend bool operator==(const FriendWhisper&, const FriendWhisper&) = default;
};
// Holds the same field as FriendRemove but is a type of its own, so the two compare unequal inside
// UiAction even for the same friend.
struct FriendAskRemove {
  static constexpr std::string_view NAME = "FriendAskRemove";
  std::string name;
  friend bool operator==(const FriendAskRemove&, const FriendAskRemove&) = default;
};
struct FriendRemove {
  static constexpr std::string_view NAME = "FriendRemove";
  std::string name;
  friend bool operator==(const FriendRemove&, const FriendRemove&) = default;
};
struct Field {
  static constexpr std::string_view NAME = "Field";
  // The numbers match FIELD_SERVER to FIELD_HERO_NAME, the indices of LoginForm::texts. That array
  // has four entries, so 4 or more would lie outside it.
  std::uint64_t index = 0;  // 0 server, 1 account, 2 password, 3 hero name
  friend bool operator==(const Field&, const Field&) = default;
};
TW_UI_ACTION_EMPTY(Login)
struct EnterWorld {
  static constexpr std::string_view NAME = "EnterWorld";
  std::string hero;
  friend bool operator==(const EnterWorld&, const EnterWorld&) = default;
};
TW_UI_ACTION_EMPTY(Create)
TW_UI_ACTION_EMPTY(OpenCreate)
TW_UI_ACTION_EMPTY(Back)
struct Race {
  static constexpr std::string_view NAME = "Race";
  // The catalog:: prefix is needed, because inside this struct plain Race means the struct itself.
  // The empty braces give the enum's zero value.
  catalog::Race race{};
  friend bool operator==(const Race&, const Race&) = default;
};
struct Class {
  static constexpr std::string_view NAME = "Class";
  catalog::Class class_{};
  friend bool operator==(const Class&, const Class&) = default;
};
TW_UI_ACTION_EMPTY(Close)
struct Slot {
  static constexpr std::string_view NAME = "Slot";
  std::uint64_t index = 0;  // 0 the attack slot, 1 to 11 the hotbar keys
  friend bool operator==(const Slot&, const Slot&) = default;
};
struct Grab {
  static constexpr std::string_view NAME = "Grab";
  HotbarEntry entry;
  friend bool operator==(const Grab&, const Grab&) = default;
};
TW_UI_ACTION_EMPTY(ResetHotbar)
struct Destroy {
  static constexpr std::string_view NAME = "Destroy";
  ItemId item = 0;
  std::uint32_t count = 0;
  friend bool operator==(const Destroy&, const Destroy&) = default;
};
struct Buy {
  static constexpr std::string_view NAME = "Buy";
  EntityId npc;
  // Goods are named by a catalog text such as "healing_potion", whereas Sell names one particular
  // item by its ItemId.
  std::string item_def;
  std::uint32_t count = 0;
  friend bool operator==(const Buy&, const Buy&) = default;
};
struct Sell {
  static constexpr std::string_view NAME = "Sell";
  EntityId npc;
  ItemId item = 0;
  std::uint32_t count = 0;
  friend bool operator==(const Sell&, const Sell&) = default;
};
struct DropTo {
  static constexpr std::string_view NAME = "DropTo";
  EntityId npc;
  std::string destination;
  friend bool operator==(const DropTo&, const DropTo&) = default;
};
struct Repair {
  static constexpr std::string_view NAME = "Repair";
  EntityId npc;
  friend bool operator==(const Repair&, const Repair&) = default;
};
struct Enchant {
  static constexpr std::string_view NAME = "Enchant";
  EntityId npc;
  // Both item and scroll are ItemId, so swapping them in Enchant{npc, item, scroll} still
  // compiles; the order of the fields is what tells them apart.
  ItemId item = 0;
  ItemId scroll = 0;
  friend bool operator==(const Enchant&, const Enchant&) = default;
};
struct Deposit {
  static constexpr std::string_view NAME = "Deposit";
  EntityId npc;
  ItemId item = 0;
  std::uint32_t count = 0;
  friend bool operator==(const Deposit&, const Deposit&) = default;
};
struct Withdraw {
  static constexpr std::string_view NAME = "Withdraw";
  EntityId npc;
  ItemId item = 0;
  std::uint32_t count = 0;
  friend bool operator==(const Withdraw&, const Withdraw&) = default;
};
struct TakeBag {
  static constexpr std::string_view NAME = "TakeBag";
  EntityId bag;
  friend bool operator==(const TakeBag&, const TakeBag&) = default;
};
struct Craft {
  static constexpr std::string_view NAME = "Craft";
  std::string recipe;
  friend bool operator==(const Craft&, const Craft&) = default;
};
TW_UI_ACTION_EMPTY(Respawn)
struct ShopBuy {
  static constexpr std::string_view NAME = "ShopBuy";
  EntityId seller;
  ItemId item = 0;
  // The count comes before the price and both have the same type, so a positional initialiser must
  // keep this order: 3 pieces at 50 is {seller, item, 3, 50}. The price is a copy made when the
  // action is built and does not follow later changes to the offer.
  std::uint32_t count = 0;
  std::uint32_t price = 0;
  friend bool operator==(const ShopBuy&, const ShopBuy&) = default;
};
struct Send {
  static constexpr std::string_view NAME = "Send";
  // Carries a whole client message, so a request that needs no further data can do without a
  // struct of its own. The defaulted equality works only while protocol::C2S can itself be
  // compared; otherwise it is deleted, and comparing two UiActions stops compiling.
  protocol::C2S message;
  friend bool operator==(const Send&, const Send&) = default;
};
struct Target {
  static constexpr std::string_view NAME = "Target";
  EntityId entity;
  friend bool operator==(const Target&, const Target&) = default;
};
struct TakeOne {
  static constexpr std::string_view NAME = "TakeOne";
  EntityId bag;
  ItemId item = 0;
  friend bool operator==(const TakeOne&, const TakeOne&) = default;
};
struct ShopPrice {
  static constexpr std::string_view NAME = "ShopPrice";
  ItemId item = 0;
  // Gives only the direction, false meaning down; the size of the step is not part of the action.
  bool up = false;
  friend bool operator==(const ShopPrice&, const ShopPrice&) = default;
};
struct TradeMoney {
  static constexpr std::string_view NAME = "TradeMoney";
  // Signed, so one type serves both raising and lowering the offer. As 0 means a reset, it cannot
  // stand for "no change".
  std::int64_t change = 0;  // 0 resets the offered crowns to nothing
  friend bool operator==(const TradeMoney&, const TradeMoney&) = default;
};
// Has the same three fields, in the same order, as ShopPlanLine, where the price is counted per
// piece.
struct ShopAdd {
  static constexpr std::string_view NAME = "ShopAdd";
  ItemId item = 0;
  std::uint32_t count = 0;
  std::uint32_t price = 0;
  friend bool operator==(const ShopAdd&, const ShopAdd&) = default;
};
TW_UI_ACTION_EMPTY(ShopOpen)
TW_UI_ACTION_EMPTY(ShopClose)
struct TradeAdd {
  static constexpr std::string_view NAME = "TradeAdd";
  ItemId item = 0;
  std::uint32_t count = 0;
  friend bool operator==(const TradeAdd&, const TradeAdd&) = default;
};
TW_UI_ACTION_EMPTY(TradeConfirm)
TW_UI_ACTION_EMPTY(TradeCancel)
TW_UI_ACTION_EMPTY(Menu)
TW_UI_ACTION_EMPTY(Help)
struct Leave {
  static constexpr std::string_view NAME = "Leave";
  LeaveKind kind = LeaveKind::Quit;
  friend bool operator==(const Leave&, const Leave&) = default;
};
// Has the same payload as Leave, and both default to Quit; only the alternative held separates
// them, so code that handles one does not catch the other.
struct LeaveNow {
  static constexpr std::string_view NAME = "LeaveNow";
  LeaveKind kind = LeaveKind::Quit;
  friend bool operator==(const LeaveNow&, const LeaveNow&) = default;
};
TW_UI_ACTION_EMPTY(QuitNow)
struct Tab {
  static constexpr std::string_view NAME = "Tab";
  std::uint64_t index = 0;
  friend bool operator==(const Tab&, const Tab&) = default;
};
TW_UI_ACTION_EMPTY(ChatLatest)
TW_UI_ACTION_EMPTY(BackToInventory)
TW_UI_ACTION_EMPTY(MapCentre)
TW_UI_ACTION_EMPTY(MapLegend)
#undef TW_UI_ACTION_EMPTY
}  // namespace action

// The action component of a button. Copies own their texts.
using UiAction = std::variant<
    action::Friends, action::FriendAdd, action::FriendWhisper, action::FriendAskRemove, action::FriendRemove,
    action::Field, action::Login, action::EnterWorld, action::Create, action::OpenCreate, action::Back, action::Race,
    action::Class, action::Close, action::Slot, action::Grab, action::ResetHotbar, action::Destroy, action::Buy,
    action::Sell, action::DropTo, action::Repair, action::Enchant, action::Deposit, action::Withdraw, action::TakeBag,
    action::Craft, action::Respawn, action::ShopBuy, action::Send, action::Target, action::TakeOne, action::ShopPrice,
    action::TradeMoney, action::ShopAdd, action::ShopOpen, action::ShopClose, action::TradeAdd, action::TradeConfirm,
    action::TradeCancel, action::Menu, action::Help, action::Leave, action::LeaveNow, action::QuitNow, action::Tab,
    action::ChatLatest, action::BackToInventory, action::MapCentre, action::MapLegend>;
// Stops the build when an alternative is added or removed without this number being changed. It
// does not notice a changed order, which would silently shift the ordinals: Friends is 0, Buy 18
// and MapLegend 49.
static_assert(std::variant_size_v<UiAction> == 50);

// The variant's name ("Buy").
std::string_view action_name(const UiAction& action);
// The printed form: the name, then the fields in parentheses ("Buy(EntityId(7), \"healing_potion\", 10)").
std::string action_text(const UiAction& action);

}  // namespace tw::client::ui
