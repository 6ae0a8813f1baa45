/*
 * Turns button presses and key requests into changes of the local state, messages to the server or
 * the end of the client. dispatch_ui_actions gathers the presses, frame_actions appends what the
 * keys asked for, and handle_ui_action carries them out in that order. Login takes two stages:
 * login_flow starts a connection attempt, and finish_login_connect picks up its result in a later
 * call and sends the login. Hero creation also waits for the server: while form.pending_creation
 * is set, a second request and the actions that would change the form are refused.
 */
#include "tw/client/screens/dispatch.hpp"

#include <algorithm>
#include <limits>
#include <type_traits>
#include <utility>
#include <variant>

#include "tw/client/control/hotbar_activation.hpp"
#include "tw/client/control/targeting.hpp"
#include "tw/client/core/compat_value.hpp"
#include "tw/client/core/name_key.hpp"
#include "tw/client/hud/hud_windows.hpp"
#include "tw/client/ui/windows/hero_rules.hpp"
#include "tw/protocol/names.hpp"
#include "tw/protocol/version.hpp"

namespace tw::client::ui {

namespace c2s = protocol::c2s;
namespace ow = open_window;

namespace {

void open(GameState& gs, OpenWindow window) { gs.open_window = std::move(window); }

void send(const DispatchContext& ctx, C2S message) { send_c2s(ctx.connection, std::move(message)); }

void creation_focus_rule(LoginForm& form, std::uint8_t focus) { (void)set_create_focus(form, focus); }

// The notice goes too, because the hero list draws whatever notice is left in red.
void leave_creation(GameState& gs, LoginForm& form) {
  form.creating = false;
  gs.notice.clear();
}

// Copies account, password and server into the game state, since finish_login_connect sends the
// login from there. Editing the form during the connect therefore does not change what is sent.
// Account and server are trimmed; the password is taken as typed.
void login_flow(DispatchContext& ctx) {
  GameState& gs = ctx.gs;
  LoginForm& form = ctx.form;
  // An error replaces the notice, so a failed attempt can be repeated at once. An attempt without
  // any outcome can be repeated after LOGIN_GUARD_S.
  if (gs.phase == GamePhase::Login && gs.notice == CONNECTING_NOTICE && form.attempt &&
      gs.clock - *form.attempt < LOGIN_GUARD_S) {
    return;  // a connection attempt is under way
  }
  form.attempt = gs.clock;
  gs.login_account = std::string(trim_white_space(form.account()));
  gs.login_password = form.password();
  gs.login_server = std::string(trim_white_space(form.server()));
  // The earlier connection is dropped before the new attempt starts; finish_login_connect later
  // installs the new link in the same ServerConnection.
  drop_connection(ctx.connection);
  // The notice reads "Connecting…" while the connect runs; its end replaces
  // it with the error or sends the login.
  gs.notice = std::string(CONNECTING_NOTICE);
  start_login_connect(ctx.connect, gs.login_server);
}

// While an entry is carried, pressing a slot puts it down and activates nothing. Otherwise index 0
// starts an attack and the other indexes activate the hotbar.
void slot_rule(DispatchContext& ctx, std::uint64_t index) {
  GameState& gs = ctx.gs;
  if (gs.carried) {
    // Copied out first, because the reset destroys the carried entry.
    const HotbarEntry entry = gs.carried->entry;
    gs.carried.reset();
    assign_hotbar_slot(gs, static_cast<std::size_t>(index), entry);
    return;
  }
  if (index == 0) {
    start_attack(gs, ctx.ctrl);
    return;
  }
  // The subtraction cannot wrap, as index 0 has returned above.
  activate_hotbar_slot(gs, ctx.connection, static_cast<std::size_t>(index - 1), ctx.ctrl);
}

void reset_rule(GameState& gs) {
  const EntityEntry* own = own_entity(gs);
  // The hotbar is reset under the character's name, so without an own entity there is nothing to
  // reset and no chat line.
  if (own == nullptr) return;
  reset_character_hotbar(gs.hotbar, own->info.name);
  push_chat_line(gs, ChatChannel::System, "", std::string(HOTBAR_RESET_LINE));
}

// Targets an entity locally and on the server. If a crier's board is open and lists the entity as
// an owner, the position and name from the board are also kept as the mark; if not, an earlier
// mark stays as it was.
void target_rule(DispatchContext& ctx, EntityId id) {
  GameState& gs = ctx.gs;
  if (const auto* npc = gs.open_window ? std::get_if<ow::Npc>(&*gs.open_window) : nullptr) {
    const auto* board = std::get_if<protocol::npc_offer::Board>(&npc->offer);
    if (npc->role == protocol::NpcRole::Crier && board != nullptr) {
      const auto hit = std::find_if(board->hits.begin(), board->hits.end(),
                                    [&](const protocol::BoardHit& h) { return h.owner == id; });
      if (hit != board->hits.end()) gs.board_mark = BoardMark{hit->pos, hit->name};
    }
  }
  gs.target = id;
  send(ctx, C2S{c2s::SetTarget{id}});
}

// Moves a price by a tenth, but by at least 1: 250 goes up to 275, while 275 goes down by 27 to
// 248, so up and down do not cancel out. The result stays between 1 and the largest 32-bit value.
// An item that is not in the plan is ignored.
void price_rule(ShopPlan& plan, protocol::ItemId item, bool up) {
  const auto line =
      std::find_if(plan.lines.begin(), plan.lines.end(), [&](const ShopPlanLine& l) { return l.item == item; });
  if (line == plan.lines.end()) return;
  const std::uint32_t step = std::max<std::uint32_t>(line->price / 10, 1);
  if (up) {
    // Compares the step with the room left, because adding first could wrap around.
    const std::uint32_t room = std::numeric_limits<std::uint32_t>::max() - line->price;
    line->price = step > room ? std::numeric_limits<std::uint32_t>::max() : line->price + step;
  } else {
    line->price = step >= line->price ? 1 : line->price - step;
  }
}

// The own side of the trade as it stands, with one change, sent whole.
void trade_offer_rule(DispatchContext& ctx, std::optional<std::pair<protocol::ItemId, std::uint32_t>> add,
                      std::optional<std::int64_t> money_change) {
  const GameState& gs = ctx.gs;
  std::vector<std::pair<protocol::ItemId, std::uint32_t>> items;
  std::uint64_t crowns = 0;
  // Without a trade in the state, the offer starts with no items and 0 crowns.
  if (gs.trade) {
    for (const ItemView& v : gs.trade->mine) items.emplace_back(v.id, v.count);
    crowns = gs.trade->my_money;
  }
  if (add) {
    // An item that is already offered keeps its count; the added one is dropped.
    const bool offered = std::any_of(items.begin(), items.end(), [&](const auto& p) { return p.first == add->first; });
    if (!offered) items.push_back(*add);
  }
  // A change of 0 clears the money. Other changes are added or taken off, and the result stays
  // between 0 and the crowns the player owns: with 500 offered and 800 owned, +1000 gives 800 and
  // -600 gives 0.
  if (money_change) {
    if (*money_change == 0) {
      crowns = 0;
    } else if (*money_change < 0) {
      // Adding 1 before the negation avoids overflow for the smallest 64-bit value; -5 becomes 4
      // and then 5.
      const std::uint64_t less = static_cast<std::uint64_t>(-(*money_change + 1)) + 1;
      crowns = less >= crowns ? 0 : crowns - less;
    } else {
      const auto more = static_cast<std::uint64_t>(*money_change);
      // Stops at the largest value instead of wrapping, so that the cap by owned crowns below sees
      // a true upper bound.
      crowns = more > std::numeric_limits<std::uint64_t>::max() - crowns ? std::numeric_limits<std::uint64_t>::max()
                                                                         : crowns + more;
    }
    crowns = std::min(crowns, gs.own_stats.crowns);
  }
  send(ctx, C2S{c2s::TradeOffer{std::move(items), crowns}});
}

void shop_open_rule(DispatchContext& ctx) {
  std::vector<std::tuple<protocol::ItemId, std::uint32_t, std::uint32_t>> lines;
  for (const ShopPlanLine& l : ctx.plan.lines) lines.emplace_back(l.item, l.count, l.price);
  // The plan is emptied once its lines are copied, before the server has answered.
  ctx.plan.lines.clear();
  // Trimming only decides whether the title is blank; a title with text is sent with its spaces.
  const bool blank = trim_white_space(ctx.gs.shop_title).empty();
  std::string title = blank ? std::string(DEFAULT_SHOP_TITLE) : ctx.gs.shop_title;
  send(ctx, C2S{c2s::OpenShop{std::move(title), std::move(lines)}});
  ctx.gs.open_window.reset();
}

// The actions that would edit, resend or leave the creation while the server decides. Close
// belongs here because on the hero screens it leaves the creation just as Back does.
bool locked_while_creating(const UiAction& action) {
  return std::holds_alternative<action::Field>(action) || std::holds_alternative<action::Create>(action) ||
         std::holds_alternative<action::Back>(action) || std::holds_alternative<action::Race>(action) ||
         std::holds_alternative<action::Class>(action) || std::holds_alternative<action::Close>(action);
}

}  // namespace

// Sends the creation once; a pending name blocks further calls until it is cleared. A name that
// fails the check sends nothing, and the too-short flag is set only for a length of 1 or 2, so an
// empty name does not raise it.
void send_create_character(GameState& gs, LoginForm& form, const ServerConnection& connection) {
  if (form.pending_creation) return;
  const std::string name(trim_white_space(form.hero_name()));
  if (!protocol::valid_ascii_name(name)) {
    const std::size_t n = trimmed_name_length(name);
    form.name_too_short = n == 1 || n == 2;
    return;
  }
  send_c2s(connection, C2S{c2s::CreateCharacter{name, form.race, form.class_}});
  // From here on the form is locked. The time drives the dots of creating_label, and the list
  // version and refusal count are stored as they stood at the send, so a later change in either
  // can be told. Traces of an earlier refusal are wiped.
  form.pending_creation = name;
  form.creation_sent_at = gs.clock;
  form.list_version_at_send = gs.char_list_version;
  form.refusals_at_send = gs.refusals;
  form.refusal.reset();
  form.name_hint.reset();
  form.refused = false;
  gs.notice.clear();
}

// Carries out one action. The state is marked dirty and the click sounds before the creation lock
// is tested, so a refused press is still heard. Slot presses get no click here.
void handle_ui_action(DispatchContext& ctx, const UiAction& act) {
  GameState& gs = ctx.gs;
  LoginForm& form = ctx.form;
  gs.dirty = true;
  if (!std::holds_alternative<action::Slot>(act)) ctx.cues.send(SfxCue::UiClick);
  if (form.pending_creation && locked_while_creating(act)) return;

  std::visit(
      [&](const auto& a) {
        using A = std::decay_t<decltype(a)>;
        namespace x = action;
        if constexpr (std::is_same_v<A, x::Friends>) {
          open(gs, ow::Friends{});
        } else if constexpr (std::is_same_v<A, x::FriendAdd>) {
          gs.chat_input = "/friend ";
        } else if constexpr (std::is_same_v<A, x::FriendWhisper>) {
          // Fills the chat line with a quote mark, the friend's name and a space, ready for the
          // text of a whisper.
          gs.chat_input = "\"" + a.name + " ";
        } else if constexpr (std::is_same_v<A, x::FriendAskRemove>) {
          open(gs, ow::FriendRemove{a.name});
        } else if constexpr (std::is_same_v<A, x::FriendRemove>) {
          send(ctx, C2S{c2s::FriendRemove{a.name}});
          // Returns to the list at once, without waiting for the server to confirm the removal.
          open(gs, ow::Friends{});
        } else if constexpr (std::is_same_v<A, x::Field>) {
          form.focused_field = static_cast<std::size_t>(a.index);
          // The other fields change only focused_field, since the creation focus has no place for
          // them.
          if (a.index == FIELD_HERO_NAME) creation_focus_rule(form, FOCUS_NAME);
        } else if constexpr (std::is_same_v<A, x::Login>) {
          login_flow(ctx);
        } else if constexpr (std::is_same_v<A, x::EnterWorld>) {
          send(ctx, C2S{c2s::EnterWorld{a.hero}});
        } else if constexpr (std::is_same_v<A, x::Create>) {
          send_create_character(gs, form, ctx.connection);
        } else if constexpr (std::is_same_v<A, x::OpenCreate>) {
          // With the list full, the press opens nothing.
          if (gs.characters.size() < HERO_LIMIT) {
            form.creating = true;
            form.creation_focus = FOCUS_NAME;
          }
        } else if constexpr (std::is_same_v<A, x::Back>) {
          leave_creation(gs, form);
        } else if constexpr (std::is_same_v<A, x::Race>) {
          form.race = a.race;
          creation_focus_rule(form, FOCUS_ORIGIN);
        } else if constexpr (std::is_same_v<A, x::Class>) {
          form.class_ = a.class_;
          creation_focus_rule(form, FOCUS_CLASS);
        } else if constexpr (std::is_same_v<A, x::Close>) {
          // On the hero screens there is a creation to leave; elsewhere Close shuts the open
          // window.
          if (gs.phase == GamePhase::Characters) {
            leave_creation(gs, form);
          } else {
            gs.open_window.reset();
          }
        } else if constexpr (std::is_same_v<A, x::Slot>) {
          slot_rule(ctx, a.index);
        } else if constexpr (std::is_same_v<A, x::Grab>) {
          gs.carried = CarriedEntry{a.entry, std::nullopt, false};
        } else if constexpr (std::is_same_v<A, x::ResetHotbar>) {
          reset_rule(gs);
        } else if constexpr (std::is_same_v<A, x::Destroy>) {
          send(ctx, C2S{c2s::DestroyItem{a.item, a.count}});
          open(gs, ow::Inventory{});
        } else if constexpr (std::is_same_v<A, x::Buy>) {
          send(ctx, C2S{c2s::Buy{a.npc, a.item_def, a.count}});
        } else if constexpr (std::is_same_v<A, x::Sell>) {
          send(ctx, C2S{c2s::Sell{a.npc, a.item, a.count}});
        } else if constexpr (std::is_same_v<A, x::DropTo>) {
          send(ctx, C2S{c2s::DropTo{a.npc, a.destination}});
          gs.open_window.reset();
        } else if constexpr (std::is_same_v<A, x::Repair>) {
          send(ctx, C2S{c2s::Repair{a.npc}});
        } else if constexpr (std::is_same_v<A, x::Enchant>) {
          send(ctx, C2S{c2s::Enchant{a.npc, a.item, a.scroll}});
        } else if constexpr (std::is_same_v<A, x::Deposit>) {
          send(ctx, C2S{c2s::Deposit{a.npc, a.item, a.count}});
        } else if constexpr (std::is_same_v<A, x::Withdraw>) {
          send(ctx, C2S{c2s::Withdraw{a.npc, a.item, a.count}});
        } else if constexpr (std::is_same_v<A, x::TakeBag>) {
          send(ctx, C2S{c2s::PickUpBag{a.bag}});
        } else if constexpr (std::is_same_v<A, x::Craft>) {
          send(ctx, C2S{c2s::Craft{a.recipe}});
        } else if constexpr (std::is_same_v<A, x::Respawn>) {
          send(ctx, C2S{c2s::Respawn{}});
        } else if constexpr (std::is_same_v<A, x::ShopBuy>) {
          // The price from the pressed button goes with the request, next to the item and count.
          send(ctx, stamp_nonce(gs, C2S{c2s::BuyFromShop{a.seller, a.item, a.count, a.price, 0}}));
        } else if constexpr (std::is_same_v<A, x::Send>) {
          send(ctx, stamp_nonce(gs, a.message));
        } else if constexpr (std::is_same_v<A, x::Target>) {
          target_rule(ctx, a.entity);
        } else if constexpr (std::is_same_v<A, x::TakeOne>) {
          send(ctx, C2S{c2s::TakeFromBag{a.bag, a.item}});
        } else if constexpr (std::is_same_v<A, x::ShopPrice>) {
          price_rule(ctx.plan, a.item, a.up);
        } else if constexpr (std::is_same_v<A, x::TradeMoney>) {
          trade_offer_rule(ctx, std::nullopt, a.change);
        } else if constexpr (std::is_same_v<A, x::ShopAdd>) {
          ctx.plan.lines.push_back(ShopPlanLine{a.item, a.count, a.price});
        } else if constexpr (std::is_same_v<A, x::ShopOpen>) {
          shop_open_rule(ctx);
        } else if constexpr (std::is_same_v<A, x::ShopClose>) {
          send(ctx, C2S{c2s::CloseShop{}});
        } else if constexpr (std::is_same_v<A, x::TradeAdd>) {
          trade_offer_rule(ctx, std::pair{a.item, a.count}, std::nullopt);
        } else if constexpr (std::is_same_v<A, x::TradeConfirm>) {
          // Names the trade revision the client holds, which ties the confirmation to that state
          // of the offer.
          send(ctx, C2S{c2s::TradeConfirm{gs.trade_rev}});
        } else if constexpr (std::is_same_v<A, x::TradeCancel>) {
          send(ctx, C2S{c2s::TradeCancel{}});
        } else if constexpr (std::is_same_v<A, x::Menu>) {
          open(gs, ow::Menu{});
        } else if constexpr (std::is_same_v<A, x::Help>) {
          open(gs, ow::Help{});
        } else if constexpr (std::is_same_v<A, x::Leave>) {
          // Only asks: the dialog keeps the kind, and LeaveNow does the leaving.
          open(gs, ow::Leave{a.kind});
        } else if constexpr (std::is_same_v<A, x::LeaveNow>) {
          if (a.kind == LeaveKind::Logout) {
            send(ctx, C2S{c2s::Logout{}});
            gs.open_window.reset();
          } else {
            request_quit(gs, ctx.connection, ctx.exit);
          }
        } else if constexpr (std::is_same_v<A, x::QuitNow>) {
          // Ends the client straight away, without the dialog and without going through
          // request_quit.
          drop_connection(ctx.connection);
          ctx.exit.send(engine::AppExit::success());
        } else if constexpr (std::is_same_v<A, x::Tab>) {
          gs.dialog_tab = a.index;
        } else if constexpr (std::is_same_v<A, x::ChatLatest>) {
          gs.chat_scroll = 0;
          gs.chat_unseen = 0;
        } else if constexpr (std::is_same_v<A, x::BackToInventory>) {
          open(gs, ow::Inventory{});
        } else if constexpr (std::is_same_v<A, x::MapCentre>) {
          gs.map_centre = gs.own_pos;
        } else if constexpr (std::is_same_v<A, x::MapLegend>) {
          gs.map_legend = !gs.map_legend;
        } else {
          // The condition depends on A, so it is tested only for a type that reaches this branch:
          // an action added without a branch above stops the build.
          static_assert(sizeof(A) == 0, "every action has its effect");
        }
      },
      act);
}

// Appends the key requests after the button presses and clears each one as it is read, so a
// request gives one action at most. Enter means login on the login screen; elsewhere
// characters_enter_action decides and may return nothing.
std::vector<UiAction> frame_actions(std::vector<UiAction> presses, GameState& gs, LoginForm& form) {
  if (form.enter_requested) {
    form.enter_requested = false;
    if (gs.phase == GamePhase::Login) {
      presses.emplace_back(action::Login{});
    } else if (std::optional<UiAction> enter = characters_enter_action(gs, form)) {
      presses.push_back(std::move(*enter));
    }
  }
  if (form.enter_world_request) {
    presses.emplace_back(action::EnterWorld{std::move(*form.enter_world_request)});
    // Needed after the move, because a moved-from optional still counts as holding a value.
    form.enter_world_request.reset();
  }
  return presses;
}

// Does nothing until a connect has ended. A failure puts its error in the notice, which also lifts
// the guard in login_flow.
void finish_login_connect(DispatchContext& ctx) {
  std::optional<ConnectResult> result = take_login_connect(ctx.connect);
  if (!result) return;
  GameState& gs = ctx.gs;
  gs.dirty = true;
  if (!result->has_value()) {
    gs.notice = result->error();
    return;
  }
  install_server_link(ctx.connection, std::move(result->value()));
  // The login still has to be answered, so the notice stays, and with it the guard against a
  // second attempt.
  gs.notice = std::string(CONNECTING_NOTICE);
  send(ctx, C2S{c2s::Login{protocol::PROTOCOL_VERSION, login_compatibility_value(), gs.login_account,
                           protocol::SecretText{gs.login_password}}});
}

// Runs once over the buttons and then over the gathered actions. The query yields only buttons
// whose interaction has changed, so holding a button down does not repeat its action.
void dispatch_ui_actions(
    engine::Query<const engine::ui::Interaction, const UiAction, engine::Changed<engine::ui::Interaction>> buttons,
    engine::ResMut<GameState> gs, engine::ResMut<LoginForm> form, engine::ResMut<ShopPlan> plan,
    engine::ResMut<ServerConnection> connection, engine::ResMut<LoginConnect> connect,
    engine::EventWriter<engine::AppExit> exit, engine::EventWriter<SfxCue> cues,
    engine::Option<engine::Res<engine::ButtonInput<engine::KeyCode>>> keys) {
  using engine::KeyCode;
  const bool ctrl = keys && ((*keys)->pressed(KeyCode::ControlLeft) || (*keys)->pressed(KeyCode::ControlRight));
  std::vector<UiAction> presses;
  for (auto [interaction, act] : buttons) {
    if (interaction == engine::ui::Interaction::Pressed) presses.push_back(act);
  }
  // Nothing to do in most frames: leave every resource unmarked.
  if (character_screen_needs_sync(*gs, *form)) sync_character_screen(gs.write(), form.write());
  // Part of the test below, so that a finished connect is handled even when nothing was pressed.
  const bool connect_ended = login_connect_ended(*connect);
  if (presses.empty() && !form->enter_requested && !form->enter_world_request && !connect_ended) return;

  DispatchContext ctx{gs.write(), form.write(), plan.write(), connection.write(), connect.write(), exit, cues, ctrl};
  // Comes before the presses, so that an error is already in the notice when login_flow judges a
  // login press from the same frame.
  finish_login_connect(ctx);
  for (const UiAction& act : frame_actions(std::move(presses), ctx.gs, ctx.form)) handle_ui_action(ctx, act);
}

}  // namespace tw::client::ui
