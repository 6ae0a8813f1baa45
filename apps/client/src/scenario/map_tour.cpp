/*
 * Plays a fixed script of key, mouse, dev command and screenshot steps against the running client
 * to exercise its map window. tour_frame hands out a step number when one is due and has already
 * moved the counter on, so the step does its work, picks a wait, and the end of the function turns
 * that wait into the earliest time of the next step. Steps depend on their order: a picture shows
 * what earlier steps set off, and a button or key held down in one step is released in a later
 * one.
 */
#include "tw/client/scenario/map_tour.hpp"

#include <fmt/format.h>

#include "tw/client/core/console.hpp"
#include "tw/client/scenario/report_lines.hpp"
#include "tw/client/scenario/tour_places.hpp"
#include "tw/common/plane.hpp"
#include "tw/protocol/text_form.hpp"

namespace tw::client {

namespace {

// Compared with the game clock, not with the time since the tour began. The waits below add up to
// about 159 s, 127 s of them in steps 18 and 19, so longer waits must still fit under this limit.
constexpr double LIMIT_S = 300.0;
// The hero's facing for the first picture, a quarter turn from north.
constexpr float FIRST_FACING = -1.5707964f;

using engine::ButtonState;
using engine::KeyCode;
using engine::LogicalKey;

// The gatekeeper of the first town, moved by an offset; none without a town.
std::optional<P2> near_gatekeeper(const world::World& w, float dx, float dz) {
  const world::TownLayout* town = first_town(w);
  if (town == nullptr) return std::nullopt;
  return P2{town->gatekeeper.x + dx, town->gatekeeper.z + dz};
}

}  // namespace

engine::Vec2 map_middle(const engine::ui::ComputedNode* viewport, const engine::ui::UiGlobalTransform* at,
                        const engine::Window& window) {
  // A node no wider than one unit counts as not laid out yet, and the middle of the window stands
  // in for it. Otherwise the inverse scale factor turns the node's position into the logical units
  // point_at takes: 1600 at a factor of 0.5 gives 800.
  if (viewport != nullptr && at != nullptr && viewport->size.x > 1.0f) {
    return at->translation() * viewport->inverse_scale_factor;
  }
  return engine::Vec2{window.width() / 2.0f, window.height() / 2.0f};
}

// Gives None without a window, else the label quoted and wrapped in Some(...). window_label
// shortens the text before it is quoted, so the cut cannot fall inside the quoting.
std::string open_window_label(const std::optional<OpenWindow>& window) {
  if (!window) return "None";
  std::string quoted;
  protocol::append_quoted_text(quoted, window_label(*window));
  return optional_debug(quoted);
}

void run_map_tour(engine::Commands commands, engine::ResMut<ScenarioState> state, engine::ResMut<GameState> game,
                  engine::Res<WorldHandle> world, engine::Res<ServerConnection> connection,
                  engine::Option<engine::Res<CaptureTarget>> capture, engine::Local<MapTourMemory> memory,
                  PrimaryWindows windows, MapViewports viewports, TextNodes texts,
                  engine::EventWriter<engine::KeyboardInput> keys, engine::EventWriter<engine::MouseWheel> wheel,
                  engine::EventWriter<engine::MouseButtonInput> buttons,
                  engine::EventWriter<engine::MouseMotion> motion, engine::EventWriter<engine::CursorMoved> cursor,
                  engine::EventWriter<engine::AppExit> exit) {
  const auto s = tour_frame("map", LIMIT_S, state, *game, &windows, capture.get(), exit);
  if (!s) return;
  const GameState& gs = *game;
  // Both dereferences rely on tour_frame, which was given the windows and returns nothing when
  // there is no primary one.
  const engine::Entity window = *primary_window(windows);
  const engine::Window& win = *std::get<1>(*windows.single());

  const engine::ui::ComputedNode* viewport = nullptr;
  const engine::ui::UiGlobalTransform* viewport_at = nullptr;
  viewports.for_each(
      [&](const hud::MapViewport&, const engine::ui::ComputedNode& node, const engine::ui::UiGlobalTransform& at) {
        // Keeps the first viewport met and ignores later ones.
        if (viewport != nullptr) return;
        viewport = &node;
        viewport_at = &at;
      });
  const engine::Vec2 middle = map_middle(viewport, viewport_at, win);

  auto shot = [&](std::string_view name) { take_screenshot(commands, state->shots, capture.get(), name); };
  auto dev = [&](std::string_view c) { send_dev_command(*connection, c); };
  auto tap = [&](KeyCode code, LogicalKey logical) { press_and_release_key(keys, window, code, std::move(logical)); };
  auto scroll = [&](float notches) {
    wheel.send(engine::MouseWheel{engine::MouseScrollUnit::Pixel, 0.0f, notches, window});
  };
  auto left = [&](ButtonState b) { buttons.send(engine::MouseButtonInput{engine::MouseButton::left(), b, window}); };
  // point_at changes only the position stored in the window; the event is sent as well for code
  // that listens for CursorMoved.
  auto cursor_at = [&](engine::Vec2 p) {
    point_at(windows, p);
    cursor.send(engine::CursorMoved{window, p});
  };
  auto regions_line = [&](std::string_view when) {
    print_out_line(fmt::format("scenario: map regions {}: {}", when, region_list_debug(gs)));
  };
  // Without a town no command is sent, and the step goes on with the hero where it stands.
  auto teleport_near_gatekeeper = [&](float dx, float dz) {
    if (const auto p = near_gatekeeper(*world->world, dx, dz)) dev(tp_command(p->x, p->z));
  };
  // Opens the map by writing the state directly, without the M key that steps 1 and 27 use.
  auto open_map = [&] {
    GameState& w = game.write();
    w.open_window = OpenWindow{open_window::Map{}};
    w.dirty = true;
  };
  const LogicalKey escape = LogicalKey::named("Escape");
  const LogicalKey home = LogicalKey::named("Home");

  // Seconds on the game clock; each numbered step sets its own.
  double wait = 0.0;
  switch (*s) {
    case 0:
      teleport_near_gatekeeper(2.0f, 2.0f);
      wait = 3.0;
      break;
    case 1:
      game.write().own_yaw = FIRST_FACING;
      shot("00_view_no_window");
      tap(KeyCode::KeyM, LogicalKey::character("m"));
      wait = 1.5;
      break;
    case 2:
      point_at(windows, middle);
      print_out_line(fmt::format("scenario: map window open {}, middle {:.0f},{:.0f}, me {:.0f},{:.0f}",
                                 open_window_label(gs.open_window), middle.x, middle.y, gs.own_pos.x, gs.own_pos.z));
      wait = 0.5;
      break;
    case 3:
      shot("01_map_world");
      scroll(1.0f);
      wait = 1.0;
      break;
    case 4:
      shot("02_zoom_region");
      scroll(1.0f);
      wait = 1.0;
      break;
    case 5:
      shot("03_zoom_local_hover");
      // Steps 5 to 7 make one drag: press, move, release. They are spread over separate frames
      // with short waits so that the button is down while the pointer moves.
      left(ButtonState::Pressed);
      wait = 0.1;
      break;
    case 6:
      // The pointer and the motion event carry the same offset, so both tell of one movement: from
      // a middle of 640,360 the pointer goes to 480,300.
      point_at(windows, middle + engine::Vec2{-160.0f, -60.0f});
      motion.send(engine::MouseMotion{engine::Vec2{-160.0f, -60.0f}});
      wait = 0.2;
      break;
    case 7:
      left(ButtonState::Released);
      wait = 0.6;
      break;
    case 8:
      shot("04_drag_pan");
      // Kept in the system's local memory because the distance is worked out in the next step, in
      // a later frame.
      memory->before_arrow = gs.own_pos;
      // Only the press is sent here; step 9 sends the release, so the key is held for at least 0.8
      // s. The tap helper would send both at once.
      key_event(keys, window, KeyCode::ArrowRight, LogicalKey::named("ArrowRight"), ButtonState::Pressed);
      wait = 0.8;
      break;
    case 9: {
      key_event(keys, window, KeyCode::ArrowRight, LogicalKey::named("ArrowRight"), ButtonState::Released);
      // Measures whether the arrow key also walked the hero while the map was open; 0 is reported
      // if no starting position was stored.
      const float moved = memory->before_arrow ? ground_distance(*memory->before_arrow, gs.own_pos) : 0.0f;
      memory->before_arrow.reset();
      print_out_line(fmt::format("scenario: map Right arrow over the map: the character moved {:.2f} m", moved));
      wait = 0.5;
      break;
    }
    case 10:
      shot("05_arrow_pan");
      tap(KeyCode::Home, home);
      wait = 0.6;
      break;
    case 11:
      shot("06_home");
      // Steps 11 and 12 scroll back the two notches that steps 3 and 4 scrolled in.
      scroll(-1.0f);
      wait = 0.4;
      break;
    case 12:
      scroll(-1.0f);
      wait = 0.8;
      break;
    case 13: {
      const std::optional<FoundText> legend = legend_text_node(texts);
      // A legend text that exists but has no centre yet counts as not found, and the cursor then
      // stays where it is.
      const bool laid_out = legend && legend->centre;
      print_out_line(fmt::format("scenario: map legend button found: {}", laid_out));
      if (laid_out) cursor_at(*legend->centre);
      wait = 0.3;
      break;
    }
    case 14:
      left(ButtonState::Pressed);
      wait = 0.1;
      break;
    case 15:
      left(ButtonState::Released);
      wait = 0.8;
      break;
    case 16:
      // If the click of steps 14 and 15 did not bring the legend up, it is switched on in the
      // state, so the next picture has it either way; the printed line tells the two cases apart.
      if (!hide_legend_shown(texts)) {
        GameState& w = game.write();
        w.map_legend = true;
        w.dirty = true;
        print_out_line("scenario: map legend shown by the scenario (the harness cannot press buttons)");
      }
      wait = 0.8;
      break;
    case 17:
      point_at(windows, middle);
      shot("07_world_legend_sealed");
      dev("online 200");
      wait = 3.0;
      break;
    case 18:
      regions_line("after online 200");
      shot("08_veil_open");
      // The region states are printed before and after this wait, so the two lines lie at least 63
      // s apart and show what changed in between.
      wait = 63.0;
      break;
    case 19:
      regions_line("a minute later");
      dev("online 0");
      wait = 64.0;
      break;
    case 20:
      regions_line("after online 0");
      shot("09_veil_quiet");
      // Moves the hero 50 units from the gatekeeper (40 and 30 along the axes) before step 21
      // kills it, so that the death happens away from the arrival point of step 0.
      teleport_near_gatekeeper(40.0f, -30.0f);
      wait = 2.0;
      break;
    case 21:
      dev("die");
      wait = 2.0;
      break;
    case 22:
      send_c2s(*connection, protocol::c2s::Respawn{});
      wait = 3.0;
      break;
    case 23:
      // The map is opened after the respawn, for the picture the next step takes.
      open_map();
      wait = 1.5;
      break;
    case 24:
      shot("10_fallen_pack");
      tap(KeyCode::Escape, escape);
      wait = 1.0;
      break;
    case 25:
      shot("11_view_after_close");
      tap(KeyCode::KeyI, LogicalKey::character("i"));
      wait = 1.5;
      break;
    case 26:
      shot("12_inventory");
      tap(KeyCode::Escape, escape);
      wait = 0.8;
      break;
    case 27:
      tap(KeyCode::KeyM, LogicalKey::character("m"));
      wait = 1.5;
      break;
    case 28:
      cursor_at(middle);
      scroll(1.0f);
      wait = 0.6;
      break;
    case 29:
      scroll(1.0f);
      wait = 0.6;
      break;
    case 30:
      tap(KeyCode::Home, home);
      wait = 1.0;
      break;
    case 31:
      print_out_line(fmt::format("scenario: map local zoom on me at {:.0f},{:.0f} (the shrine after the death)",
                                 gs.own_pos.x, gs.own_pos.z));
      shot("13_local_on_me_hover");
      wait = 0.5;
      break;
    // Reached at step 32, after the last numbered step. It returns before a next step time is set,
    // as none follows.
    default: finish_run(exit, "scenario: map tour done"); return;
  }
  // Without this the next step would run in the very next frame. A step run at clock 40 with a
  // wait of 63 lets its successor run from 103 on.
  state.write().next_step_at = gs.clock + wait;
}

}  // namespace tw::client
