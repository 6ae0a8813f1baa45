/*
 * Takes a tour of screenshots, one for each pairing of a view with a light preset.
 * run_beauty_scenario is a state machine whose BeautyRun keeps the phase, the view and light
 * indices, and the clock time before which the next phase may not act. Start parses the plan,
 * Place sets up a view, Light applies a preset, and Shoot captures and moves on to the next light
 * or view. Finish compares the number of shots with the plan, and Exit ends the program.
 * hide_ui_for_beauty keeps the interface out of the pictures.
 */
#include "tw/common/utf8_path.hpp"
#include "tw/client/scenario/beauty_capture.hpp"

#include <algorithm>
#include <fstream>
#include <system_error>

#include <fmt/format.h>

#include "tw/client/core/console.hpp"
#include "tw/client/palette/palette_load.hpp"
#include "tw/client/scenario/beauty_geometry.hpp"
#include "tw/client/scenario/scenario_ops.hpp"
#include "tw/world/queries.hpp"

namespace tw::client {

namespace {

// Compared with gs.clock itself, not with the time since the run began.
constexpr double TIME_OUT_S = 285.0;
// The longest wait for one view. The message in place() writes this 100 as its own literal, so the
// two must be changed together.
constexpr double VEIL_WAIT_S = 100.0;
// Frames that must pass under a new light before the shot; the frame time figures are taken over
// the same stretch.
constexpr std::uint32_t SETTLE_FRAMES = 20;

engine::Vec3 vec(const std::array<float, 3>& a) { return engine::Vec3{a[0], a[1], a[2]}; }

// A region that is not in the list counts as not open.
bool region_listed_open(const GameState& gs, std::int16_t x, std::int16_t z) {
  for (const auto& [rx, rz, st] : gs.region_states) {
    if (rx == x && rz == z && st != protocol::RegionState::Sealed) return true;
  }
  return false;
}

// A spot without a region, or with one that is open at all times, needs no entry in
// gs.region_states. Only regions with another opening rule are looked up there.
bool region_open(const world::World& w, const GameState& gs, const BeautyView& v) {
  const world::Region* r = world::region_at(w, v.region[0], v.region[1]);
  if (r == nullptr || std::holds_alternative<world::Always>(r->open)) return true;
  return region_listed_open(gs, v.region[0], v.region[1]);
}

// A plan that does not parse fails the run, while trouble in writing the copy of the scenario text
// is only reported.
void start(BeautyRun& run, const ScenarioState& st, const ServerConnection& connection,
           engine::EventWriter<engine::AppExit>& exit, double clock) {
  auto plan = parse_beauty_scenarios();
  if (!plan) {
    fail_run(exit, fmt::format("beauty: the scenario file does not parse: {}", plan.error()));
    run.phase = BeautyPhase::Stopped;
    return;
  }
  const std::filesystem::path shots(st.shots);
  std::error_code ignored;
  // The error can be ignored: if the folder is missing, the file below cannot be opened and that
  // is reported.
  std::filesystem::create_directories(shots, ignored);
  const std::filesystem::path used = shots / "scenarios-used.txt";
  {
    std::ofstream out(used, std::ios::binary | std::ios::trunc);
    out.write(BEAUTY_SCENARIO_TEXT.data(), static_cast<std::streamsize>(BEAUTY_SCENARIO_TEXT.size()));
    if (!out) {
      const std::error_code ec(errno, std::generic_category());
      print_err_line(fmt::format("beauty: cannot write {}: {}", tw::utf8_of(used), ec.message()));
    }
  }
  const auto capture_only = std::count_if(plan->lights.begin(), plan->lights.end(),
                                          [](const BeautyLight& l) { return l.capture_only; });
  print_out_line(fmt::format(
      "beauty: {} views x {} light presets ({} capture-only, not in the game); interface hidden; file {}",
      plan->views.size(), plan->lights.size(), capture_only, tw::utf8_of(used)));
  send_dev_command(connection, "online 200");
  run.plan = std::move(*plan);
  run.phase = BeautyPhase::Place;
  run.next = clock + 8.0;
}

void place(BeautyRun& run, const world::World& w, const GameState& gs, const ServerConnection& connection) {
  // Shoot raises the view index after the last light, so running past the last view is the normal
  // end of the tour.
  if (!run.plan || run.view >= run.plan->views.size()) {
    run.phase = BeautyPhase::Finish;
    return;
  }
  const BeautyView& v = run.plan->views[run.view];
  if (!region_open(w, gs, v)) {
    // veil_wait keeps the clock time at which the wait began, so the message appears once per
    // view. The phase stays Place and tries again after a second: a wait begun at 40 gives up at
    // 140.
    if (!run.veil_wait) {
      run.veil_wait = gs.clock;
      print_out_line(fmt::format("beauty: waiting up to {} s for the Veil to open over {}", 100, v.label));
    }
    if (gs.clock - *run.veil_wait < VEIL_WAIT_S) {
      run.next = gs.clock + 1.0;
      return;
    }
    // The view is shot all the same, so a sealed region does not lower the shot count that Finish
    // checks.
    print_out_line(fmt::format("beauty: {} is still sealed: shot with the Veil", v.label));
  } else if (run.veil_wait) {
    print_out_line(fmt::format("beauty: the Veil opened over {} after {:.0f} s", v.label, gs.clock - *run.veil_wait));
  }
  run.veil_wait.reset();
  // Over water the height is measured from the surface: ground at 3, water level at 5 and up at 2
  // put the eye at 7.
  const float ground = std::max(world::height_at(w, v.at[0], v.at[1]), w.water_level);
  const engine::Vec3 eye{v.at[0], ground + v.up, v.at[1]};
  const std::optional<P2> spot = place_character_behind_camera(w, v);
  if (spot) {
    send_dev_command(connection, tp_command(spot->x, spot->z));
  } else {
    print_out_line(fmt::format("beauty: {}: no walkable ground near the camera; the character stays", v.label));
  }
  const world::Region* region = world::region_at(w, v.region[0], v.region[1]);
  print_out_line(fmt::format(
      "beauty: view {:02} {} in {}: eye {:.1f},{:.1f},{:.1f} ({:.1f} m over {}), heading {:.1f} pitch {:.1f}; "
      "character to {}",
      run.view + 1, v.label, region == nullptr ? std::string("no region") : region->name, eye.x, eye.y, eye.z, v.up,
      world::ground_name(world::ground_at(w, v.at[0], v.at[1])), v.heading, v.pitch, character_spot_text(spot)));
  engine::Transform t = engine::Transform::from_translation(eye);
  t.rotation = look_rotation(view_direction(v.heading, v.pitch));
  // run_beauty_scenario sets the camera to this on each later call, until the next view replaces
  // it.
  run.camera_override = t;
  run.light = 0;
  run.phase = BeautyPhase::Light;
  run.next = gs.clock + 4.0;
}

}  // namespace

// Indexed by the enum's value, so the names must keep the order of BeautyPhase, and a new phase
// needs a name here or the read goes past the end.
std::string_view beauty_phase_name(BeautyPhase phase) {
  static constexpr std::string_view NAMES[] = {"Start", "Place", "Light", "Shoot", "Finish", "Exit", "Stopped"};
  return NAMES[static_cast<std::size_t>(phase)];
}

// Only a capture-only preset takes its sun direction from the plan; the others use the game's own
// sun.
engine::Transform light_sun_transform(const BeautyLight& light) {
  if (!light.capture_only) return sun_transform();
  engine::Transform t = engine::Transform::from_xyz(0.0f, 100.0f, 0.0f);
  t.rotation = look_rotation(vec(light.ray));
  return t;
}

// Applies the preset to the sun, the camera's ambient light and the sky dome. A missing camera or
// dome is tolerated, and the returned text tells the log whether the dome was redrawn.
std::string redraw_sky_glow(const BeautyLight& light, BeautyCameras& cameras, BeautySuns& suns, BeautyDomes& domes,
                            engine::Assets<engine::Mesh>& meshes, std::array<float, 3> sky) {
  const engine::Transform sun = light_sun_transform(light);
  suns.for_each([&](engine::Mut<engine::DirectionalLight> l, engine::Mut<engine::Transform> t) {
    engine::DirectionalLight& d = l.write();
    d.color = engine::Color::srgb(light.colour[0], light.colour[1], light.colour[2]);
    d.illuminance = light.lux;
    t.set(sun);
  });
  if (auto cam = cameras.single()) {
    engine::AmbientLight& a = std::get<1>(*cam).write();
    a.color = engine::Color::srgb(light.ambient[0], light.ambient[1], light.ambient[2]);
    a.brightness = light.ambient_brightness;
  }
  auto dome = domes.single();
  if (!dome) return "kept (no dome mesh to redraw)";
  const engine::Handle<engine::Mesh> handle = static_cast<const engine::Mesh3d&>(*dome).mesh;
  engine::Mesh* mesh = meshes.get(handle) == nullptr ? nullptr : meshes.get_mut(handle);
  if (mesh == nullptr) return "kept (no dome mesh to redraw)";
  // The ray is the direction in which the light travels, so the glow lies the opposite way: a ray
  // of (0, -1, 0) puts it straight overhead.
  const engine::Vec3 glow{-light.ray[0], -light.ray[1], -light.ray[2]};
  *mesh = build_dome_mesh(glow, sky);
  return "redrawn";
}

void run_beauty_scenario(engine::Commands commands, engine::Res<ScenarioState> state, engine::Res<GameState> game,
                         engine::Res<WorldHandle> world, engine::Option<engine::Res<Palette>> palette,
                         engine::Res<engine::Time> time, engine::Res<ServerConnection> connection,
                         engine::Option<engine::Res<CaptureTarget>> capture, BeautyCameras cameras, BeautySuns suns,
                         BeautyDomes domes, engine::ResMut<engine::Assets<engine::Mesh>> meshes,
                         engine::Local<BeautyRun> run_local, engine::EventWriter<engine::AppExit> exit) {
  const GameState& gs = *game;
  if (state->scenario != "beauty" || gs.phase != GamePhase::World) return;
  BeautyRun& run = *run_local;
  // Stands before the phase and time checks, so the camera is held in place while a phase waits
  // and even after the run has stopped.
  if (run.camera_override) {
    if (auto cam = cameras.single()) std::get<0>(*cam).set(*run.camera_override);
  }
  const float dt = time->delta_seconds();
  // Counted on each call, also while waiting for run.next. Light sets the figures back to zero, so
  // those printed with a shot cover only frames since its preset was applied.
  run.frames += 1;
  run.frame_sum += dt;
  run.frame_max = std::max(run.frame_max, dt);
  // Must come before the time limit, or a stopped run would report the failure again in each later
  // frame.
  if (run.phase == BeautyPhase::Stopped) return;
  // Tested before run.next so that a waiting phase cannot put off the time limit.
  if (gs.clock > TIME_OUT_S) {
    fail_run(exit, fmt::format("beauty: timed out at view {} light {} ({}), {} shots", run.view + 1, run.light,
                               beauty_phase_name(run.phase), run.shots));
    run.phase = BeautyPhase::Stopped;
    return;
  }
  if (gs.clock < run.next) return;
  const world::World& w = *world->world;
  switch (run.phase) {
    case BeautyPhase::Start:
      start(run, *state, *connection, exit, gs.clock);
      return;
    case BeautyPhase::Place:
      place(run, w, gs, *connection);
      return;
    case BeautyPhase::Light: {
      if (!run.plan || run.light >= run.plan->lights.size()) {
        run.phase = BeautyPhase::Place;
        return;
      }
      const BeautyLight& l = run.plan->lights[run.light];
      const std::string dome = redraw_sky_glow(l, cameras, suns, domes, meshes.write(), palette_color(palette.get()));
      print_out_line(fmt::format("beauty: light {} (capture-only {}): sun elevation {:.1f} deg, sky dome {}", l.name,
                                 l.capture_only, sun_elevation_deg(light_sun_transform(l).rotation), dome));
      run.frames = 0;
      run.frame_sum = 0.0f;
      run.frame_max = 0.0f;
      run.phase = BeautyPhase::Shoot;
      run.next = gs.clock + 1.0;
      return;
    }
    case BeautyPhase::Shoot: {
      // Works together with the one second wait set by Light: both must be over. At 10 frames a
      // second the 20 frames take about two seconds, so a slow machine waits longer.
      if (run.frames < SETTLE_FRAMES) return;
      const auto at = run.plan ? shot_at(run.view, run.light, *run.plan) : std::nullopt;
      if (!at) {
        run.phase = BeautyPhase::Finish;
        return;
      }
      const auto& [v, l, lights] = *at;
      const std::string name = shot_name(run.view, v, l);
      take_screenshot(commands, state->shots, capture.get(), name);
      const engine::Vec3 eye = run.camera_override ? run.camera_override->translation : engine::Vec3{};
      // frame_sum is in seconds: 0.5 over 25 frames gives a mean of 20 ms.
      const double mean_ms = run.frames == 0 ? 1.0 : static_cast<double>(run.frame_sum) * 1000.0 / run.frames;
      print_out_line(fmt::format(
          "beauty: shot {}.png label={} preset={} capture_only={} region={},{} eye={:.1f},{:.1f},{:.1f} heading={:.1f} "
          "pitch={:.1f} sun_elevation={:.1f} frame_ms_mean={:.2f} frame_ms_max={:.2f} frames={} player={:.1f},{:.1f} "
          "region_open={} dead={}",
          name, v.label, l.name, l.capture_only, v.region[0], v.region[1], eye.x, eye.y, eye.z, v.heading, v.pitch,
          sun_elevation_deg(light_sun_transform(l).rotation), mean_ms, static_cast<double>(run.frame_max) * 1000.0,
          run.frames, gs.own_pos.x, gs.own_pos.z, region_listed_open(gs, v.region[0], v.region[1]),
          gs.own_stats.dead));
      run.light += 1;
      run.shots += 1;
      // With lights at 3, the index runs through 0, 1 and 2 before the view moves on; place() then
      // sets it back to 0.
      if (run.light >= lights) {
        run.view += 1;
        run.phase = BeautyPhase::Place;
      } else {
        run.phase = BeautyPhase::Light;
      }
      run.next = gs.clock + 0.5;
      return;
    }
    case BeautyPhase::Finish: {
      // 12 views and 3 presets make 36 expected shots; without a plan the number is 0.
      const std::size_t expected = run.plan ? run.plan->views.size() * run.plan->lights.size() : 0;
      print_out_line(fmt::format("beauty: done, {} of {} shots", run.shots, expected));
      if (run.shots != expected) {
        // A wrong count sends the error exit at once, while a full count goes through Exit, which
        // reports success two seconds later.
        exit.send(engine::AppExit::error(1));
        run.phase = BeautyPhase::Stopped;
      } else {
        run.phase = BeautyPhase::Exit;
      }
      run.next = gs.clock + 2.0;
      return;
    }
    case BeautyPhase::Exit:
      exit.send(engine::AppExit::success());
      run.phase = BeautyPhase::Stopped;
      return;
    case BeautyPhase::Stopped:
      return;
  }
}

// Works on root nodes only, those without a parent, and leaves their children untouched.
void hide_ui_for_beauty(engine::Res<ScenarioState> state, engine::Res<GameState> game,
                        engine::Query<engine::Visibility, engine::With<engine::ui::Node>,
                                      engine::Without<engine::Parent>>
                            roots) {
  if (state->scenario != "beauty" || game->phase != GamePhase::World) return;
  roots.for_each([](engine::Mut<engine::Visibility> v) {
    // Set only when it differs, so roots that are already hidden are not marked as changed.
    // Repeating the pass also catches roots that appear later.
    if (*v != engine::Visibility::Hidden) v.set(engine::Visibility::Hidden);
  });
}

}  // namespace tw::client
