/*
 * Turns key presses and clicks in the world into server messages, window changes and pending
 * actions. The system first asks whether the frame holds anything to do, then works out a pick ray
 * from the cursor and passes plain values on, so the step itself needs neither a window nor a
 * camera. The step settles sprinting before it looks at the chat focus, because typing must end a
 * sprint, and then goes through the click and the keys in a fixed order. Several keys pressed in
 * one frame are handled one after another, later ones seeing what earlier ones changed.
 */
#include "tw/client/control/keyboard_shortcuts.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "tw/client/control/hotbar_activation.hpp"

namespace tw::client {
namespace {

using engine::KeyCode;
namespace c2s = protocol::c2s;
namespace ow = open_window;

// Flags of the own entity under which no jump starts: casting, lying,
// seated, shop open, and the server's own no-jump mark.
constexpr std::uint16_t NO_JUMP_FLAGS =
    ENTITY_CASTING | ENTITY_LONG_CAST | ENTITY_LYING | ENTITY_SEATED | ENTITY_OWN_SHOP | ENTITY_NO_JUMP;

// The index in this array is the stored hotbar index: Digit2 is 0, Digit0 is 8 and Equal is 10.
// Digit1 is missing because it starts the attack, which has no stored slot.
constexpr std::array<KeyCode, 11> HOTBAR_KEYCODES{KeyCode::Digit2, KeyCode::Digit3, KeyCode::Digit4, KeyCode::Digit5,
                                                  KeyCode::Digit6, KeyCode::Digit7, KeyCode::Digit8, KeyCode::Digit9,
                                                  KeyCode::Digit0, KeyCode::Minus,  KeyCode::Equal};

template <class W>
bool window_is(const GameState& gs) {
  return gs.open_window && std::holds_alternative<W>(*gs.open_window);
}

// There is room for one open window, so opening a second replaces the first: with the inventory
// open, K shows the skills and a second K closes them.
template <class W>
void toggle_window(GameState& gs) {
  if (window_is<W>(gs)) {
    gs.open_window.reset();
  } else {
    gs.open_window = OpenWindow{W{}};
  }
  gs.dirty = true;
}

// Decides what Tab means: switching between two dialog pages, or choosing the next target.
bool dialog_has_tabs(const GameState& gs) {
  if (window_is<ow::Trade>(gs)) return true;
  if (const auto* npc = gs.open_window ? std::get_if<ow::Npc>(&*gs.open_window) : nullptr) {
    return npc->role == protocol::NpcRole::Grocer || npc->role == protocol::NpcRole::Warehouse;
  }
  return false;
}

void clear_target_and_stop(GameState& gs, const ServerConnection& connection) {
  gs.target.reset();
  gs.pending.reset();
  send_c2s(connection, C2S{c2s::SetTarget{std::nullopt}});
  send_c2s(connection, C2S{c2s::Stop{}});
}

// sprint_sent is the last request made, not what the server granted. A message goes out when the
// wish changes, or when the key is still held, the stats show no sprint and SPRINT_RETRY_S has
// passed. Sending resets the time, which keeps the retries that far apart. Chat focus counts as
// letting go of the key.
void sprint_step(const engine::ButtonInput<KeyCode>& keys, bool chat_focus, const ServerConnection& connection,
                 GameState& gs) {
  const bool want = !chat_focus && keys.pressed(KeyCode::ShiftLeft);
  const bool retry =
      want && gs.sprint_sent && !gs.own_stats.sprinting && gs.clock - gs.sprint_sent_at >= SPRINT_RETRY_S;
  if (want == gs.sprint_sent && !retry) return;
  gs.sprint_sent = want;
  gs.sprint_sent_at = gs.clock;
  send_c2s(connection, C2S{c2s::Sprint{want}});
}

void jump_step(const ServerConnection& connection, GameState& gs) {
  const SelfStats& st = gs.own_stats;
  if (st.casting || st.dead || st.escape_left) return;
  // A capacity of 0 is taken as 1 to avoid dividing by zero. The limit itself still allows a jump:
  // a load of 80 out of 100 passes, 81 does not.
  const double capacity = static_cast<double>(std::max<std::uint32_t>(st.capacity, 1));
  if (static_cast<double>(st.load) / capacity > 0.8) return;
  const EntityEntry* own = gs.own_id ? own_entity(gs) : nullptr;
  if (own != nullptr && (own->state.flags & NO_JUMP_FLAGS) != 0) return;
  if (gs.own_id) {
    auto it = gs.jump_starts.find(*gs.own_id);
    if (it != gs.jump_starts.end() && gs.clock - it->second < JUMP_INTERVAL_S) return;
    // Noted before the server has answered, so that a quick second press is held back by
    // JUMP_INTERVAL_S. Without an own id there is no entry to check, and the request is simply
    // sent.
    gs.jump_starts[*gs.own_id] = gs.clock;
  }
  send_c2s(connection, C2S{c2s::Jump{}});
}

// One press does one thing, and an open window comes first. With a window open and a target
// chosen, the first press closes the window and leaves the target, and the second drops the target
// and sends the stop.
void escape_step(const ServerConnection& connection, GameState& gs) {
  const bool engaged = gs.target || gs.pending || gs.own_stats.casting;
  if (gs.open_window) {
    gs.open_window.reset();
  } else if (engaged || gs.own_stats.escape_left) {
    clear_target_and_stop(gs, connection);
  } else {
    gs.open_window = OpenWindow{ow::Menu{}};
  }
  gs.dirty = true;
}

// Takes whichever of the two potions comes first in the inventory, with no preference for the
// stronger; with neither, nothing is sent.
void drink_potion(const ServerConnection& connection, const GameState& gs) {
  auto it = std::find_if(gs.inventory_items.begin(), gs.inventory_items.end(), [](const ItemView& v) {
    return v.def == "healing_potion" || v.def == "greater_healing_potion";
  });
  if (it != gs.inventory_items.end()) send_c2s(connection, C2S{c2s::UseItem{it->id}});
}

}  // namespace

void keyboard_shortcuts_step(const engine::ButtonInput<KeyCode>& keys, const WorldClick& click, bool chat_focus,
                             const tw::world::World& world, const ServerConnection& connection, GameState& gs) {
  if (gs.phase != GamePhase::World) {
    // Forgets the request on leaving the world, so that a key still held on the next entry counts
    // as a change and is sent again.
    gs.sprint_sent = false;
    return;
  }
  sprint_step(keys, chat_focus, connection, gs);
  if (chat_focus) return;
  auto down = [&](KeyCode k) { return keys.just_pressed(k); };

  if (down(KeyCode::Space)) jump_step(connection, gs);
  const bool ctrl = keys.pressed(KeyCode::ControlLeft) || keys.pressed(KeyCode::ControlRight);
  if (click.clicked) {
    // Without a window or camera the step ends here and the keys below are dropped for this frame;
    // sprint and jump are already done. A missing ray, in contrast, only skips the picking.
    if (!click.view_found) return;
    if (click.ray) {
      if (auto id = pick_entity_under_cursor(gs, world, *click.ray)) click_target(gs, connection, *id, ctrl);
    }
  }
  if (down(KeyCode::Tab)) {
    if (dialog_has_tabs(gs)) {
      gs.dialog_tab = gs.dialog_tab == 0 ? 1 : 0;
      gs.dirty = true;
    } else {
      tab_target(gs, connection);
    }
  }
  if (down(KeyCode::Escape)) escape_step(connection, gs);
  if (down(KeyCode::F10)) {
    // Opens the menu whatever was open before and does not close it on a second press, unlike the
    // toggles below.
    gs.open_window = OpenWindow{ow::Menu{}};
    gs.dirty = true;
  }
  if (down(KeyCode::Digit1) || down(KeyCode::KeyF)) start_attack(gs, ctrl);
  for (std::size_t slot = 0; slot < HOTBAR_KEYCODES.size(); ++slot) {
    if (down(HOTBAR_KEYCODES[slot])) activate_hotbar_slot(gs, connection, slot, ctrl);
  }
  if (down(KeyCode::KeyI) || down(KeyCode::KeyB)) toggle_window<ow::Inventory>(gs);
  if (down(KeyCode::KeyC)) toggle_window<ow::Character>(gs);
  if (down(KeyCode::KeyK)) toggle_window<ow::Skills>(gs);
  if (down(KeyCode::KeyR)) toggle_window<ow::Craft>(gs);
  if (down(KeyCode::KeyM)) toggle_window<ow::Map>(gs);
  if (down(KeyCode::KeyL)) toggle_window<ow::Friends>(gs);
  if (down(KeyCode::KeyH) || down(KeyCode::F1)) toggle_window<ow::Help>(gs);
  if (down(KeyCode::KeyO)) toggle_window<ow::OpenShop>(gs);
  if (down(KeyCode::KeyX)) send_c2s(connection, C2S{c2s::Sit{}});
  if (down(KeyCode::KeyE)) send_c2s(connection, C2S{c2s::StartEscape{}});
  if (down(KeyCode::KeyQ)) drink_potion(connection, gs);
  if (down(KeyCode::KeyZ)) {
    // Overwrites an earlier pending action; with no bag found, that action stays as it was.
    if (auto bag = nearest_bag(gs, gs.own_pos)) gs.pending = PendingAction{pending_action::TakeFromBag{*bag}};
  }
  if (down(KeyCode::KeyY)) {
    for (auto& m : answer_newest_invite(gs, true)) send_c2s(connection, std::move(m));
  }
  if (down(KeyCode::KeyN)) {
    for (auto& m : answer_newest_invite(gs, false)) send_c2s(connection, std::move(m));
  }
  if (down(KeyCode::F3)) gs.debug_overlay = !gs.debug_overlay;
  // The own id is ruled out first, and the target must still be among the known entities and be a
  // player before a request goes out.
  if (down(KeyCode::KeyT) && gs.target && gs.target != gs.own_id) {
    auto it = gs.entities.find(*gs.target);
    if (it != gs.entities.end() && std::holds_alternative<protocol::entity_kind::Player>(it->second.info.kind)) {
      send_c2s(connection, C2S{c2s::TradeRequest{*gs.target}});
    }
  }
  if (down(KeyCode::KeyP) && gs.target && gs.target != gs.own_id) {
    send_c2s(connection, C2S{c2s::PartyInvite{entity_name(gs, *gs.target)}});
  }
}

namespace {

// Whether anything this frame can reach the shortcuts at all; most frames
// nothing was pressed and the state is not touched.
bool anything_to_do(const engine::ButtonInput<KeyCode>& keys, bool clicked, bool chat_focus, const GameState& gs) {
  // Outside the world one more run is needed if a sprint request is still recorded, so that the
  // step can clear it; after that the answer is false.
  if (gs.phase != GamePhase::World) return gs.sprint_sent;
  const bool want = !chat_focus && keys.pressed(KeyCode::ShiftLeft);
  if (want != gs.sprint_sent) return true;
  // Repeats the retry test of sprint_step and has to change along with it. A key that is merely
  // held gives no new press, so without this line the retry would wait for some other input.
  if (want && !gs.own_stats.sprinting && gs.clock - gs.sprint_sent_at >= SPRINT_RETRY_S) return true;
  return !keys.get_just_pressed().empty() || clicked;
}

}  // namespace

void keyboard_shortcuts(engine::Res<engine::ButtonInput<KeyCode>> keys,
                        engine::Res<engine::ButtonInput<engine::MouseButton>> buttons,
                        engine::Res<ChatFocus> chat_focus, engine::Res<OverUi> over_ui,
                        engine::Query<const engine::Window, engine::With<engine::PrimaryWindow>> windows,
                        engine::Query<const engine::Camera, const engine::PerspectiveProjection,
                                      const engine::GlobalTransform, engine::With<engine::Camera3d>>
                            cameras,
                        engine::Res<WorldHandle> world, engine::Res<ServerConnection> connection,
                        engine::ResMut<GameState> gs) {
  WorldClick click;
  // A click on the UI is not a world click, so pressing a button does not also pick the entity
  // behind it.
  click.clicked = buttons->just_pressed(engine::MouseButton::left()) && !over_ui->value;
  // Has to stay ahead of the gs.write() in the last statement, which would otherwise take write
  // access in idle frames too.
  if (!anything_to_do(*keys, click.clicked, chat_focus->value, *gs)) return;
  if (click.clicked) {
    auto window = windows.single();
    auto camera = cameras.single();
    click.view_found = window.has_value() && camera.has_value();
    if (click.view_found) {
      const engine::Window& w = *window;
      const auto& [cam, projection, transform] = *camera;
      // With no cursor position the click keeps view_found but has no ray, so the step picks
      // nothing and still handles the keys.
      if (auto cursor = w.cursor_position()) {
        if (auto ray = engine::viewport_to_world(cam, projection, transform, *cursor)) {
          click.ray = PickRay{ray->origin.x,    ray->origin.y,    ray->origin.z,
                              ray->direction.x, ray->direction.y, ray->direction.z};
        }
      }
    }
  }
  keyboard_shortcuts_step(*keys, click, chat_focus->value, *world->world, *connection, gs.write());
}

}  // namespace tw::client
