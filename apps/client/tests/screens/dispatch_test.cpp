// The action dispatcher in a headless application: every action, pressed on
// a button, sends exactly its client message (read back from the
// connection's outgoing channel and decoded again from its wire form) or
// makes exactly its change of state; the order of a frame's actions, the
// click cue, the lock while a creation is pending, and the login's connect.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "../app/app_test_support.hpp"
#include "tw/client/screens/dispatch.hpp"
#include "tw/engine/app/app.hpp"
#include "tw/net/listener.hpp"

namespace tw::client::ui {
namespace {

namespace c2s = protocol::c2s;
namespace ow = open_window;
using engine::ui::Interaction;

// Each test runs the dispatcher by spawning button entities that carry a UiAction, updating the
// app for one frame and comparing what is left behind: messages in the fake link, click cues, exit
// events and changed resources. The table test gives each row a fresh state and a single press.
// The other tests cover what one press cannot show: the order within a frame, a held button, price
// limits, a locked form and a login against a loopback listener. Reading messages or cues uses
// them up, so a check made after such a read covers just what came since.
constexpr EntityId NPC{7};
constexpr EntityId BAG{9};
constexpr EntityId OWN{1};

class Dispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    app_.insert_resource(GameState{});
    app_.insert_resource(LoginForm{});
    app_.insert_resource(ShopPlan{});
    app_.insert_resource(ServerConnection{});
    app_.insert_resource(LoginConnect{});
    // The fixture adds no other system, so what changes in the game state during a frame is the
    // work of the dispatcher.
    app_.add_systems(engine::Update, engine::sys<dispatch_ui_actions>);
    // Has to follow the insert of ServerConnection, because the link is installed into that
    // resource. The end kept in link_ is where sent() reads.
    link_ = apptest::install_fake_link(res<ServerConnection>());
  }

  // Dereferences the lookup without a check, so R must be one of the resources inserted in SetUp.
  template <class R>
  R& res() {
    return *app_.world().get_resource_unmarked<R>();
  }
  GameState& gs() { return res<GameState>(); }
  LoginForm& form() { return res<LoginForm>(); }

  // One frame in which each button of the list goes down.
  void press(std::vector<UiAction> actions) {
    std::vector<engine::Entity> buttons;
    // The whole list is spawned before the update, so all its presses fall into the same frame.
    for (UiAction& a : actions) buttons.push_back(app_.world().spawn(Interaction::Pressed, std::move(a)));
    app_.update();
    // Without this the buttons would still be there, pressed, in later frames. Removing them also
    // makes the next call start with buttons that go down anew.
    for (engine::Entity e : buttons) app_.world().despawn(e);
  }
  // The vector type is spelled out because a bare braced action could also match this overload,
  // which would then call itself.
  void press(UiAction action) { press(std::vector<UiAction>{std::move(action)}); }

  // What went out, each message through its wire form and back.
  std::vector<C2S> sent() {
    std::vector<C2S> out;
    std::optional<C2S> m;
    // Drains the channel without waiting, so a second call returns only what was sent in between.
    while (link_.from_game.try_receive(m) == TryReceive::Value) {
      auto decoded = protocol::decode_c2s(protocol::encode_c2s(*m));
      EXPECT_TRUE(decoded.has_value());
      // A message that does not decode fails the test above and is left out here, so the
      // comparison in the caller comes up short as well.
      if (decoded) out.push_back(std::move(*decoded));
    }
    return out;
  }
  // The click cues sent since the last look.
  std::vector<SfxCue> cues() {
    std::vector<SfxCue> out;
    // A missing event store counts as no cues rather than as an error.
    if (auto* events = app_.world().get_resource_unmarked<engine::Events<SfxCue>>()) {
      for (SfxCue c : events->read(cue_cursor_)) out.push_back(c);
    }
    return out;
  }
  // Counts the events in the store without reading them away, unlike sent() and cues(). No store
  // at all counts as 0.
  std::size_t exits() {
    auto* events = app_.world().get_resource_unmarked<engine::Events<engine::AppExit>>();
    return events == nullptr ? 0 : events->len();
  }

  engine::App app_;
  apptest::FakeLink link_;
  // Position in the cue events, handed to read() and kept from one cues() call to the next.
  std::uint64_t cue_cursor_ = 0;
};

// Makes the own hero findable: own_id names the entity, and the entities map holds its entry under
// the same id. The name matters too, since the hotbar rows look for a bar filed under "alda".
void own_hero(GameState& gs) {
  gs.own_id = OWN;
  protocol::EntityInfo info;
  info.id = OWN;
  info.name = "Alda";
  info.kind = protocol::entity_kind::Player{protocol::Race::Human, protocol::Class::Knight};
  gs.entities[OWN] = new_entity_entry(info);
}

// The check for an open window comes first, because std::holds_alternative needs a variant to look
// at. With no window open the answer is false whatever W is.
template <class W>
bool is_open(const GameState& gs) {
  return gs.open_window && std::holds_alternative<W>(*gs.open_window);
}

// A table row: before prepares the reset state, action is pressed once, messages is compared with
// what was sent, and after looks at the state that remains. The name is used for the failure
// trace.
struct Case {
  const char* name;
  UiAction action;
  std::function<void(GameState&, LoginForm&, ShopPlan&)> before;
  // The complete list in order. An empty one asserts that nothing was sent; it does not mean that
  // the row ignores messages.
  std::vector<C2S> messages;
  std::function<void(const GameState&, const LoginForm&, const ShopPlan&)> after;
};

TEST_F(Dispatch, EveryActionSendsItsMessageOrMakesItsChange) {
  // Rows with this setup run on default state, so ids such as NPC name no known entity. They still
  // expect the message to go out.
  auto none = [](GameState&, LoginForm&, ShopPlan&) {};
  auto in_world = [](GameState& gs, LoginForm&, ShopPlan&) { gs.phase = GamePhase::World; };
  auto nothing = [](const GameState&, const LoginForm&, const ShopPlan&) {};
  // A trade in which 50 of the own 600 crowns are on offer.
  auto offering_50_of_600 = [](GameState& gs, LoginForm&, ShopPlan&) {
    // The trade has to exist before the offered money can be set through it.
    gs.trade = TradeState{};
    // From 50, TradeMoney{-100} would reach -50, and its row expects 0. TradeMoney{0} expects 0 as
    // well, although adding 0 would leave 50, so zero is a reset and not a step.
    gs.trade->my_money = 50;
    // The own crowns are the upper limit of an offer. Another row, which has 600 crowns and no
    // trade yet, asks for 1000 and gets 600.
    gs.own_stats.crowns = 600;
  };
  // Hero creation is left: its form closes and its notice is cleared.
  auto creation_left = [](const GameState& gs, const LoginForm& f, const ShopPlan&) {
    EXPECT_FALSE(f.creating);
    EXPECT_EQ(gs.notice, "");
  };
  const std::vector<Case> cases{
      {"Friends",
       action::Friends{},
       in_world,
       {},
       [](auto& gs, auto&, auto&) { EXPECT_TRUE(is_open<ow::Friends>(gs)); }},
      {"FriendAdd",
       action::FriendAdd{},
       in_world,
       {},
       [](auto& gs, auto&, auto&) { EXPECT_EQ(gs.chat_input, std::optional<std::string>("/friend ")); }},
      {"FriendWhisper",
       action::FriendWhisper{"Ana"},
       in_world,
       {},
       [](auto& gs, auto&, auto&) { EXPECT_EQ(gs.chat_input, std::optional<std::string>("\"Ana ")); }},
      {"FriendAskRemove",
       action::FriendAskRemove{"Ana"},
       in_world,
       {},
       [](auto& gs, auto&, auto&) { EXPECT_EQ(gs.open_window, std::optional<OpenWindow>(ow::FriendRemove{"Ana"})); }},
      {"FriendRemove",
       action::FriendRemove{"Ana"},
       in_world,
       {C2S{c2s::FriendRemove{"Ana"}}},
       [](auto& gs, auto&, auto&) { EXPECT_TRUE(is_open<ow::Friends>(gs)); }},
      {"Field", action::Field{0}, none, {}, [](auto&, auto& f, auto&) { EXPECT_EQ(f.focused_field, 0u); }},
      {"Field of the hero name, leaving nothing short",
       action::Field{3},
       [](GameState&, LoginForm& f, ShopPlan&) { f.creation_focus = FOCUS_CLASS; },
       {},
       [](auto&, auto& f, auto&) {
         // The button moves both kinds of focus: the text field that takes the typing and the part
         // of the creation screen, which was on the class before.
         EXPECT_EQ(f.focused_field, 3u);
         EXPECT_EQ(f.creation_focus, FOCUS_NAME);
       }},
      {"EnterWorld", action::EnterWorld{"Alda"}, none, {C2S{c2s::EnterWorld{"Alda"}}}, nothing},
      {"Create",
       action::Create{},
       [](GameState& gs, LoginForm& f, ShopPlan&) {
         gs.phase = GamePhase::Characters;
         f.last_phase = 1;
         f.creating = true;
         // The spaces are there to be trimmed: both the message and pending_creation are expected
         // to hold "Wren".
         f.texts[FIELD_HERO_NAME] = "  Wren ";
         // Orc and Cleric differ from the form's defaults, Human and Warrior, so a choice that was
         // not passed on would show. The form holds catalog values and the message protocol
         // values, so the conversion is checked too.
         f.race = catalog::Race::Orc;
         f.class_ = catalog::Class::Cleric;
       },
       {C2S{c2s::CreateCharacter{"Wren", protocol::Race::Orc, protocol::Class::Cleric}}},
       [](auto&, auto& f, auto&) { EXPECT_EQ(f.pending_creation, std::optional<std::string>("Wren")); }},
      {"OpenCreate",
       action::OpenCreate{},
       none,
       {},
       [](auto&, auto& f, auto&) {
         EXPECT_TRUE(f.creating);
         EXPECT_EQ(f.creation_focus, FOCUS_NAME);
       }},
      {"OpenCreate with seven heroes",
       action::OpenCreate{},
       [](GameState& gs, LoginForm&, ShopPlan&) { gs.characters.resize(7); },
       {},
       [](auto&, auto& f, auto&) { EXPECT_FALSE(f.creating); }},
      {"Back",
       action::Back{},
       [](GameState& gs, LoginForm& f, ShopPlan&) {
         // creation_left looks for a closed form and an empty notice, so both are set first to
         // give Back something to undo.
         f.creating = true;
         gs.notice = "That name is taken.";
       },
       {},
       creation_left},
      {"Race",
       action::Race{catalog::Race::Orc},
       [](GameState&, LoginForm& f, ShopPlan&) { f.texts[FIELD_HERO_NAME] = "Bo"; },
       {},
       [](auto&, auto& f, auto&) {
         EXPECT_EQ(f.race, catalog::Race::Orc);
         // The focus starts on the name, and the race button takes it away. Leaving the name is
         // what brings on the length check below, which wants at least 3 characters.
         EXPECT_EQ(f.creation_focus, FOCUS_ORIGIN);
         EXPECT_TRUE(f.name_too_short);  // left the name with two letters
       }},
      {"Class",
       action::Class{catalog::Class::Wizard},
       none,
       {},
       [](auto&, auto& f, auto&) {
         EXPECT_EQ(f.class_, catalog::Class::Wizard);
         EXPECT_EQ(f.creation_focus, FOCUS_CLASS);
       }},
      {"Close in the world",
       action::Close{},
       [](GameState& gs, LoginForm&, ShopPlan&) {
         gs.phase = GamePhase::World;
         gs.open_window = ow::Inventory{};
       },
       {},
       [](auto& gs, auto&, auto&) { EXPECT_FALSE(gs.open_window.has_value()); }},
      {"Close on the hero screen",
       action::Close{},
       [](GameState& gs, LoginForm& f, ShopPlan&) {
         // The same action as in the row before, but on this screen it leaves hero creation, so it
         // is checked with the function that Back uses.
         gs.phase = GamePhase::Characters;
         f.last_phase = 1;
         f.creating = true;
         gs.notice = "x";
       },
       {},
       creation_left},
      {"Slot 0 without a target",
       action::Slot{0},
       in_world,
       {},
       [](auto& gs, auto&, auto&) {
         // ASSERT rather than EXPECT, because back() on an empty chat is undefined. It returns
         // from this lambda alone, so the loop over the cases carries on.
         ASSERT_FALSE(gs.chat.empty());
         EXPECT_EQ(gs.chat.back().text, "Select a target first.");
       }},
      {"Slot while carrying",
       action::Slot{2},
       [](GameState& gs, LoginForm&, ShopPlan&) {
         gs.phase = GamePhase::World;
         own_hero(gs);
         // With an entry in hand, the slot press puts it down instead of using the slot, so the
         // row expects no message.
         gs.carried = CarriedEntry{HotbarItem{"healing_potion"}, std::nullopt, false};
       },
       {},
       [](auto& gs, auto&, auto&) {
         EXPECT_FALSE(gs.carried.has_value());
         // Putting the entry down creates the hero's bar. It is filed under the name in lower
         // case: "Alda" becomes "alda".
         ASSERT_EQ(gs.hotbar.bars.count("alda"), 1u);
       }},
      {"Grab",
       action::Grab{HotbarSkill{"bash"}},
       [](GameState& gs, LoginForm&, ShopPlan&) {
         // The old entry has a drag start and has moved, so the row can show that Grab replaces
         // the whole record and carries over neither of them.
         gs.carried = CarriedEntry{HotbarItem{"healing_potion"}, std::pair{1.0f, 2.0f}, true};
       },
       {},
       [](auto& gs, auto&, auto&) {
         ASSERT_TRUE(gs.carried.has_value());
         EXPECT_EQ(gs.carried->entry, HotbarEntry{HotbarSkill{"bash"}});
         EXPECT_FALSE(gs.carried->drag_start.has_value());
         EXPECT_FALSE(gs.carried->moved);
       }},
      {"ResetHotbar",
       action::ResetHotbar{},
       [](GameState& gs, LoginForm&, ShopPlan&) {
         own_hero(gs);
         // Gives the reset a bar to remove. The count is expected to fall from 1 to 0: the bar is
         // erased, not merely emptied.
         gs.hotbar.bars["alda"] = CharacterBar{};
       },
       {},
       [](auto& gs, auto&, auto&) {
         EXPECT_EQ(gs.hotbar.bars.count("alda"), 0u);
         ASSERT_FALSE(gs.chat.empty());
         EXPECT_EQ(gs.chat.back().text, "The hotbar is back in its order.");
       }},
      {"ResetHotbar without an own hero",
       action::ResetHotbar{},
       none,
       {},
       [](auto& gs, auto&, auto&) { EXPECT_TRUE(gs.chat.empty()); }},
      {"Destroy",
       action::Destroy{5, 2},
       in_world,
       {C2S{c2s::DestroyItem{5, 2}}},
       [](auto& gs, auto&, auto&) { EXPECT_TRUE(is_open<ow::Inventory>(gs)); }},
      {"Buy", action::Buy{NPC, "healing_potion", 10}, none, {C2S{c2s::Buy{NPC, "healing_potion", 10}}}, nothing},
      {"Sell", action::Sell{NPC, 11, 3}, none, {C2S{c2s::Sell{NPC, 11, 3}}}, nothing},
      {"DropTo",
       action::DropTo{NPC, "Fernhold"},
       [](GameState& gs, LoginForm&, ShopPlan&) {
         gs.phase = GamePhase::World;
         // The window is open so that the row can show it closing when the request is sent.
         gs.open_window = ow::Npc{NPC, protocol::NpcRole::Gatekeeper, {}};
       },
       {C2S{c2s::DropTo{NPC, "Fernhold"}}},
       [](auto& gs, auto&, auto&) { EXPECT_FALSE(gs.open_window.has_value()); }},
      {"Repair", action::Repair{NPC}, none, {C2S{c2s::Repair{NPC}}}, nothing},
      {"Enchant", action::Enchant{NPC, 4, 8}, none, {C2S{c2s::Enchant{NPC, 4, 8}}}, nothing},
      {"Deposit", action::Deposit{NPC, 4, 2}, none, {C2S{c2s::Deposit{NPC, 4, 2}}}, nothing},
      {"Withdraw", action::Withdraw{NPC, 4, 2}, none, {C2S{c2s::Withdraw{NPC, 4, 2}}}, nothing},
      {"TakeBag", action::TakeBag{BAG}, none, {C2S{c2s::PickUpBag{BAG}}}, nothing},
      {"Craft", action::Craft{"bone_pack"}, none, {C2S{c2s::Craft{"bone_pack"}}}, nothing},
      {"Respawn", action::Respawn{}, none, {C2S{c2s::Respawn{}}}, nothing},
      {"ShopBuy",
       action::ShopBuy{NPC, 4, 3, 10},
       [](GameState& gs, LoginForm&, ShopPlan&) { gs.request_counter = 41; },
       {C2S{c2s::BuyFromShop{NPC, 4, 3, 10, 42}}},
       [](auto& gs, auto&, auto&) { EXPECT_EQ(gs.request_counter, 42u); }},
      {"Send an order",
       action::Send{C2S{c2s::OrderCraft{NPC, "bone_pack", 25, 0}}},
       none,
       {C2S{c2s::OrderCraft{NPC, "bone_pack", 25, 1}}},
       nothing},
      {"Send a party invitation",
       action::Send{C2S{c2s::PartyInvite{"Ana"}}},
       none,
       {C2S{c2s::PartyInvite{"Ana"}}},
       [](auto& gs, auto&, auto&) { EXPECT_EQ(gs.request_counter, 0u); }},
      {"Target outside the board",
       action::Target{NPC},
       none,
       {C2S{c2s::SetTarget{NPC}}},
       [](auto& gs, auto&, auto&) {
         // The target is set locally in the same frame as the message, without waiting for an
         // answer. No board window is open, so there is no hit from which to take a mark.
         EXPECT_EQ(gs.target, std::optional<EntityId>(NPC));
         EXPECT_FALSE(gs.board_mark.has_value());
       }},
      {"Target on the notice board",
       action::Target{NPC},
       [](GameState& gs, LoginForm&, ShopPlan&) {
         gs.phase = GamePhase::World;
         protocol::npc_offer::Board board;
         // A hit with another id comes first, so the mark has to be found by the target's id.
         // Taking the first hit would give "Other" at (1, 1) instead of "Ana" at (20, 30).
         board.hits.push_back(protocol::BoardHit{EntityId{3}, "Other", "t", {}, "x", protocol::P2{1.0f, 1.0f}});
         board.hits.push_back(protocol::BoardHit{NPC, "Ana", "Fine wares", {}, "x", protocol::P2{20.0f, 30.0f}});
         gs.open_window = ow::Npc{EntityId{2}, protocol::NpcRole::Crier, board};
       },
       {C2S{c2s::SetTarget{NPC}}},
       [](auto& gs, auto&, auto&) {
         ASSERT_TRUE(gs.board_mark.has_value());
         EXPECT_EQ(gs.board_mark->name, "Ana");
         EXPECT_EQ(gs.board_mark->pos, (P2{20.0f, 30.0f}));
       }},
      {"TakeOne", action::TakeOne{BAG, 4}, none, {C2S{c2s::TakeFromBag{BAG, 4}}}, nothing},
      {"ShopPrice up",
       action::ShopPrice{4, true},
       [](GameState&, LoginForm&, ShopPlan& p) {
         // The action names item 4, so the second line is the one to change. A tenth of 25,
         // rounded down, is 2, which gives 27.
         p.lines = {{3, 1, 9}, {4, 2, 25}};
       },
       {},
       [](auto&, auto&, auto& p) { EXPECT_EQ(p.lines[1].price, 27u); }},
      {"TradeMoney",
       action::TradeMoney{-100},
       offering_50_of_600,
       {C2S{c2s::TradeOffer{{}, 0}}},
       nothing},
      {"TradeMoney up to the own crowns",
       action::TradeMoney{1000},
       [](GameState& gs, LoginForm&, ShopPlan&) { gs.own_stats.crowns = 600; },
       {C2S{c2s::TradeOffer{{}, 600}}},
       nothing},
      {"TradeMoney 0 resets",
       action::TradeMoney{0},
       offering_50_of_600,
       {C2S{c2s::TradeOffer{{}, 0}}},
       nothing},
      {"ShopAdd",
       action::ShopAdd{4, 2, 30},
       none,
       {},
       [](auto&, auto&, auto& p) {
         EXPECT_EQ(p.lines, (std::vector<ShopPlanLine>{{4, 2, 30}}));
       }},
      {"ShopOpen with a blank title",
       action::ShopOpen{},
       [](GameState& gs, LoginForm&, ShopPlan& p) {
         gs.phase = GamePhase::World;
         gs.open_window = ow::OpenShop{};
         // A title of nothing but spaces counts as blank, and "Fair prices" is sent in its place.
         // Any other title goes out as typed, outer spaces included, as the next row shows.
         gs.shop_title = "  ";
         p.lines = {{4, 2, 30}};
       },
       {C2S{c2s::OpenShop{"Fair prices", {{4, 2, 30}}}}},
       [](auto& gs, auto&, auto& p) {
         // The plan is used up by the message. Left in place, its lines would be part of the next
         // shop as well.
         EXPECT_TRUE(p.lines.empty());
         EXPECT_FALSE(gs.open_window.has_value());
       }},
      {"ShopOpen with a title, sent untrimmed",
       action::ShopOpen{},
       [](GameState& gs, LoginForm&, ShopPlan&) { gs.shop_title = " Bones "; },
       {C2S{c2s::OpenShop{" Bones ", {}}}},
       nothing},
      {"ShopClose", action::ShopClose{}, none, {C2S{c2s::CloseShop{}}}, nothing},
      {"TradeAdd of an offered stack re-sends the offer",
       action::TradeAdd{3, 9},
       [](GameState& gs, LoginForm&, ShopPlan&) {
         gs.trade = TradeState{};
         // Stack 3 is already on offer with 2 pieces. TradeAdd{3, 9} neither raises it to 9 nor
         // adds a second entry; the offer goes out again as it stands, with its 20 crowns.
         gs.trade->mine = {ItemView{3, "iron_ore", 2, {}, 0, 1000}};
         gs.trade->my_money = 20;
         // More than the 20 on offer, so the limit set by the own crowns does not cut the money.
         gs.own_stats.crowns = 100;
       },
       {C2S{c2s::TradeOffer{{{3, 2}}, 20}}},
       nothing},
      {"TradeAdd of a new stack", action::TradeAdd{5, 1}, none, {C2S{c2s::TradeOffer{{{5, 1}}, 0}}}, nothing},
      {"TradeConfirm",
       action::TradeConfirm{},
       [](GameState& gs, LoginForm&, ShopPlan&) { gs.trade_rev = 4; },
       {C2S{c2s::TradeConfirm{4}}},
       nothing},
      {"TradeCancel", action::TradeCancel{}, none, {C2S{c2s::TradeCancel{}}}, nothing},
      {"Menu", action::Menu{}, in_world, {}, [](auto& gs, auto&, auto&) { EXPECT_TRUE(is_open<ow::Menu>(gs)); }},
      {"Help", action::Help{}, in_world, {}, [](auto& gs, auto&, auto&) { EXPECT_TRUE(is_open<ow::Help>(gs)); }},
      {"Leave",
       action::Leave{LeaveKind::Logout},
       in_world,
       {},
       [](auto& gs, auto&, auto&) {
         EXPECT_EQ(gs.open_window, std::optional<OpenWindow>(ow::Leave{LeaveKind::Logout}));
       }},
      {"LeaveNow to log out",
       action::LeaveNow{LeaveKind::Logout},
       [](GameState& gs, LoginForm&, ShopPlan&) {
         // Leave opens this window and sends nothing; LeaveNow, pressed while it is open, sends
         // the Logout and closes it.
         gs.phase = GamePhase::World;
         gs.open_window = ow::Leave{LeaveKind::Logout};
       },
       {C2S{c2s::Logout{}}},
       [](auto& gs, auto&, auto&) { EXPECT_FALSE(gs.open_window.has_value()); }},
      {"Tab", action::Tab{2}, none, {}, [](auto& gs, auto&, auto&) { EXPECT_EQ(gs.dialog_tab, 2u); }},
      {"ChatLatest",
       action::ChatLatest{},
       [](GameState& gs, LoginForm&, ShopPlan&) {
         // Both values start above 0, so the row shows them going back.
         gs.chat_scroll = 5;
         gs.chat_unseen = 3;
       },
       {},
       [](auto& gs, auto&, auto&) {
         EXPECT_EQ(gs.chat_scroll, 0u);
         EXPECT_EQ(gs.chat_unseen, 0u);
       }},
      {"BackToInventory",
       action::BackToInventory{},
       in_world,
       {},
       [](auto& gs, auto&, auto&) { EXPECT_TRUE(is_open<ow::Inventory>(gs)); }},
      {"MapCentre",
       action::MapCentre{},
       [](GameState& gs, LoginForm&, ShopPlan&) {
         gs.own_pos = P2{3.0f, 4.0f};
       },
       {},
       [](auto& gs, auto&, auto&) {
         EXPECT_EQ(gs.map_centre, std::optional<P2>(P2{3.0f, 4.0f}));
       }},
      {"MapLegend", action::MapLegend{}, none, {}, [](auto& gs, auto&, auto&) { EXPECT_TRUE(gs.map_legend); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All rows share one app, so the three resources are reset to keep one row's state out of the
    // next. The connection is not reset; sent() and cues() empty their streams in each round
    // instead.
    gs() = GameState{};
    form() = LoginForm{};
    res<ShopPlan>() = ShopPlan{};
    c.before(gs(), form(), res<ShopPlan>());
    press(c.action);
    EXPECT_EQ(sent(), c.messages);
    // Holds for each row, also where the press only sends a message, as Repair does, or finds
    // nothing to do, as ResetHotbar does without an own hero.
    EXPECT_TRUE(gs().dirty);
    // A slot press is expected to be silent here, while the other rows expect exactly one click,
    // whether or not the action had an effect.
    const bool slot = std::holds_alternative<action::Slot>(c.action);
    EXPECT_EQ(cues(), slot ? std::vector<SfxCue>{} : std::vector<SfxCue>{SfxCue::UiClick});
    c.after(gs(), form(), res<ShopPlan>());
  }
}

TEST_F(Dispatch, ShopPricesMoveByATenthAndStayInsideTheirRange) {
  struct PriceCase {
    std::uint32_t price;
    bool up;
    std::uint32_t want;
  };
  // A step is a tenth of the price, rounded down, but at least 1. So 5 goes down by 1 to 4, 25
  // goes up by 2 to 27 and 100 goes down by 10 to 90. A price of 1 stays at 1, and 4294967290
  // stops at the largest 32-bit value instead of wrapping round.
  for (const PriceCase& c : {PriceCase{5, false, 4}, PriceCase{1, false, 1}, PriceCase{4294967290u, true, 4294967295u},
                             PriceCase{25, true, 27}, PriceCase{100, false, 90}}) {
    // The plan is rebuilt in each round, so a price never builds on the one before. Both lines
    // hold the same item to show where the search stops.
    res<ShopPlan>().lines = {{4, 1, c.price}, {4, 1, 77}};
    press(action::ShopPrice{4, c.up});
    EXPECT_EQ(res<ShopPlan>().lines[0].price, c.want) << c.price;
    EXPECT_EQ(res<ShopPlan>().lines[1].price, 77u);  // only the first line of the item
  }
  // An item the plan does not hold changes nothing.
  press(action::ShopPrice{9, true});
  EXPECT_EQ(res<ShopPlan>().lines[1].price, 77u);
}

TEST_F(Dispatch, QuitNowDropsTheConnectionAndEndsTheProgram) {
  // Without a link that is connected at the start, the checks after the press would prove nothing.
  ASSERT_TRUE(res<ServerConnection>().connected);
  press(action::QuitNow{});
  EXPECT_FALSE(res<ServerConnection>().connected);
  // The outgoing channel goes together with the flag, so no sender is left that could still queue
  // messages.
  EXPECT_FALSE(res<ServerConnection>().outbound.has_value());
  EXPECT_EQ(exits(), 1u);
}

TEST_F(Dispatch, PressesComeInOrderThenEnterThenTheHeroToEnter) {
  gs().phase = GamePhase::Characters;
  form().last_phase = 1;
  gs().characters = {protocol::CharSummary{"Alda", {}, {}, 1, ""}, protocol::CharSummary{"Bram", {}, {}, 1, ""}};
  // Index 1 is the second hero, so the Enter request turns into EnterWorld{"Bram"}. The request by
  // name stands apart from the selection: "Cato" is not even in the list.
  form().selected_hero = 1;
  form().enter_requested = true;
  form().enter_world_request = "Cato";
  press({action::Craft{"a"}, action::Craft{"b"}});
  EXPECT_EQ(sent(), (std::vector<C2S>{C2S{c2s::Craft{"a"}}, C2S{c2s::Craft{"b"}}, C2S{c2s::EnterWorld{"Bram"}},
                                      C2S{c2s::EnterWorld{"Cato"}}}));
  // The frame uses up both requests. Left standing, they would enter the world again in the next
  // one.
  EXPECT_FALSE(form().enter_requested);
  EXPECT_FALSE(form().enter_world_request.has_value());
  // Requests click just as buttons do: two presses, one Enter and one hero by name make 4.
  EXPECT_EQ(cues().size(), 4u);

  // A button held down acts once, on the frame it went down.
  const engine::Entity held = app_.world().spawn(Interaction::Pressed, UiAction{action::Respawn{}});
  // Three frames with the button left in place; acting in each of them would send three messages
  // where one is expected.
  app_.update();
  app_.update();
  app_.update();
  EXPECT_EQ(sent(), std::vector<C2S>{C2S{c2s::Respawn{}}});
  app_.world().despawn(held);
}

TEST_F(Dispatch, APendingCreationLocksTheFormButStillClicks) {
  gs().phase = GamePhase::Characters;
  form().last_phase = 1;
  form().creating = true;
  // This is the lock: a creation has been sent and its answer is still to come.
  form().pending_creation = "Wren";
  form().creation_sent_at = 0.0;
  // With no creation pending, these actions would each change the form or send a message, as their
  // rows in the table test show.
  for (UiAction a : {UiAction{action::Back{}}, UiAction{action::Race{catalog::Race::Orc}},
                     UiAction{action::Class{catalog::Class::Knight}}, UiAction{action::Field{3}},
                     UiAction{action::Close{}}, UiAction{action::Create{}}}) {
    // Cleared, like the cues on the next line, so that the checks after the press speak for this
    // press alone.
    gs().dirty = false;
    (void)cues();
    press(a);
    EXPECT_TRUE(gs().dirty);
    EXPECT_EQ(cues().size(), 1u);
  }
  EXPECT_TRUE(form().creating);
  // Human, Warrior and the account field are what an untouched form holds, so neither the choices
  // nor the focus got through.
  EXPECT_EQ(form().race, catalog::Race::Human);
  EXPECT_EQ(form().class_, catalog::Class::Warrior);
  EXPECT_EQ(form().focused_field, FIELD_ACCOUNT);
  // Checked once for all the presses. The loop never drains the channel, so a message from any of
  // them would still be in it.
  EXPECT_TRUE(sent().empty());
}

// Runs frames until the login's connect has ended (the helper thread).
void settle_connect(engine::App& app) {
  // A filled slot means that an attempt is still running. The loop gives up after 400 rounds of 10
  // ms, about 4 seconds, so a connect that never ends cannot hang the test.
  for (int i = 0; i < 400 && app.world().get_resource_unmarked<LoginConnect>()->slot; ++i) {
    app.update();
    // Leaves the helper thread time to connect; without the pause the rounds would be used up
    // almost at once.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

TEST_F(Dispatch, LoginConnectsOffTheFrameThenSendsTheLogin) {
  auto listener = net::LoopbackListener::open();
  ASSERT_TRUE(listener.has_value());
  // The order is server, account, password and hero name. Spaces around the server and the account
  // are dropped, but those around the password are part of it and must arrive unchanged.
  form().texts = {" " + listener->address() + " ", "  ann ", " pass word ", ""};
  gs().clock = 3.0;
  press(action::Login{});
  // At once: the attempt, the trimmed texts, the notice; the old link is gone.
  EXPECT_EQ(form().attempt, std::optional<double>(3.0));
  EXPECT_EQ(gs().login_account, "ann");
  EXPECT_EQ(gs().login_password, " pass word ");
  EXPECT_EQ(gs().login_server, listener->address());
  EXPECT_EQ(gs().notice, CONNECTING_NOTICE);
  // The login goes out once a frame has taken up the finished connect, so frames have to run
  // before the message can be read on the other side.
  settle_connect(app_);
  // The wait is limited, so a connection that never arrives fails the test instead of blocking it.
  auto peer = listener->accept_one(std::chrono::seconds(5));
  ASSERT_TRUE(peer.has_value());
  const auto messages = nettest::read_c2s(*peer, 1);
  ASSERT_EQ(messages.size(), 1u);
  // std::get throws if the message is of another kind, which also fails the test.
  const auto& login = std::get<c2s::Login>(messages[0]);
  EXPECT_EQ(login.protocol, 11u);
  EXPECT_EQ(login.account, "ann");
  EXPECT_EQ(login.password.value, " pass word ");
  // Being connected does not clear the notice; it still stands after the login has been sent.
  EXPECT_EQ(gs().notice, CONNECTING_NOTICE);
  EXPECT_TRUE(res<ServerConnection>().connected);

  // Within 10 s a second press (or Enter) is ignored; after 10 s it connects afresh.
  gs().clock = 12.9;
  // Enter asks for the same login as the button. At 12.9 the attempt made at 3.0 is 9.9 seconds
  // old, so the request is ignored and the attempt keeps its time.
  form().enter_requested = true;
  app_.update();
  EXPECT_EQ(form().attempt, std::optional<double>(3.0));
  // 13.0 less 3.0 is exactly 10, and that is enough for a new attempt.
  gs().clock = 13.0;
  press(action::Login{});
  EXPECT_EQ(form().attempt, std::optional<double>(13.0));
  // Waits for the second attempt too, so that the fixture is not torn down in the middle of it.
  settle_connect(app_);
}

TEST_F(Dispatch, AFailedConnectShowsItsErrorAndTheNextPressTriesAgain) {
  auto listener = net::LoopbackListener::open();
  ASSERT_TRUE(listener.has_value());
  // Copied before the listener is closed, because the form and the expected notice both need it
  // afterwards.
  const std::string address = listener->address();
  listener->close();  // nothing listens there any more
  form().texts[FIELD_SERVER] = address;
  press(action::Login{});
  settle_connect(app_);
  // rfind from position 0 can match only at the start, so this is a test for a prefix. The error
  // text after the colon is left open.
  EXPECT_EQ(gs().notice.rfind("cannot connect to " + address + ": ", 0), 0u) << gs().notice;
  EXPECT_FALSE(res<ServerConnection>().connected);
  // The wait of 10 seconds does not apply once a connect has failed: the press at 1.0 is taken as
  // a new attempt.
  gs().clock = 1.0;
  press(action::Login{});
  EXPECT_EQ(form().attempt, std::optional<double>(1.0));
  settle_connect(app_);
}

}  // namespace
}  // namespace tw::client::ui
