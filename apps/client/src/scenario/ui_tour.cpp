/*
 * Drives the client through a scripted tour that takes pictures of the login, the hero list, and
 * then the shop, chat and leave dialogs in the world. A call does at most one step; the step
 * number and the clock time for the next one live in ScenarioState, which carries the tour from
 * call to call. Input and its picture usually fall in separate steps, with a wait between them so
 * that the result can arrive and be drawn. The second close request should end the client; a
 * timeout or a step past the last one fails the run.
 */
#include "tw/client/scenario/ui_tour.hpp"

#include <fmt/format.h>

#include "tw/client/core/console.hpp"
#include "tw/client/scenario/character_drawn.hpp"
#include "tw/client/scenario/evidence_ground.hpp"
#include "tw/client/scenario/report_lines.hpp"
#include "tw/client/scenario/scenario_lookups.hpp"
#include "tw/client/scenario/tour_places.hpp"

namespace tw::client {

namespace {

// The waits of steps 0 to 31 add up to 50 on the same clock, which leaves about 190 for the login
// and the hero list.
constexpr double LIMIT_S = 240.0;
// Must equal the highest case in the switch below, because a higher step number is taken to mean
// that the client failed to close.
constexpr std::uint64_t LAST_STEP = 31;

using engine::KeyCode;
using engine::LogicalKey;

// Item id and count, both as text because they are pasted into a command: the ore entry becomes
// "give iron_ore 7".
constexpr const char* GIFTS[][2] = {
    {"worn_sword", "1"},      {"worn_mace", "1"},       {"worn_dagger", "1"},     {"worn_shield", "1"},
    {"worn_light_head", "1"}, {"worn_light_body", "1"}, {"worn_light_legs", "1"}, {"worn_light_feet", "1"},
    {"worn_ring", "1"},       {"worn_necklace", "1"},   {"iron_ore", "7"},        {"coal", "5"},
    {"animal_bone", "10"},    {"rough_hide", "4"},      {"thread", "3"},          {"healing_potion", "5"},
    {"mana_potion", "3"},
};

}  // namespace

void run_ui_tour(engine::Commands commands, engine::ResMut<ScenarioState> state, engine::ResMut<GameState> game,
                 engine::Res<WorldHandle> world, engine::Res<ServerConnection> connection,
                 engine::Option<engine::Res<CaptureTarget>> capture, engine::Res<CameraRig> rig,
                 engine::Local<UiTourMemory> memory, PrimaryWindows windows,
                 engine::EventWriter<engine::KeyboardInput> keys, engine::EventWriter<engine::MouseWheel> wheel,
                 engine::EventWriter<engine::WindowCloseRequested> close, engine::EventWriter<engine::AppExit> exit) {
  if (state->scenario != "ui") return;
  const GameState& seen = *game;
  // Checked before the phases, so a login that never finishes also fails the run.
  if (seen.clock > LIMIT_S) {
    fail_run(exit, fmt::format("scenario: ui tour timed out at step {}", state->step));
    return;
  }
  const std::optional<engine::Entity> window = primary_window(windows);
  if (!window) return;
  auto shot = [&](std::string_view name) { take_screenshot(commands, state->shots, capture.get(), name); };

  if (seen.phase == GamePhase::Login) {
    if (seen.clock > 2.0 && state->hold_login) {
      shot("01_login");
      // Clearing the flag makes this a single picture, as the branch is reached on every call
      // while the login screen lasts.
      state.write().hold_login = false;
    }
    return;
  }
  if (seen.phase == GamePhase::Characters && state->hold_enter) {
    if (character_list_drawn(seen) && character_listed(seen, state->character.value_or(""))) {
      // Notes the first moment the list is drawn with the wanted character in it; the picture
      // follows more than one second later.
      if (!memory->characters_seen) memory->characters_seen = seen.clock;
      if (seen.clock > *memory->characters_seen + 1.0) {
        shot("02_characters");
        state.write().hold_enter = false;
      }
    }
    return;
  }

  apply_capture_scale(windows, capture.get(), true);
  const engine::Window& win = *std::get<1>(*windows.single());
  const float w = win.width();
  const float h = win.height();
  // Until the wait is over nothing is written, so the step counter stands still.
  if (seen.phase != GamePhase::World || seen.clock < state->next_step_at) return;
  ScenarioState& st = state.write();
  const std::uint64_t s = st.step;
  // Advanced before the switch, so a step runs once even if it finds no grocer or monster, and the
  // tour goes on.
  st.step = s + 1;
  if (s > LAST_STEP) {
    fail_run(exit, "scenario: ui tour: the client did not end after the second close request");
    return;
  }
  GameState& gs = game.write();
  auto dev = [&](std::string_view c) { send_dev_command(*connection, c); };
  auto tap = [&](KeyCode code, std::string name) {
    press_and_release_key(keys, *window, code, LogicalKey::named(std::move(name)));
  };
  auto scroll = [&](float notches) {
    wheel.send(engine::MouseWheel{engine::MouseScrollUnit::Line, 0.0f, notches, *window});
  };
  auto camera_line = [&](std::string_view when) {
    print_out_line(fmt::format("scenario: ui camera dist {}: {:.3f}", when, rig->distance));
  };
  // Opens a window without a button press. The dirty flag is set by hand because handle_ui_action,
  // which sets it for presses, is not involved.
  auto open = [&](OpenWindow o) {
    gs.open_window = std::move(o);
    gs.dirty = true;
  };
  const world::World& wd = *world->world;
  double wait = 1.0;
  switch (s) {
    case 0:
      dev("level 5");
      dev("money 1240");
      for (const auto& g : GIFTS) dev(fmt::format("give {} {}", g[0], g[1]));
      // Gives the chat older lines to scroll back to in step 11.
      for (int i = 1; i <= 30; ++i) push_chat_line(gs, ChatChannel::System, "", fmt::format("Scenario chat line {} of 30.", i));
      wait = 3.0;
      break;
    case 1:
      dev("tp 470 556");
      wait = 3.0;
      break;
    case 2:
      if (const EntityEntry* g = nearest_npc_of_role(gs, protocol::NpcRole::Grocer)) {
        const EntityId id = g->info.id;
        // A grocer at 470, 556 gives 472, 554 as the wish, which is then moved to walkable ground.
        const WalkablePick p = nearest_walkable_point(wd, P2{g->state.pos.x + 2.0f, g->state.pos.z - 2.0f});
        if (p.line) print_out_line(*p.line);
        dev(tp_command(p.point.x, p.point.z));
        gs.target = id;
        send_c2s(*connection, protocol::c2s::SetTarget{id});
      } else {
        print_out_line("scenario: ui tour: NO grocer in view");
      }
      wait = 2.5;
      break;
    case 3:
      if (const EntityEntry* g = nearest_npc_of_role(gs, protocol::NpcRole::Grocer)) {
        send_c2s(*connection, protocol::c2s::Talk{g->info.id});
      }
      wait = 2.5;
      break;
    case 4:
      print_out_line(fmt::format("scenario: ui window logical {:.0f}x{:.0f} (scale {:.3f}) for the pointer", w, h,
                                 win.scale_factor()));
      shot("03_grocer_top");
      // Puts the pointer over the window before the wheel turns. The camera distance is printed
      // here and again in step 6, so the two lines show whether the wheel also moved the camera.
      point_at(windows, engine::Vec2{w - 220.0f, 300.0f});
      camera_line("before the wheel over the window");
      wait = 0.5;
      break;
    case 5:
      scroll(-3.0f);
      break;
    case 6:
      camera_line("after 3 notches over the window");
      shot("04_grocer_wheel3");
      wait = 0.5;
      break;
    case 7:
      tap(KeyCode::End, "End");
      break;
    case 8:
      shot("05_grocer_end");
      wait = 0.5;
      break;
    case 9:
      tap(KeyCode::Tab, "Tab");
      break;
    case 10:
      shot("06_grocer_tab");
      point_at(windows, engine::Vec2{200.0f, h - 90.0f});
      camera_line("before the wheel over the chat");
      wait = 0.5;
      break;
    case 11:
      scroll(2.0f);
      break;
    case 12:
      // Sent between the scroll and its picture, so step 13 shows how the chat treats a new line
      // while scrolled up.
      push_system_line(gs, "A line that arrived while the chat was scrolled up.");
      wait = 0.5;
      break;
    case 13:
      camera_line("after 2 notches over the chat");
      shot("07_chat_scrolled");
      point_at(windows, engine::Vec2{w / 2.0f, h / 2.0f});
      wait = 0.5;
      break;
    case 14:
      tap(KeyCode::Escape, "Escape");
      break;
    case 15:
      // The number in the picture's name counts the Escape presses sent before it; the press below
      // belongs to the next picture.
      shot("08_esc1");
      tap(KeyCode::Escape, "Escape");
      break;
    case 16:
      shot("09_esc2");
      tap(KeyCode::Escape, "Escape");
      break;
    case 17:
      shot("10_esc3");
      tap(KeyCode::Escape, "Escape");
      break;
    case 18:
      tap(KeyCode::F10, "F10");
      break;
    case 19:
      shot("11_f10");
      tap(KeyCode::Escape, "Escape");
      break;
    case 20:
      print_out_line("scenario: ui tour: close request in town");
      close.send(engine::WindowCloseRequested{*window});
      wait = 1.5;
      break;
    case 21:
      shot("12_close_town");
      tap(KeyCode::Escape, "Escape");
      break;
    case 22:
      open(open_window::Leave{LeaveKind::Logout});
      break;
    case 23:
      shot("12b_town_logout");
      tap(KeyCode::Escape, "Escape");
      break;
    case 24: {
      const P2 spot = first_hunting_spot(wd);
      dev(tp_command(spot.x, spot.z));
      wait = 4.0;
      break;
    }
    case 25:
      if (const EntityEntry* m = nearest_monster(gs)) {
        const EntityId id = m->info.id;
        gs.target = id;
        send_c2s(*connection, protocol::c2s::SetTarget{id});
        // The attack is left as a pending action, and the long wait lets the fight start before
        // the close request in step 26.
        gs.pending = PendingAction{pending_action::Attack{id, false}};
      } else {
        print_out_line("scenario: ui tour: NO monster in view");
      }
      wait = 5.0;
      break;
    case 26:
      print_out_line("scenario: ui tour: close request in a fight");
      close.send(engine::WindowCloseRequested{*window});
      wait = 1.5;
      break;
    case 27:
      print_out_line(report_leave_dialog(gs));
      shot("13_close_field");
      dev("scroll 1");
      wait = 2.0;
      break;
    case 28:
      shot("14_field_scroll");
      dev("karma 500");
      wait = 2.0;
      break;
    case 29:
      print_out_line(fmt::format("scenario: ui leave dialog (red?): karma {}", own_karma_debug(gs)));
      shot("15_field_red");
      // Karma goes back to 0 before the death, so the next picture shows the dead state without
      // the red one.
      dev("karma 0");
      dev("die");
      wait = 2.5;
      break;
    case 30:
      print_out_line(fmt::format("scenario: ui leave dialog (dead?): dead {}", gs.own_stats.dead));
      shot("16_field_dead");
      // Leaves a logout dialog open, over which step 31 sends the second close request.
      open(open_window::Leave{LeaveKind::Logout});
      wait = 1.5;
      break;
    case 31:
      shot("17_field_logout");
      print_out_line("scenario: ui tour: second close request");
      close.send(engine::WindowCloseRequested{*window});
      // If the client still runs after this wait, the next call sees step 32 and fails the run.
      wait = 3.0;
      break;
    default:
      break;
  }
  // Counted from the present clock, so a late call moves the later steps back instead of
  // shortening their waits.
  st.next_step_at = gs.clock + wait;
}

}  // namespace tw::client
