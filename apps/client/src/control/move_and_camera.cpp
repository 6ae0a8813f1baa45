/*
 * Advances the hero and camera by one frame. The engine system packs keys and mouse into a plain
 * input, and the step function works on that and returns flags plus a camera transform. The order
 * inside a step matters: the clock and pack marker move first, then the camera rig turns, because
 * walking is relative to the rig's yaw, and the camera is placed last from the new position. Held
 * keys take precedence over the automatic walk towards the pending action's target. Outside the
 * world phase only the clock, the marker and an orbiting camera are updated.
 */
#include "tw/client/control/move_and_camera.hpp"

#include <algorithm>
#include <cmath>

#include "tw/client/control/targeting.hpp"
#include "tw/common/plane.hpp"
#include "tw/world/queries.hpp"

namespace tw::client {
namespace {

bool has_effect(const GameState& gs, std::string_view kind) {
  const auto& effects = gs.own_stats.active_effects;
  return std::any_of(effects.begin(), effects.end(), [&](const auto& e) { return e.kind == kind; });
}

// The second point handed to looking_at is a position, so the direction is added to the eye. Its
// length does not matter, but it must not be zero or straight up or down, where no view can be
// derived.
engine::Transform look_from(engine::Vec3 eye, engine::Vec3 direction) {
  return engine::Transform::from_translation(eye).looking_at(
      engine::Vec3{eye.x + direction.x, eye.y + direction.y, eye.z + direction.z}, engine::Vec3{0.0f, 1.0f, 0.0f});
}

// Outside the world the camera circles slowly over the middle of the map.
engine::Transform orbit_camera(double clock) {
  // At 0.03 radians per second a full circle takes about 209 seconds. The eye stays 260 from the
  // centre at (512, 512) and looks at height 100 - 60 = 40 there.
  const double a = clock * 0.03;
  const float x = static_cast<float>(512.0 + 260.0 * std::cos(a));
  const float z = static_cast<float>(512.0 + 260.0 * std::sin(a));
  return look_from({x, 100.0f, z}, {512.0f - x, -60.0f, 512.0f - z});
}

}  // namespace

// Dead heroes, the three holding effects and an open shop of one's own all stop walking. The step
// function checks this for both key movement and the automatic walk, and being blocked does not
// clear the pending action there, so the walk can go on afterwards.
bool hero_blocked(const GameState& gs) {
  if (gs.own_stats.dead) return true;
  if (has_effect(gs, "Stun") || has_effect(gs, "Sleep") || has_effect(gs, "Root")) return true;
  const EntityEntry* own = gs.own_id ? own_entity(gs) : nullptr;
  return own != nullptr && (own->state.flags & ENTITY_OWN_SHOP) != 0;
}

// The result is in metres per second, built as a product of independent factors. An orc carrying
// 70 of 100 without other effects gets 5.8 * 0.8 * 0.97, about 4.5.
float hero_speed(const GameState& gs, bool sprint_key) {
  float base = 6.0f;
  if (const EntityEntry* own = gs.own_id ? own_entity(gs) : nullptr) {
    const auto* player = std::get_if<protocol::entity_kind::Player>(&own->info.kind);
    if (player != nullptr && player->race == catalog::Race::Orc) base = 5.8f;
  }
  // A capacity of 0, as before any stats are known, is raised to 1 so that the division below
  // stays defined.
  const float capacity = static_cast<float>(std::max<std::uint32_t>(gs.own_stats.capacity, 1));
  const float r = std::min(static_cast<float>(gs.own_stats.load) / capacity, 0.99f);
  const float load = r > 0.8f ? 0.5f : (r > 0.66f ? 0.8f : 1.0f);
  const float slow = has_effect(gs, "Slow") ? 0.5f : 1.0f;
  // The key alone is not enough: the stats must also report sprinting and some stamina left.
  const float sprint = sprint_key && gs.own_stats.sprinting && gs.own_stats.stamina > 0.0f ? 1.3f : 1.0f;
  return base * load * slow * sprint * 0.97f;
}

MoveOutcome move_and_camera_step(const MoveInput& in, const tw::world::World& world, const ServerConnection& connection,
                                 CameraRig& rig, GameState& gs) {
  MoveOutcome out;
  gs.clock += static_cast<double>(in.dt);
  // The marker's presence is compared before and after its step, so readers are told when it
  // vanishes but not about each frame of its ageing.
  const bool had_marker = gs.pack_spot.has_value();
  step_pack_marker(gs, in.dt);
  if (had_marker != gs.pack_spot.has_value()) out.state_changed = true;

  if (gs.phase != GamePhase::World) {
    out.camera = orbit_camera(gs.clock);
    return out;
  }

  if (in.turning && (in.motion_x != 0.0f || in.motion_y != 0.0f)) {
    // Angles are in radians, so 100 units of sideways motion turn the view by 0.6. Yaw may grow
    // without limit because only its sine and cosine are used here; pitch is clamped.
    rig.yaw -= in.motion_x * 0.006f;
    rig.pitch = std::clamp(rig.pitch + in.motion_y * 0.004f, CAMERA_PITCH_MIN, CAMERA_PITCH_MAX);
    out.rig_changed = true;
  }
  if (in.wheel_y != 0.0f && !in.over_ui_or_chat) {
    // Zoom is proportional: a wheel value of 1 takes 10 percent off the distance, 10 becoming 9,
    // and -1 adds 10 percent.
    rig.distance = std::clamp(rig.distance * (1.0f - 0.1f * in.wheel_y), CAMERA_DISTANCE_MIN, CAMERA_DISTANCE_MAX);
    out.rig_changed = true;
  }

  const bool blocked = hero_blocked(gs);
  float f = 0.0f;
  float s = 0.0f;
  bool sprint_key = false;
  if (!in.chat_focus) {
    // Over the map the arrow keys do not walk, while the letter keys still do. Opposite keys add
    // up to zero, which counts as no input and lets the automatic walk continue.
    const bool arrows = !in.over_map;
    if (in.forward || (arrows && in.arrow_up)) f = 1.0f;
    if (in.back || (arrows && in.arrow_down)) f -= 1.0f;
    if (in.left || (arrows && in.arrow_left)) s = -1.0f;
    if (in.right || (arrows && in.arrow_right)) s += 1.0f;
    sprint_key = in.sprint_key;
  }
  const float step = hero_speed(gs, sprint_key) * in.dt;
  float dx = 0.0f;
  float dz = 0.0f;
  if ((s != 0.0f || f != 0.0f) && !blocked) {
    // Taking over with the keys cancels the queued action; otherwise the hero would turn back to
    // its target once the keys are released.
    if (gs.pending) {
      gs.pending.reset();
      out.state_changed = true;
    }
    // Dividing by the length keeps diagonals at normal speed: with both inputs at 1 each becomes
    // about 0.707, not 1.
    const float len = std::sqrt(s * s + f * f);
    const float ns = s / len;
    const float nf = f / len;
    const float y = rig.yaw;
    // At yaw 0 the forward key gives dx = 0 and dz = -step. The camera stands on the positive z
    // side then, so forward leads away from it.
    dx = step * (ns * std::cos(y) - nf * std::sin(y));
    dz = step * (-ns * std::sin(y) - nf * std::cos(y));
  } else if (s == 0.0f && f == 0.0f && !blocked) {
    if (const auto aim = pending_target(gs)) {
      auto it = gs.entities.find(aim->first);
      if (it != gs.entities.end()) {
        const P2 p = interpolate_snapshot(it->second, gs.clock).pos;
        const float vx = p.x - gs.own_pos.x;
        const float vz = p.z - gs.own_pos.z;
        const float d = std::sqrt(vx * vx + vz * vz);
        if (d > aim->second && d > 0.000001f) {
          // The last stride aims 0.05 inside the reach, so that rounding does not leave the hero
          // just outside. At distance 5.1 with reach 5 it is at most 0.15.
          const float len = std::min(step, d - aim->second + 0.05f);
          dx = vx / d * len;
          dz = vz / d * len;
        }
      }
    }
  }

  // This records the wish to move, before walls are considered, so a hero pushing against a wall
  // still counts as moving in the report sent below.
  const bool moving = dx * dx + dz * dz > 0.0f;
  if (moving != gs.moving) {
    gs.moving = moving;
    out.state_changed = true;
  }
  if (moving) {
    const P2 o = gs.own_pos;
    const P2 n{o.x + dx, o.z + dz};
    P2 chosen = o;
    // The full step is tried first, then its x part, then its z part, which makes the hero slide
    // along obstacles. If none is walkable the position stays.
    for (const P2 c : {n, P2{n.x, o.z}, P2{o.x, n.z}}) {
      if (tw::world::is_walkable(world, c.x, c.z)) {
        chosen = c;
        break;
      }
    }
    if (!(chosen == o)) {
      // Facing follows the step really taken, so it points along the wall while sliding and is
      // kept when nothing moved.
      gs.own_yaw = yaw_between(o, chosen);
      gs.own_pos = chosen;
      out.state_changed = true;
    }
  }

  // Reports also go out while standing still. Without a connection neither the time nor the
  // sequence number advances, so the first report follows as soon as the connection is there.
  if (gs.clock - gs.last_move_sent >= MOVE_REPORT_INTERVAL_S && connection.connected) {
    gs.last_move_sent = gs.clock;
    gs.move_seq += 1;
    send_c2s(connection, C2S{protocol::c2s::Move{gs.move_seq, gs.own_pos, gs.own_yaw, moving}});
    out.state_changed = true;
  }

  const float px = gs.own_pos.x;
  const float pz = gs.own_pos.z;
  const float fy = tw::world::height_at(world, px, pz) + 1.6f;
  // As written: (sin y · cos q) · D, each product rounded in that order.
  const float cx = px + std::sin(rig.yaw) * std::cos(rig.pitch) * rig.distance;
  const float cz = pz + std::cos(rig.yaw) * std::cos(rig.pitch) * rig.distance;
  // The camera is kept at least 0.6 above the ground beneath it, so a hill behind the hero lifts
  // it instead of swallowing it.
  const float cy = std::max(fy + std::sin(rig.pitch) * rig.distance, tw::world::height_at(world, cx, cz) + 0.6f);
  out.camera = look_from({cx, cy, cz}, {px - cx, fy - cy, pz - cz});
  return out;
}

MoveInput read_move_input(float dt, const engine::ButtonInput<engine::KeyCode>& keys,
                          const engine::ButtonInput<engine::MouseButton>& buttons, engine::Vec2 motion,
                          engine::Vec2 wheel, bool over_ui_or_chat, bool chat_focus, bool over_map) {
  using engine::KeyCode;
  MoveInput in;
  in.dt = dt;
  in.forward = keys.pressed(KeyCode::KeyW);
  in.back = keys.pressed(KeyCode::KeyS);
  in.left = keys.pressed(KeyCode::KeyA);
  in.right = keys.pressed(KeyCode::KeyD);
  in.arrow_up = keys.pressed(KeyCode::ArrowUp);
  in.arrow_down = keys.pressed(KeyCode::ArrowDown);
  in.arrow_left = keys.pressed(KeyCode::ArrowLeft);
  in.arrow_right = keys.pressed(KeyCode::ArrowRight);
  in.sprint_key = keys.pressed(KeyCode::ShiftLeft);
  in.turning = buttons.pressed(engine::MouseButton::right());
  in.motion_x = motion.x;
  in.motion_y = motion.y;
  in.wheel_y = wheel.y;
  in.over_ui_or_chat = over_ui_or_chat;
  in.chat_focus = chat_focus;
  in.over_map = over_map;
  return in;
}

void move_and_camera(engine::Res<engine::Time> time, engine::Res<engine::ButtonInput<engine::KeyCode>> keys,
                     engine::Res<engine::ButtonInput<engine::MouseButton>> buttons,
                     engine::Res<engine::AccumulatedMouseMotion> motion,
                     engine::Res<engine::AccumulatedMouseScroll> wheel, engine::Res<OverUiOrChat> over_ui_or_chat,
                     engine::Res<ChatFocus> chat_focus, engine::Res<WorldHandle> world,
                     engine::Res<ServerConnection> connection, engine::ResMut<CameraRig> rig,
                     engine::ResMut<GameState> gs,
                     engine::Query<engine::Transform, engine::With<engine::Camera3d>> cameras,
                     engine::Option<engine::Res<OverMap>> over_map) {
  // The map resource is optional, and its absence counts as the pointer not being over the map.
  const MoveInput in = read_move_input(time->delta_seconds(), *keys, *buttons, motion->delta, wheel->delta,
                                       over_ui_or_chat->value, chat_focus->value, over_map && (*over_map)->value);
  // The clock moves every frame; alone it is no change that the state's readers watch.
  const MoveOutcome out =
      move_and_camera_step(in, *world->world, *connection, rig.bypass_change_detection(), gs.bypass_change_detection());
  if (out.state_changed) gs.set_changed();
  if (out.rig_changed) rig.set_changed();
  if (!out.camera) return;
  if (auto camera = cameras.single()) camera->set_if_changed(*out.camera);
}

}  // namespace tw::client
