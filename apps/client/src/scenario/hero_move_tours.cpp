/*
 * Plays two scripted sequences on a live character: one photographs the hero's poses, the other
 * measures running and sprinting, then tries a jump and an escape scroll. In a frame where
 * tour_frame yields a step number, the matching case runs and next_step_at is set to the game
 * clock plus that case's wait. A case often captures or reports the result of the case before it
 * and then starts the next action, so the case order and the waits belong together. The sleeping
 * pose is shown through the HeroInject resource, which run_hero_tour fills and inject_hero_flags
 * copies into the own entity until it expires.
 */
#include "tw/client/scenario/hero_move_tours.hpp"

#include <cmath>

#include <fmt/format.h>

#include "tw/client/core/console.hpp"
#include "tw/client/scenario/open_ground.hpp"
#include "tw/client/scenario/tour_places.hpp"

namespace tw::client {

namespace {

constexpr double HERO_LIMIT_S = 240.0;
constexpr double MOVE_LIMIT_S = 240.0;
// Added to the hero's yaw to get the camera's yaw; it is 144 degrees, 36 short of a half turn.
constexpr float BEHIND_HERO = 2.5132742f;  // 0.8 pi
constexpr std::uint16_t ASLEEP = 0x10;

using engine::KeyCode;
using engine::LogicalKey;

void orbit(CameraRig& rig, float yaw, float pitch, float distance) {
  rig.yaw = yaw;
  rig.pitch = pitch;
  rig.distance = distance;
}

}  // namespace

void run_hero_tour(engine::Commands commands, engine::ResMut<ScenarioState> state, engine::ResMut<GameState> game,
                   engine::Res<WorldHandle> world, engine::Res<ServerConnection> connection,
                   engine::Option<engine::Res<CaptureTarget>> capture, engine::ResMut<CameraRig> rig,
                   engine::ResMut<HeroInject> inject, PrimaryWindows windows,
                   engine::EventWriter<engine::KeyboardInput> keys, engine::EventWriter<engine::AppExit> exit) {
  const auto s = tour_frame("hero", HERO_LIMIT_S, state, *game, &windows, capture.get(), exit);
  if (!s) return;
  const GameState& gs = *game;
  // Relies on a primary window being present in a frame that yields a step; the key events below
  // need its entity.
  const engine::Entity window = *primary_window(windows);
  auto shot = [&](std::string_view name) { take_screenshot(commands, state->shots, capture.get(), name); };
  const world::World& w = *world->world;
  const float yaw = gs.own_yaw + BEHIND_HERO;
  double wait = 0.0;
  switch (*s) {
    case 0: {
      // With no tour spot found, the hero's present position is used, so the teleport leaves it in
      // place and the tour still goes on.
      const P2 spot = hero_tour_spot(w, gs.own_pos, region_id_at(w, gs.own_pos)).value_or(gs.own_pos);
      print_out_line(fmt::format("scenario: hero at {:.1f}, {:.1f}", spot.x, spot.z));
      send_dev_command(*connection, tp_command(spot.x, spot.z));
      wait = 3.0;
      break;
    }
    case 1:
      game.write().own_yaw = 0.0f;
      // `yaw` was computed from the old own_yaw before the switch, so this case spells out the new
      // facing, 0, instead of using it.
      orbit(rig.write(), 0.0f + BEHIND_HERO, 0.18f, 11.0f);
      wait = 2.5;
      break;
    case 2:
      print_out_line(report_hero("idle", gs));
      shot("01_idle_11m");
      orbit(rig.write(), yaw, 0.18f, 40.0f);
      wait = 1.5;
      break;
    case 3:
      shot("02_idle_40m");
      orbit(rig.write(), yaw, 0.18f, 11.0f);
      wait = 1.0;
      break;
    case 4:
      // Sends the press alone. The key stays down for the 0.7 s wait, so step 5 catches the hero
      // in mid-run, and step 5 has to send the release or the run would go on.
      key_event(keys, window, KeyCode::KeyS, LogicalKey::character("s"), engine::ButtonState::Pressed);
      wait = 0.7;
      break;
    case 5:
      print_out_line(report_hero("running", gs));
      shot("03_run");
      key_event(keys, window, KeyCode::KeyS, LogicalKey::character("s"), engine::ButtonState::Released);
      wait = 1.5;
      break;
    case 6:
      // The run may have turned the hero. `yaw` is computed afresh from own_yaw in this frame, so
      // the camera returns to the same angle relative to the new facing.
      orbit(rig.write(), yaw, 0.18f, 11.0f);
      send_c2s(*connection, protocol::c2s::Sit{});
      wait = 2.0;
      break;
    case 7:
      print_out_line(report_hero("sitting", gs));
      shot("04_sitting");
      send_c2s(*connection, protocol::c2s::Sit{});
      wait = 1.5;
      break;
    case 8:
      // The flag holds for 4.0 s. Step 9 takes its picture 3.0 s from now, with about a second to
      // spare, and step 10 comes after another 1.5 s, at 4.5 s, when the flag is no longer applied
      // and cannot mix with the death pose.
      inject.write().value = HeroInject::Value{ASLEEP, gs.clock + 4.0};
      print_out_line(
          "scenario: hero asleep shown on the own character for the picture only (the server sets ASLEEP on a "
          "disconnected body)");
      wait = 3.0;
      break;
    case 9:
      print_out_line(report_hero("asleep (picture-only)", gs));
      shot("05_asleep");
      wait = 1.5;
      break;
    case 10:
      send_dev_command(*connection, "die");
      wait = 3.5;
      break;
    case 11:
      print_out_line(report_hero("dead", gs));
      shot("06_dead");
      send_c2s(*connection, protocol::c2s::Respawn{});
      wait = 0.8;
      break;
    default:
      finish_run(exit, "scenario: hero tour done");
      return;
  }
  state.write().next_step_at = gs.clock + wait;
}

// Adds the injected bits to the own entity's flags with OR, so bits already set there survive. The
// end time is exclusive: at clock == until nothing is applied. The result tells whether an
// injection is live and the own id is known; it is true even when that id has no entry in the
// entity map.
bool apply_hero_inject(const HeroInject& inject, GameState& gs) {
  const auto& v = inject.value;
  if (!v || !(gs.clock < v->until) || !gs.own_id) return false;
  const auto it = gs.entities.find(*gs.own_id);
  if (it != gs.entities.end()) it->second.state.flags |= v->flags;
  return true;
}

void inject_hero_flags(engine::Res<HeroInject> inject, engine::ResMut<GameState> game) {
  const auto& v = inject->value;
  // Repeats the checks of apply_hero_inject on the read-only view, so that write access to the
  // game state is taken only while there is something to inject.
  if (!v || !(game->clock < v->until) || !game->own_id) return;
  apply_hero_inject(*inject, game.write());
}

// Speed is measured between two steps: memory->start keeps a position and a clock reading across
// frames, and report_move compares them with the current state.
void run_move_tour(engine::Commands commands, engine::ResMut<ScenarioState> state, engine::ResMut<GameState> game,
                   engine::Res<WorldHandle> world, engine::Res<ServerConnection> connection,
                   engine::Option<engine::Res<CaptureTarget>> capture, engine::ResMut<CameraRig> rig,
                   engine::Local<MoveTourMemory> memory, PrimaryWindows windows,
                   engine::EventWriter<engine::KeyboardInput> keys, engine::EventWriter<engine::AppExit> exit) {
  const auto s = tour_frame("move", MOVE_LIMIT_S, state, *game, &windows, capture.get(), exit);
  if (!s) return;
  const GameState& gs = *game;
  const engine::Entity window = *primary_window(windows);
  auto shot = [&](std::string_view name) { take_screenshot(commands, state->shots, capture.get(), name); };
  auto key = [&](KeyCode code, LogicalKey logical, engine::ButtonState st) {
    key_event(keys, window, code, std::move(logical), st);
  };
  auto tap = [&](KeyCode code, LogicalKey logical) { press_and_release_key(keys, window, code, std::move(logical)); };
  auto report = [&](std::string_view label) {
    if (auto line = report_move(label, memory->start, gs)) print_out_line(*line);
  };
  const auto pressed = engine::ButtonState::Pressed;
  const auto released = engine::ButtonState::Released;
  const LogicalKey w_key = LogicalKey::character("w");
  const LogicalKey shift = LogicalKey::named("Shift");
  double wait = 0.0;
  switch (*s) {
    case 0: {
      const MoveStart2 m = move_start_search(*world->world, gs.own_pos);
      print_out_line(fmt::format("scenario: move start {:.1f}, {:.1f} heading {:.2f}, {:.2f}", m.start.x, m.start.z,
                                 m.heading.x, m.heading.z));
      send_dev_command(*connection, tp_command(m.start.x, m.start.z));
      // The camera yaw comes from the reversed heading: a heading of (0, -1) gives yaw 0, and (1,
      // 0) gives -pi/2.
      orbit(rig.write(), std::atan2(-m.heading.x, -m.heading.z), 0.3f, 9.0f);
      wait = 3.0;
      break;
    }
    case 1:
      shot("01_standing");
      key(KeyCode::KeyW, w_key, pressed);
      // Drops a start point left from before; the new one is taken in step 2, half a second after
      // the key press, so the first moments of the run stay out of the measurement.
      memory->start.reset();
      wait = 0.5;
      break;
    case 2:
    case 4:
      // Serves both measurements. The run is reported 3.0 s later in step 3; the sprint waits 2.0
      // s for its picture and another 1.0 s for the report in step 6, so both cover about three
      // seconds.
      memory->start = MoveStart{gs.own_pos, gs.clock};
      wait = *s == 2 ? 3.0 : 2.0;
      break;
    case 3:
      report("running (W)");
      shot("02_running");
      key(KeyCode::ShiftLeft, shift, pressed);
      wait = 0.5;
      break;
    case 5:
      shot("03_sprinting");
      wait = 1.0;
      break;
    case 6:
      report("W + Left Shift");
      print_out_line(fmt::format("scenario: move stamina {:.1f}, sprinting {}", gs.own_stats.stamina,
                                 gs.own_stats.sprinting));
      // W has been held since step 1 and Shift since step 3; both must be let go here, or the
      // stamina printed in step 7 would not be that of a resting hero.
      key(KeyCode::ShiftLeft, shift, released);
      key(KeyCode::KeyW, w_key, released);
      wait = 1.0;
      break;
    case 7:
      print_out_line(fmt::format("scenario: move released: stamina {:.1f}, sprinting {}", gs.own_stats.stamina,
                                 gs.own_stats.sprinting));
      shot("04_after_sprint");
      tap(KeyCode::Space, LogicalKey::character(" "));
      // A quarter of a second after the tap the hero should still be in the air; the 1.5 s in the
      // next step then leave time to land.
      wait = 0.25;
      break;
    case 8:
      shot("05_jump_apex");
      wait = 1.5;
      break;
    case 9: {
      shot("06_landed");
      const P2 spot = first_hunting_spot(*world->world);
      send_dev_command(*connection, tp_command(spot.x, spot.z));
      send_dev_command(*connection, "scroll 2");
      wait = 4.0;
      break;
    }
    case 10:
      send_c2s(*connection, protocol::c2s::StartEscape{});
      wait = 1.5;
      break;
    // Steps 11 and 12 print the same two values, before and after Space. Comparing the lines shows
    // whether the key broke off the reading and whether a scroll was used up.
    case 11:
      print_out_line(fmt::format("scenario: move escape before Space: reading {}, scrolls {}",
                                 gs.own_stats.escape_left.has_value(), escape_scroll_count(gs)));
      tap(KeyCode::Space, LogicalKey::character(" "));
      wait = 1.5;
      break;
    case 12:
      print_out_line(fmt::format("scenario: move escape after Space: reading {}, scrolls {}",
                                 gs.own_stats.escape_left.has_value(), escape_scroll_count(gs)));
      shot("07_space_while_reading");
      wait = 0.5;
      break;
    default:
      finish_run(exit, "scenario: move tour done");
      return;
  }
  state.write().next_step_at = gs.clock + wait;
}

}  // namespace tw::client
