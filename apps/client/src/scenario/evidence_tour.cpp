// The evidence tour: name plates near, far and under a window; the ground
// across a town street and a road; three-texture junctions; the border
// between the town's region and the next. Every shot is announced by a line
// that places the hero and the camera.
#include <cmath>

#include <fmt/format.h>

#include "tw/client/core/console.hpp"
#include "tw/client/scenario/evidence_ground.hpp"
#include "tw/client/scenario/login_tour.hpp"
#include "tw/client/scenario/scenario_lookups.hpp"
#include "tw/client/scenario/scenario_ops.hpp"
#include "tw/world/queries.hpp"

namespace tw::client {

namespace {

constexpr float HALF_PI = 1.5707964f;
// This is -HALF_PI less the 0.12 swing of pan_step, so a pan set here begins at frame 0 and is
// centred on -HALF_PI. It has to follow PAN_SWING if that changes.
constexpr float PAN_START = -1.6907964f;

std::string join(const std::vector<std::string>& words, std::string_view sep) {
  std::string out;
  for (const auto& w : words) {
    if (!out.empty()) out += sep;
    out += w;
  }
  return out;
}

// The hero goes to the point, or the nearest walkable one; gives where.
P2 go_walkable(const TourIo& io, P2 wanted) {
  const WalkablePick pick = nearest_walkable_point(io.world, wanted);
  if (pick.line) print_out_line(*pick.line);
  io.tp(pick.point);
  return pick.point;
}

// Works out the ground point below the camera from the rig: the pitch shortens the distance to its
// level part, and yaw 0 puts the camera on the hero's +z side. Call it after set_rig, since it
// reads the rig as it stands.
void log_evidence_shot(const TourIo& io, std::string_view name, P2 hero) {
  const CameraRig& r = io.rig;
  const float reach = r.distance * std::cos(r.pitch);
  const P2 cam{hero.x + reach * std::sin(r.yaw), hero.z + reach * std::cos(r.yaw)};
  print_out_line(fmt::format(
      "scenario: evidence {}: player {:.1f},{:.1f} {} {}; camera over {:.1f},{:.1f} {} {}; yaw {:.3f} pitch {:.2f} "
      "dist {:.1f}",
      name, hero.x, hero.z, region_name_at(io.world, hero.x, hero.z),
      world::ground_name(world::ground_at(io.world, hero.x, hero.z)), cam.x, cam.z,
      region_name_at(io.world, cam.x, cam.z), world::ground_name(world::ground_at(io.world, cam.x, cam.z)), r.yaw,
      r.pitch, r.distance));
}

// An empty yaw keeps the present one, so a series of shots can change height and distance without
// turning.
void set_rig(const TourIo& io, std::optional<float> yaw, float pitch, float distance) {
  if (yaw) io.rig.yaw = *yaw;
  io.rig.pitch = pitch;
  io.rig.distance = distance;
}

// One frame of a pan with its picture; none while it goes on.
std::optional<double> pan(const TourIo& io, std::uint64_t s, std::string_view prefix) {
  const PanStep p = pan_step(io.rig.yaw);
  io.shot(fmt::format("{}_{:03}", prefix, p.frame));
  if (p.goes_on) {
    // Stores s as the step again so that this same case handles the next frame. The yaw holds the
    // frame count, so nothing else may turn the rig during a pan.
    io.state.step = s;
    return std::nullopt;
  }
  return 0.5;
}

// Looked up afresh on each call, because the crier may have moved or gone since the last step.
std::optional<P2> crier_at(const TourIo& io) {
  const EntityEntry* c = first_crier(io.gs);
  if (c == nullptr) return std::nullopt;
  return c->state.pos;
}

}  // namespace

// Most steps first take the picture that the step before them set up, then place the hero and rig
// for the next one and log it. The name logged in one step must therefore match the name shot in
// the next, and a step cannot be moved or removed alone. The result is empty while a pan is still
// going on.
std::optional<double> evidence_step(const TourIo& io, std::uint64_t s) {
  const world::World& w = io.world;
  // Copied before the step moves the hero. Steps that teleport must log the new point instead, and
  // only those that leave the hero in place may log this one.
  const P2 own = io.gs.own_pos;
  switch (s) {
    case 33: {
      print_out_line("scenario: evidence tour (TW_TOUR_EVIDENCE)");
      set_rig(io, 0.0f, 0.25f, 4.5f);
      if (const auto c = crier_at(io)) {
        // At yaw 0 the camera is on the hero's +z side, so with the hero 3 m to the +z of the
        // crier, the camera looks past the hero toward the crier.
        const P2 p = go_walkable(io, P2{c->x + 1.5f, c->z + 3.0f});
        print_out_line(fmt::format("scenario: evidence plate control: Crier at {:.1f},{:.1f}, {:.1f} m from the player",
                                   c->x, c->z, ground_distance(*c, p)));
        log_evidence_shot(io, "16_plate_near", p);
      } else {
        print_out_line("scenario: evidence plate control: NO Crier in view (16-18 hold no NPC plate)");
      }
      return 3.0;
    }
    case 34:
      io.shot("16_plate_near");
      // The rig stays as step 33 left it, so the pictures differ by the hero's distance from the
      // crier: about 3.4 m before and 25.3 m now, if both points are walkable. Without a crier the
      // hero stays put, and the next step still takes its picture.
      if (const auto c = crier_at(io)) log_evidence_shot(io, "17_plate_far", go_walkable(io, P2{c->x + 4.0f, c->z + 25.0f}));
      return 3.0;
    case 35:
      io.shot("17_plate_far");
      if (const auto c = crier_at(io)) {
        log_evidence_shot(io, "18_plate_under_window", go_walkable(io, P2{c->x - 3.5f, c->z + 3.0f}));
      }
      io.open(open_window::Skills{});
      return 3.0;
    case 36: {
      io.shot("18_plate_under_window");
      // The window opened in step 35 must stay open until the shot above has been asked for, and
      // must be gone before the street pictures.
      io.close();
      const P2 p = go_walkable(io, P2{600.0f, 512.0f});
      // Yaw -HALF_PI puts the camera on the hero's -x side, about 39 m away on the level, looking
      // toward +x.
      set_rig(io, -HALF_PI, -0.2f, 40.0f);
      for (const float x : {600.0f, 640.0f}) {
        print_out_line(fmt::format("scenario: evidence E1 street ground across x={}: {}", x,
                                   ground_samples_text(w, P2{x, 500.0f}, P2{x, 524.0f}, 12)));
      }
      log_evidence_shot(io, "19_e1_street_grazing", p);
      return 3.0;
    }
    case 37:
      io.shot("19_e1_street_grazing");
      // The yaw and the hero's place are kept, so this picture differs from the last by pitch and
      // distance alone.
      set_rig(io, std::nullopt, 0.08f, 20.0f);
      log_evidence_shot(io, "20_e1_street_low", own);
      return 1.0;
    case 38:
      io.shot("20_e1_street_low");
      set_rig(io, PAN_START, -0.2f, 20.0f);
      log_evidence_shot(io, "21_e1_street_pan", own);
      return 1.0;
    case 39:
      // This case runs once for each of the 81 frames, numbered 000 to 080, and takes its own
      // pictures, so the step after a pan has no shot to take first.
      return pan(io, s, "21_e1_street_pan");
    case 40: {
      // When no road in region 0,0 crosses x = 720, the fixed point 720,514 stands in.
      const P2 c = road_crossing_x(w, 720.0f).value_or(P2{720.0f, 514.0f});
      const P2 p = go_walkable(io, c);
      set_rig(io, -HALF_PI, -0.2f, 40.0f);
      // Samples around p and not c, because go_walkable may have moved the hero off the crossing.
      print_out_line(fmt::format("scenario: evidence E1 road ground across x={:.0f}: {}", p.x,
                                 ground_samples_text(w, P2{p.x, p.z - 12.0f}, P2{p.x, p.z + 12.0f}, 12)));
      log_evidence_shot(io, "22_e1_road_grazing", p);
      return 3.0;
    }
    case 41:
      io.shot("22_e1_road_grazing");
      set_rig(io, std::nullopt, 0.08f, 20.0f);
      log_evidence_shot(io, "23_e1_road_low", own);
      return 1.0;
    case 42:
      io.shot("23_e1_road_low");
      set_rig(io, PAN_START, -0.2f, 20.0f);
      log_evidence_shot(io, "24_e1_road_pan", own);
      return 1.0;
    case 43:
      return pan(io, s, "24_e1_road_pan");
    case 44: {
      // Landmarks are kept clear of and the spot must be walkable, but paving is not required.
      // Step 49 asks for the reverse.
      const auto j = find_texture_junction(w, true, false);
      if (!j) {
        print_out_line("scenario: evidence E2: NO three-texture junction clear of landmarks in Hearthwick");
        // The hero and rig then stay as the last pan left them, and steps 45 to 48 still take
        // their pictures from there.
        return 3.0;
      }
      const JunctionView v = junction_camera(w, j->point);
      if (v.line) print_out_line(*v.line);
      // Goes straight to the chosen place, since the yaw was worked out for that spot and would
      // not fit another.
      io.tp(v.hero);
      set_rig(io, v.yaw, 0.6f, 6.0f);
      print_out_line(fmt::format("scenario: evidence E2 junction at {:.0f},{:.0f}: {} ({})", j->point.x, j->point.z,
                                 join(j->words, "/"), region_name_at(w, j->point.x, j->point.z)));
      log_evidence_shot(io, "25_e2_junction_close", v.hero);
      return 3.0;
    }
    case 45:
      io.shot("25_e2_junction_close");
      set_rig(io, std::nullopt, 1.35f, 6.0f);
      log_evidence_shot(io, "26_e2_junction_top", own);
      return 1.0;
    case 46:
      io.shot("26_e2_junction_top");
      set_rig(io, std::nullopt, -0.2f, 8.0f);
      log_evidence_shot(io, "27_e2_junction_grazing", own);
      return 1.0;
    case 47:
      io.shot("27_e2_junction_grazing");
      // Sets the yaw to the pan's starting point, as PAN_START does for the street. The yaw here
      // comes from junction_camera, a multiple of 45 degrees, so the pan swings around the view of
      // the last three pictures.
      io.rig.yaw = octant_yaw(io.rig.yaw) - 0.12f;
      log_evidence_shot(io, "28_e2_junction_pan", own);
      return 1.0;
    case 48:
      return pan(io, s, "28_e2_junction_pan");
    case 49: {
      // Needs paving and allows spots close to landmarks, which the printed line also says.
      const auto j = find_texture_junction(w, false, true);
      if (!j) {
        print_out_line("scenario: evidence E2: NO three-texture junction with paving");
        return 3.0;
      }
      const JunctionView v = junction_camera(w, j->point);
      if (v.line) print_out_line(*v.line);
      io.tp(v.hero);
      set_rig(io, v.yaw, 0.35f, 8.0f);
      print_out_line(fmt::format("scenario: evidence E2 paving junction (landmarks not excluded) at {:.0f},{:.0f}: {}",
                                 j->point.x, j->point.z, join(j->words, "/")));
      log_evidence_shot(io, "29_e2_paving_junction", v.hero);
      return 3.0;
    }
    case 50: {
      io.shot("29_e2_paving_junction");
      const float z = road_z_at_border(w);
      // Looks half a metre to either side of x = 1024 to name the regions that meet there.
      print_out_line(fmt::format("scenario: evidence border x={}: {} | {}; ford z={}", 1024,
                                 region_name_at(w, 1023.5f, z), region_name_at(w, 1024.5f, z), z));
      // 20 parts over 80 m give a sample every 4 m, with the border at the middle one.
      print_out_line(fmt::format("scenario: evidence border ground along z={}: {}", z,
                                 ground_samples_text(w, P2{984.0f, z}, P2{1064.0f, z}, 20)));
      for (const float x : {1000.0f, 1048.0f}) {
        print_out_line(fmt::format("scenario: evidence border ground across x={}: {}", x,
                                   ground_samples_text(w, P2{x, z - 16.0f}, P2{x, z + 16.0f}, 8)));
      }
      const P2 p = go_walkable(io, P2{1000.0f, z});
      set_rig(io, -HALF_PI, 0.12f, 16.0f);
      log_evidence_shot(io, "30_border_west_low", p);
      return 3.0;
    }
    case 51: {
      io.shot("30_border_west_low");
      const P2 p = go_walkable(io, P2{1016.0f, road_z_at_border(w)});
      // At pitch 1.35 only about 8.8 m of the 40 m distance is level, so the camera looks almost
      // straight down. The yaw from step 50 is kept.
      set_rig(io, std::nullopt, 1.35f, 40.0f);
      log_evidence_shot(io, "31_border_top", p);
      return 3.0;
    }
    case 52: {
      io.shot("31_border_top");
      const P2 p = go_walkable(io, P2{1048.0f, road_z_at_border(w)});
      // The mirror of step 50: the hero is 24 m beyond the border and the camera on the +x side,
      // so it looks back across toward -x.
      set_rig(io, HALF_PI, 0.12f, 16.0f);
      log_evidence_shot(io, "32_border_east_back", p);
      return 3.0;
    }
    case 53: {
      io.shot("32_border_east_back");
      const P2 p = go_walkable(io, P2{1000.0f, road_z_at_border(w)});
      // Puts the hero back at x = 1000 and starts the pan 0.12 before -HALF_PI, so the camera
      // sweeps across the border ahead.
      set_rig(io, PAN_START, 0.1f, 12.0f);
      log_evidence_shot(io, "33_border_pan", p);
      return 3.0;
    }
    case 54:
      return pan(io, s, "33_border_pan");
    case 55:
      print_out_line("scenario: evidence tour done");
      return 0.5;
    // A step number outside 33 to 55 does nothing and gives the same value as the closing step.
    default:
      return 0.5;
  }
}

}  // namespace tw::client
