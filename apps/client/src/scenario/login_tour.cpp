/*
 * Logs the client in and then either checks that the character list appears without input or leads
 * a character through a long series of pictures. run_login_tour_scenario is the entry point for a
 * frame: it picks the path by scenario kind, bundles the references into a TourIo and calls
 * login_check or tour_step. Tour steps return the seconds to wait, and a negative value hands the
 * step on to evidence_step. login_check moves its step number itself, because some of its stages
 * wait for a condition and not for a time. Both paths keep their progress in the step and
 * next_step_at of ScenarioState.
 */
#include "tw/client/scenario/login_tour.hpp"

#include <cstdlib>

#include <fmt/format.h>

#include "tw/client/core/console.hpp"
#include "tw/client/scenario/auto_login.hpp"
#include "tw/client/scenario/character_drawn.hpp"
#include "tw/client/scenario/scenario_lookups.hpp"
#include "tw/client/scenario/scenario_names.hpp"
#include "tw/client/scenario/scenario_ops.hpp"
#include "tw/client/scenario/tour_places.hpp"

namespace tw::client {

namespace {

// Limits the whole login check and, for the other kinds handled here, the time taken to reach the
// world.
constexpr double WORLD_CHECK_S = 90.0;
constexpr std::uint64_t EVIDENCE_FIRST_STEP = 33;
constexpr std::uint64_t TOUR_DONE_STEP = 56;

// Step s of the tour; gives its wait.
double tour_step(const TourIo& io, std::uint64_t s, engine::EventWriter<engine::AppExit>& exit) {
  GameState& gs = io.gs;
  switch (s) {
    case 0:
      io.dev("level 5");
      return 4.0;
    case 1:
      io.shot("01_town_shrine");
      return 1.0;
    case 2:
      io.dev("tp 545 520");
      return 3.0;
    case 3:
      io.shot("02_town_square");
      return 1.0;
    case 4:
      io.tp(long_road_middle(io.world));
      return 4.0;
    case 5:
      io.shot("03_long_road");
      return 1.0;
    case 6:
      // The fixed coordinates stand in when the map has no intersection of that name.
      io.tp(intersection_named(io.world, "h1_west").value_or(P2{4256.0f, 512.0f}));
      return 4.0;
    case 7:
      io.shot("04_intersection");
      return 1.0;
    case 8:
      io.tp(first_hunting_spot(io.world));
      return 4.0;
    case 9:
      if (const EntityEntry* m = nearest_monster(gs)) {
        const EntityId id = m->info.id;
        // The target is set in the client and sent to the server, so both know it before the
        // queued attack runs. With no monster near, the step just waits and the picture is still
        // taken.
        gs.target = id;
        send_c2s(io.connection, protocol::c2s::SetTarget{id});
        gs.pending = PendingAction{pending_action::Attack{id, false}};
      }
      return 5.0;
    case 10:
      io.shot("05_fight");
      return 1.0;
    case 11: {
      // The queued attack has to go before the teleport, or the client could carry on with it at
      // the new place; Stop tells the server the same.
      gs.pending.reset();
      send_c2s(io.connection, protocol::c2s::Stop{});
      const auto h1 = intersection_named(io.world, "h1_west");
      // Four units off the intersection on both axes; the fallback is the one from step 6 with the
      // same shift, 4256 + 4 and 512 + 4.
      io.tp(h1 ? P2{h1->x + 4.0f, h1->z + 4.0f} : P2{4260.0f, 516.0f});
      io.dev("scroll 2");
      return 2.0;
    }
    case 12:
      send_c2s(io.connection, protocol::c2s::StartEscape{});
      return 3.0;
    case 13:
      io.shot("06_escape_cast");
      io.open(open_window::Inventory{});
      return 1.5;
    case 14:
      io.shot("07_inventory");
      io.open(open_window::Map{});
      return 1.5;
    case 15:
      io.shot("08_map");
      io.close();
      return 2.0;
    case 16:
      io.dev("tp 545 520");
      io.dev("give animal_bone 10");
      // The umlauts, the sharp s, the dash, the multiplication sign and the ellipsis take
      // characters outside ASCII through the chat and its font.
      send_c2s(io.connection, protocol::c2s::Chat{ChatChannel::Say, std::nullopt,
                                                  "Grüße aus Hearthwick – Knochen ×10, schön…"});
      return 3.0;
    case 17:
      send_c2s(io.connection, protocol::c2s::OpenWorkshop{"Bone packs", {{"animal_bone_pack", 25}}});
      return 1.5;
    case 18:
    case 22:
      // Shared by both shops: the character looks at its own stall, the selling one in step 18 and
      // the buying one in step 22. Without an own id nothing is sent.
      if (gs.own_id) send_c2s(io.connection, protocol::c2s::ViewShop{*gs.own_id});
      return 2.0;
    case 19:
      io.shot("09_workshop");
      return 2.0;
    case 20:
      // The selling stall is closed before step 21 opens the buying one, and the money for the
      // purchases is granted in between.
      send_c2s(io.connection, protocol::c2s::CloseShop{});
      io.dev("money 1000");
      io.dev("give iron_ore 7");
      return 1.5;
    case 21:
      send_c2s(io.connection, protocol::c2s::OpenBuyShop{"Buying ore", {{"iron_ore", 20, 15}, {"coal", 10, 5}}});
      return 1.5;
    case 23:
      io.shot("10_buy_shop");
      return 2.0;
    case 24:
      // Stands three units beside the crier, not on the same spot. Step 25 looks the crier up
      // again after the move; if there is none, both steps merely wait.
      if (const EntityEntry* c = first_crier(gs)) io.tp(P2{c->state.pos.x + 3.0f, c->state.pos.z});
      return 2.0;
    case 25:
      if (const EntityEntry* c = first_crier(gs)) send_c2s(io.connection, protocol::c2s::Talk{c->info.id});
      return 2.0;
    case 26:
      io.shot("11_notice_board");
      return 2.0;
    case 27:
      io.open(open_window::Help{});
      return 1.5;
    case 28:
      io.shot("12_help");
      return 2.0;
    case 29:
      io.close();
      io.tp(P2{476.59808f, 510.0f});
      io.rig.yaw = 1.0471976f;
      io.rig.pitch = 0.25f;
      io.rig.distance = 4.5f;
      return 2.0;
    case 30:
      io.shot("13_notice_board_close");
      io.open(open_window::Skills{});
      return 1.5;
    case 31:
      io.shot("14_skills_window");
      // Fills in a made-up trade on the client so that the window has something to show; no
      // message goes to the server. Step 32 clears it again before closing the window.
      gs.trade = TradeState{"Visitor0", {}, {}, 120, 0, false, false};
      io.open(open_window::Trade{});
      return 1.5;
    case 32:
      io.shot("15_trade");
      gs.trade.reset();
      io.close();
      return 1.0;
    default:
      break;
  }
  // Without the environment variable the tour ends at step 33; its value does not matter, as even
  // an empty one counts as set. Writing the step back keeps a later frame from running on into the
  // evidence steps. With the variable set, steps 33 to 55 fall through to the negative result.
  if (s == EVIDENCE_FIRST_STEP && std::getenv("TW_TOUR_EVIDENCE") == nullptr) {
    io.state.step = EVIDENCE_FIRST_STEP;
    finish_run(exit, "scenario: done");
    return 3.0;
  }
  if (s >= TOUR_DONE_STEP) {
    finish_run(exit, "scenario: done");
    return 1.0;
  }
  return -1.0;  // an evidence step: the caller asks evidence_step
}

// The login check: its own steps 0 to 4 in `step`.
void login_check(const TourIo& io, engine::EventWriter<engine::AppExit>& exit) {
  ScenarioState& st = io.state;
  GameState& gs = io.gs;
  const bool drawn = character_list_drawn(gs);
  // Tested before next_step_at and in all stages, so it also ends the two stages that wait without
  // a limit of their own, for the character list and for the new character.
  if (gs.clock > WORLD_CHECK_S) {
    fail_run(exit, fmt::format("scenario: login check FAILED: timed out at step {} ({})", st.step, gs.notice));
    return;
  }
  if (gs.clock < st.next_step_at) return;
  switch (st.step) {
    case 0:
      if (gs.phase == GamePhase::Characters) {
        st.step = 1;
        // The second of delay gives the list time to be drawn; step 1 looks once and fails at once
        // if it was not.
        st.next_step_at = gs.clock + 1.0;
      }
      return;
    case 1:
      if (!drawn) {
        fail_run(exit, "scenario: login check FAILED: the character list was not drawn without a keypress");
        return;
      }
      print_out_line(fmt::format("scenario: character list drawn without input ({} characters)", gs.characters.size()));
      io.shot("01_characters");
      send_c2s(io.connection, protocol::c2s::CreateCharacter{"Probe", protocol::Race::Human, protocol::Class::Warrior});
      st.step = 2;
      return;
    case 2:
      // Runs frame after frame until the name turns up in the list, which shows that the server
      // has answered the creation request.
      for (const auto& c : gs.characters) {
        if (c.name == "Probe") {
          st.step = 3;
          st.next_step_at = gs.clock + 1.0;
          return;
        }
      }
      return;
    case 3:
      if (!drawn) {
        fail_run(exit, "scenario: login check FAILED: the new character was not drawn without a keypress");
        return;
      }
      print_out_line("scenario: created character drawn without input");
      io.shot("02_created");
      st.step = 4;
      st.next_step_at = gs.clock + 1.0;
      return;
    case 4:
      finish_run(exit, "scenario: login check passed");
      // Step 5 lies past the last stage, so the entry function returns early from then on and the
      // success line is not printed twice.
      st.step = 5;
      return;
    default:
      return;
  }
}

}  // namespace

void TourIo::shot(std::string_view name) const { take_screenshot(commands, state.shots, capture, name); }

void TourIo::dev(std::string_view command) const { send_dev_command(connection, command); }

void TourIo::tp(P2 to) const { dev(tp_command(to.x, to.z)); }

void TourIo::open(OpenWindow window) const {
  gs.open_window = std::move(window);
  gs.dirty = true;
}

void TourIo::close() const {
  gs.open_window.reset();
  gs.dirty = true;
}

void run_login_tour_scenario(engine::Commands commands, engine::ResMut<ScenarioState> state,
                             engine::ResMut<ui::LoginForm> form, engine::ResMut<GameState> game,
                             engine::Res<WorldHandle> world, engine::Res<ServerConnection> connection,
                             engine::Option<engine::Res<CaptureTarget>> capture, engine::ResMut<CameraRig> rig,
                             engine::EventWriter<engine::AppExit> exit) {
  // Comes before the kind is examined, so scenarios with a time-out of their own are logged in
  // here too.
  run_automatic_login(state, form, *game, *connection);

  const std::optional<ScenarioKind> kind = scenario_kind_of(state->scenario);
  if (!kind || has_own_time_out(*kind)) return;
  const GameState& seen = *game;
  if (*kind == ScenarioKind::Login) {
    if (state->step > 4) return;
    TourIo io{commands, state.write(), game.write(), *world->world, *connection, capture.get(), rig.write()};
    login_check(io, exit);
    return;
  }
  if (*kind != ScenarioKind::Tour || seen.phase != GamePhase::World) {
    // For kinds other than the tour this is all that happens here: they fail if the world is not
    // reached within 90 s and are left alone once they are in it.
    if (seen.clock > WORLD_CHECK_S && seen.phase != GamePhase::World) {
      fail_run(exit, fmt::format("scenario: never reached the world ({})", seen.notice));
    }
    return;
  }
  if (seen.clock < state->next_step_at) return;
  TourIo io{commands, state.write(), game.write(), *world->world, *connection, capture.get(), rig.write()};
  const std::optional<std::uint64_t> s = take_step(io.state.step, io.state.next_step_at, io.gs.clock);
  if (!s) return;
  double wait = tour_step(io, *s, exit);
  // Zero and above are real waits; a negative value is a marker, so a new tour step must not
  // return one by accident.
  if (wait < 0.0) {
    const std::optional<double> evidence = evidence_step(io, *s);
    if (!evidence) return;  // the step runs again next frame
    wait = *evidence;
  }
  io.state.next_step_at = io.gs.clock + wait;
}

}  // namespace tw::client
