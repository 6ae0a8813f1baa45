/*
 * Lays out the two-legged skeleton and turns named motions into glTF animation clips for it.
 * add_humanoid_skeleton must run first, because the rig it returns holds the joint positions and
 * node indices that the skin and the clips need. add_humanoid_clips then samples humanoid_pose
 * over the phase of each motion and writes the results as keys. Poses are put together by small
 * helpers that assign angles instead of adding to them, so when two calls touch the same bone the
 * later one wins, and their order matters.
 */
#include "humanoid_rig.hpp"

#include <algorithm>
#include <cmath>

namespace tw::asset_gen {
namespace {

// Indexed by HBone, so the order must match the enum, as must that of PARENTS.
const char* const BONE_NAMES[HBONE_COUNT] = {
    "Hips",         "Spine",        "Spine1",      "Spine2",          "Neck",           "Head",
    "LeftShoulder", "LeftArm",      "LeftForeArm", "LeftHand",        "LeftHandIndex1", "RightShoulder",
    "RightArm",     "RightForeArm", "RightHand",   "RightHandIndex1", "LeftUpLeg",      "LeftLeg",
    "LeftFoot",     "LeftToeBase",  "RightUpLeg",  "RightLeg",        "RightFoot",      "RightToeBase",
};

// Each parent stands before its children, which lets the skeleton be built in a single pass. Hips
// is the root and lists itself, so a walk up through bone_parent has to stop at Hips.
const HBone PARENTS[HBONE_COUNT] = {
    Hips,      Hips, Spine,    Spine1, Spine2, Neck,   Spine2, LShoulder, LArm, LForeArm, LHand, Spine2,
    RShoulder, RArm, RForeArm, RHand,  Hips,   LUpLeg, LLeg,   LFoot,     Hips, RUpLeg,   RLeg,  RFoot,
};

// Smooth ramp from 0 at a to 1 at b.
float ramp(float u, float a, float b) {
  if (u <= a) return 0.0f;
  if (u >= b) return 1.0f;
  float t = (u - a) / (b - a);
  // The curve is flat at both ends, so movements start and stop softly: t = 0.25 gives 0.156, and
  // t = 0.5 gives 0.5.
  return t * t * (3.0f - 2.0f * t);
}
float mix(float a, float b, float t) { return a + (b - a) * t; }

// Arm: pitch raises the arm forward, roll lifts it sideways away from the body,
// elbow bends the forearm forward.
void arm(HumanoidPose& p, bool left, float pitch, float roll, float elbow, float twist = 0.0f) {
  // A hanging arm swings towards +z under a negative x turn, hence the minus. Roll and twist
  // change sign on the right, so the same positive values move both arms in mirror image. The
  // whole rotation of both bones is replaced.
  p.euler[left ? LArm : RArm] = {-pitch, left ? twist : -twist, left ? roll : -roll};
  p.euler[left ? LForeArm : RForeArm] = {-elbow, 0, 0};
}
// Leg: pitch swings the thigh forward, knee bends the shin back.
void leg(HumanoidPose& p, bool left, float pitch, float knee) {
  p.euler[left ? LUpLeg : RUpLeg] = {-pitch, 0, 0};
  p.euler[left ? LLeg : RLeg] = {knee, 0, 0};
  // The foot takes back half of the knee bend and adds a little of the thigh's swing: knee 0.6
  // with pitch 0.4 gives -0.3 + 0.06 = -0.24.
  p.euler[left ? LFoot : RFoot] = {-0.5f * knee + 0.5f * pitch * 0.3f, 0, 0};
}
// Spine: bend leans forward, twist turns the chest to the character's left.
void spine(HumanoidPose& p, float bend, float twist, float side = 0.0f) {
  // Spreading the angle over three bones curves the back instead of folding it at one joint: a
  // bend of 0.3 becomes 0.1 on each.
  for (HBone b : {Spine, Spine1, Spine2})
    p.euler[static_cast<std::size_t>(b)] = {bend / 3.0f, twist / 3.0f, side / 3.0f};
}

// Sets the spine, the head and the hip height, so calls that adjust any of these have to come
// after it. The hips only dip, from 0 at u = 0 to 0.008 of the body height at u = 0.5 for amount
// 1.
void breathe(HumanoidPose& p, float u, float amount) {
  float s = std::sin(2.0f * PI_F * u);
  spine(p, 0.03f * s * amount, 0, 0);
  p.euler[Head] = {-0.03f * s * amount, 0, 0};
  p.hips_offset.y = -0.004f * (1.0f - std::cos(2.0f * PI_F * u)) * amount;
}

void walk_legs(HumanoidPose& p, float u, float stride, float knee, float bob) {
  float ph = 2.0f * PI_F * u;
  // The legs run half a cycle apart. The cosine is positive while this thigh swings forward, so
  // the knee bends just in that half, and the 0.1 keeps the leg from going fully straight.
  leg(p, true, stride * std::sin(ph), knee * std::max(0.0f, std::cos(ph)) + 0.1f);
  leg(p, false, -stride * std::sin(ph), knee * std::max(0.0f, -std::cos(ph)) + 0.1f);
  // The doubled phase gives two bobs per cycle, one for each step.
  p.hips_offset.y = -bob * (1.0f + std::cos(2.0f * ph)) * 0.5f;
  p.euler[Hips].y = 0.08f * std::sin(ph);
}

void swing_arms(HumanoidPose& p, float u, float amount, bool left, bool right, float elbow) {
  float ph = 2.0f * PI_F * u;
  // The sign is opposite to that of the leg on the same side, so arm and leg counter each other.
  // The two flags leave an arm alone when it is holding something.
  if (left) arm(p, true, -amount * std::sin(ph), 0.12f, elbow);
  if (right) arm(p, false, amount * std::sin(ph), 0.12f, elbow);
}

void hold_shield(HumanoidPose& p) { arm(p, true, 0.6f, 0.15f, 1.3f); }
// Negative roll brings both arms in towards the middle, where the hands share one grip.
void hold_2h(HumanoidPose& p, float sway) {
  arm(p, true, 0.55f + sway, -0.25f, 1.1f);
  arm(p, false, 0.55f + sway, -0.1f, 1.0f);
}
void hold_staff(HumanoidPose& p) { arm(p, false, 0.25f, 0.1f, 0.9f); }

void death_pose(HumanoidPose& p, float t) {
  // Tilting the root by 1.45 rad, about 83 degrees, lays the whole body on its back. The hips
  // start to sink only after t = 0.2, so the body tips before it drops.
  p.hips_euler = {-1.45f * t, 0, 0};
  p.hips_offset = {0, -0.44f * ramp(t, 0.2f, 1.0f), -0.05f * t};
  spine(p, -0.2f * t, 0.1f * t);
  arm(p, true, 0.2f * t, 0.2f + 0.9f * t, 0.3f * t);
  arm(p, false, 0.1f * t, 0.2f + 1.1f * t, 0.5f * t);
  leg(p, true, 0.15f * t, 0.35f * t);
  leg(p, false, 0.05f * t, 0.1f * t);
  p.euler[Head] = {-0.2f * t, 0.3f * t, 0};
}

}  // namespace

std::string bone_name(HBone b) { return std::string("mixamorig:") + BONE_NAMES[b]; }
HBone bone_parent(HBone b) { return PARENTS[b]; }

// Gives the pose at phase u from 0 to 1, with angles in radians and hip offsets as fractions of
// the body height. Bones a motion does not touch keep the pose's defaults. Cyclic motions use
// whole multiples of the phase, so that u = 1 matches u = 0.
HumanoidPose humanoid_pose(Motion m, float u) {
  HumanoidPose p;
  float ph = 2.0f * PI_F * u;
  switch (m) {
    case Motion::Idle:
      breathe(p, u, 1.0f);
      arm(p, true, 0.05f, 0.12f + 0.02f * std::sin(ph), 0.2f);
      arm(p, false, 0.05f, 0.12f + 0.02f * std::sin(ph), 0.2f);
      break;
    case Motion::UnarmedIdle:
      breathe(p, u, 1.5f);
      arm(p, true, 0.0f, 0.08f, 0.1f);
      arm(p, false, 0.0f, 0.08f, 0.1f);
      // This has to follow breathe, which overwrites the head's whole rotation.
      p.euler[Head].y = 0.15f * std::sin(ph);
      break;
    case Motion::IdleShield:
      breathe(p, u, 1.0f);
      hold_shield(p);
      arm(p, false, 0.35f + 0.03f * std::sin(ph), 0.15f, 0.7f);
      leg(p, true, 0.15f, 0.15f);
      leg(p, false, -0.1f, 0.1f);
      break;
    case Motion::Idle2H:
    case Motion::Idle2HMelee:
      breathe(p, u, 1.0f);
      hold_2h(p, 0.04f * std::sin(ph));
      // Replaces the spine sway set by breathe; the head and hip movement from that call remain.
      spine(p, 0.05f, 0.25f);
      leg(p, true, 0.2f, 0.2f);
      leg(p, false, -0.15f, 0.1f);
      break;
    case Motion::IdleStaff:
      breathe(p, u, 1.0f);
      hold_staff(p);
      arm(p, true, 0.1f, 0.15f + 0.03f * std::sin(ph), 0.4f);
      break;
    case Motion::Walk:
      walk_legs(p, u, 0.45f, 0.6f, 0.012f);
      swing_arms(p, u, 0.4f, true, true, 0.3f);
      break;
    case Motion::WalkShield:
      walk_legs(p, u, 0.45f, 0.6f, 0.012f);
      hold_shield(p);
      swing_arms(p, u, 0.3f, false, true, 0.6f);
      break;
    case Motion::Walk2H:
      walk_legs(p, u, 0.42f, 0.6f, 0.012f);
      // The weapon sways at twice the stride rate, once for each step.
      hold_2h(p, 0.05f * std::sin(2.0f * ph));
      spine(p, 0.05f, 0.2f);
      break;
    case Motion::WalkStaff:
      walk_legs(p, u, 0.42f, 0.6f, 0.012f);
      hold_staff(p);
      swing_arms(p, u, 0.35f, true, false, 0.3f);
      break;
    case Motion::Run:
      walk_legs(p, u, 0.8f, 1.3f, 0.03f);
      swing_arms(p, u, 0.75f, true, true, 1.4f);
      spine(p, 0.22f, 0.1f * std::sin(ph));
      break;
    case Motion::Chop: {
      // The ramps follow one another: raise until 0.35, strike until 0.55, hold until 0.7, then
      // return.
      float up = ramp(u, 0.0f, 0.35f), down = ramp(u, 0.35f, 0.55f), back = ramp(u, 0.7f, 1.0f);
      // Each mix takes over from the one inside it: the pitch is 0.3 at u = 0, 2.6 at 0.35, 0.4 at
      // 0.55 and 0.3 again at 1.
      float pitch = mix(mix(mix(0.3f, 2.6f, up), 0.4f, down), 0.3f, back);
      arm(p, false, pitch, 0.15f, mix(0.6f, 0.3f, up - back));
      arm(p, true, 0.3f, 0.2f, 0.8f);
      spine(p, mix(-0.1f * up, 0.3f, down) * (1.0f - back), 0.2f * (up - down));
      leg(p, true, 0.25f * (down - back), 0.2f);
      break;
    }
    case Motion::Slice: {
      float wind = ramp(u, 0.0f, 0.35f), cut = ramp(u, 0.35f, 0.6f), back = ramp(u, 0.7f, 1.0f);
      // The chest winds up to 0.9, cuts across to -0.9 by u = 0.6, and the last factor brings it
      // back to 0 at the end.
      float twist = mix(mix(0.0f, 0.9f, wind), -0.9f, cut) * (1.0f - back);
      spine(p, 0.1f, twist);
      arm(p, true, 1.1f, -0.3f, 0.6f);
      arm(p, false, 1.1f, 0.3f + 0.6f * wind * (1.0f - cut), 0.5f);
      leg(p, true, 0.3f * cut * (1.0f - back), 0.25f);
      break;
    }
    case Motion::Sweep: {
      float wind = ramp(u, 0.0f, 0.3f), cut = ramp(u, 0.3f, 0.55f), back = ramp(u, 0.7f, 1.0f);
      float roll = mix(mix(0.15f, 1.2f, wind), -0.4f, cut);
      roll = mix(roll, 0.15f, back);
      // The term wind - back * wind is 1 from the end of the wind-up until the return, so the arm
      // stays raised through the cut and comes down to 0.35.
      arm(p, false, mix(0.35f, 1.4f, wind - back * wind), roll, 0.3f);
      hold_shield(p);
      spine(p, 0.05f, mix(mix(0.0f, -0.5f, wind), 0.6f, cut) * (1.0f - back));
      break;
    }
    case Motion::Cleave: {
      float up = ramp(u, 0.0f, 0.4f), down = ramp(u, 0.4f, 0.6f), back = ramp(u, 0.7f, 1.0f);
      // The pitch starts and ends at 0.55, the same value hold_2h uses without sway, so the strike
      // fits onto the two-handed idle.
      float pitch = mix(mix(mix(0.55f, 2.8f, up), 0.5f, down), 0.55f, back);
      arm(p, true, pitch, -0.25f, 1.0f - 0.6f * up * (1.0f - back));
      arm(p, false, pitch, -0.1f, 0.9f - 0.6f * up * (1.0f - back));
      spine(p, mix(-0.2f * up, 0.45f, down) * (1.0f - back), 0);
      leg(p, true, 0.3f * (down - back), 0.3f);
      break;
    }
    case Motion::SpellShoot: {
      float thrust = ramp(u, 0.25f, 0.45f), back = ramp(u, 0.65f, 1.0f);
      // t is 1 between u = 0.45 and 0.65. There the right arm points almost level, at 1.55 rad,
      // with the elbow nearly straight, and by the end it is back at rest.
      float t = thrust * (1.0f - back);
      arm(p, false, mix(0.3f, 1.55f, t), 0.1f, mix(1.1f, 0.05f, t));
      arm(p, true, 0.2f + 0.3f * t, 0.2f, 0.5f);
      spine(p, 0.15f * t, 0.3f * t);
      break;
    }
    case Motion::Spellcasting:
      breathe(p, u, 1.0f);
      arm(p, true, 1.1f + 0.1f * std::sin(ph), 0.3f + 0.2f * std::sin(ph), 0.6f);
      // The added PI_F puts this arm half a cycle behind the left one, so the hands rise in turn.
      arm(p, false, 1.1f + 0.1f * std::sin(ph + PI_F), 0.3f + 0.2f * std::sin(ph + PI_F), 0.6f);
      break;
    case Motion::SpellLong:
      breathe(p, u, 1.0f);
      arm(p, true, 2.5f, 0.45f + 0.1f * std::sin(ph), 0.2f);
      arm(p, false, 2.5f, 0.45f + 0.1f * std::sin(ph), 0.2f);
      spine(p, -0.15f, 0.05f * std::sin(ph));
      break;
    case Motion::CastWall:
      breathe(p, u, 1.0f);
      arm(p, true, 1.45f, 0.45f + 0.08f * std::sin(ph), 0.15f);
      arm(p, false, 1.45f, 0.45f + 0.08f * std::sin(ph), 0.15f);
      leg(p, true, 0.25f, 0.3f);
      leg(p, false, -0.2f, 0.1f);
      break;
    case Motion::CastCry:
      arm(p, true, 0.3f, 1.25f + 0.15f * std::sin(ph), 0.3f);
      arm(p, false, 0.3f, 1.25f + 0.15f * std::sin(ph), 0.3f);
      spine(p, -0.25f, 0);
      p.euler[Head] = {-0.35f, 0, 0};
      break;
    // The fall is over at u = 0.7, and the rest of the clip holds the body still on the ground.
    case Motion::Death: death_pose(p, ramp(u, 0.0f, 0.7f)); break;
    case Motion::Lie:
      // Uses the finished pose of Death, so a body can pass from one to the other without a jump.
      // The breathing is added to the chest angle that death_pose has set.
      death_pose(p, 1.0f);
      p.euler[Spine1].x += 0.02f * std::sin(ph);
      break;
    case Motion::Hit:
    case Motion::Stunned: {
      // Rises from 0 to 1 at u = 0.5 and falls back to 0, so the recoil ends where it began.
      float k = std::sin(PI_F * ramp(u, 0.0f, 1.0f));
      float wobble = m == Motion::Stunned ? 0.15f * std::sin(3.0f * ph) : 0.0f;
      spine(p, -0.35f * k, 0.2f * k + wobble);
      p.euler[Head] = {-0.3f * k, 0, 0};
      arm(p, true, 0.2f * k, 0.12f + 0.5f * k, 0.4f * k);
      arm(p, false, 0.2f * k, 0.12f + 0.5f * k, 0.4f * k);
      p.hips_offset.z = -0.03f * k;
      break;
    }
    case Motion::SitFloor:
      breathe(p, u, 1.0f);
      // Takes the place of the dip from breathe, so the seat stays at a fixed height.
      p.hips_offset.y = -0.4f;
      leg(p, true, 1.45f, 0.5f);
      leg(p, false, 1.45f, 0.5f);
      // The legs are spread after the leg calls, since those reset z to 0.
      p.euler[LUpLeg].z = 0.35f;
      p.euler[RUpLeg].z = -0.35f;
      arm(p, true, 0.5f, 0.1f, 0.7f);
      arm(p, false, 0.5f, 0.1f, 0.7f);
      spine(p, 0.15f + 0.03f * std::sin(ph), 0);
      break;
    case Motion::Cheer: {
      float k = ramp(u, 0.0f, 0.2f) * (1.0f - ramp(u, 0.85f, 1.0f));
      // One side adds the shake and the other subtracts it. As arm mirrors the roll, both raised
      // arms then sway the same way instead of opening and closing.
      float shake = 0.2f * std::sin(4.0f * ph);
      arm(p, true, 0.3f * k, 2.6f * k + shake * k, 0.3f * k);
      arm(p, false, 0.3f * k, 2.6f * k - shake * k, 0.3f * k);
      // Cutting off the negative half of the sine gives four hops per clip with pauses between
      // them, and the hips never go below their rest height.
      p.hips_offset.y = 0.04f * k * std::max(0.0f, std::sin(4.0f * ph));
      p.euler[Head] = {-0.25f * k, 0, 0};
      break;
    }
    case Motion::Victory: {
      float k = ramp(u, 0.0f, 0.25f) * (1.0f - ramp(u, 0.85f, 1.0f));
      arm(p, false, 2.9f * k, 0.2f * k, 0.2f * k);
      arm(p, true, 0.1f, 0.12f + 0.5f * k, 1.6f * k);
      spine(p, -0.15f * k, 0.2f * k);
      p.hips_offset.y = 0.02f * k;
      break;
    }
  }
  return p;
}

HumanoidRig add_humanoid_skeleton(GltfDoc& doc, const HumanoidBuild& b) {
  HumanoidRig rig;
  rig.build = b;
  float h = b.height, w = b.shoulder, hw = b.hip, lg = b.leg;
  // Leg length moves the hips while the total stays 1: with 0.6 the hips are at 0.3, and the head
  // joint at 0.3 + 0.7 * 0.68 = 0.776 instead of 0.84.
  float hip_y = 0.5f * lg;
  // Heights above the hips scale with the remaining upper body.
  float up = 1.0f - hip_y;
  auto body = [&](float f) { return hip_y + up * f; };
  std::array<Vec3, HBONE_COUNT>& p = rig.head;
  p[Hips] = {0, hip_y, 0};
  p[Spine] = {0, body(0.12f), 0};
  p[Spine1] = {0, body(0.28f), 0};
  p[Spine2] = {0, body(0.44f), 0};
  p[Neck] = {0, body(0.6f), 0};
  p[Head] = {0, body(0.68f), 0};
  for (int side = 0; side < 2; ++side) {
    // The left side is +x. The offsets below rely on left and right bones being listed in the same
    // order.
    float sx = side == 0 ? 1.0f : -1.0f;
    int o = side == 0 ? 0 : RShoulder - LShoulder;
    p[static_cast<std::size_t>(LShoulder + o)] = {sx * 0.05f * w, body(0.55f), 0};
    p[static_cast<std::size_t>(LArm + o)] = {sx * 0.13f * w, body(0.55f), 0};
    p[static_cast<std::size_t>(LForeArm + o)] = {sx * 0.14f * w, body(0.55f) - 0.16f, 0};
    p[static_cast<std::size_t>(LHand + o)] = {sx * 0.145f * w, body(0.55f) - 0.31f, 0};
    p[static_cast<std::size_t>(LIndex + o)] = {sx * 0.145f * w, body(0.55f) - 0.36f, 0.01f};
    int lo = side == 0 ? 0 : RUpLeg - LUpLeg;
    p[static_cast<std::size_t>(LUpLeg + lo)] = {sx * 0.06f * hw, hip_y - 0.02f, 0};
    p[static_cast<std::size_t>(LLeg + lo)] = {sx * 0.06f * hw, hip_y * 0.52f, 0.01f};
    p[static_cast<std::size_t>(LFoot + lo)] = {sx * 0.06f * hw, 0.05f * lg, 0};
    p[static_cast<std::size_t>(LToe + lo)] = {sx * 0.06f * hw, 0.015f, 0.07f};
  }
  // Up to here positions are fractions of the height; from here on they are in model units, as
  // draw_body and the skin expect.
  for (Vec3& v : p) v = v * h;

  for (int i = 0; i < HBONE_COUNT; ++i) {
    HBone bone = static_cast<HBone>(i);
    GltfNode n;
    n.name = bone_name(bone);
    int parent = -1;
    if (bone != Hips) {
      parent = rig.node[static_cast<std::size_t>(PARENTS[i])];
      // A node's translation is relative to its parent. The bones have no rotation at rest, so the
      // difference of the two heads is enough.
      n.translation = p[static_cast<std::size_t>(i)] - p[static_cast<std::size_t>(PARENTS[i])];
    } else {
      n.translation = p[Hips];
    }
    rig.node[static_cast<std::size_t>(i)] = doc.add_node(n, parent);
  }
  return rig;
}

// Returns the index of the new skin. Joints are added in HBone order, so an HBone value can serve
// directly as the joint index of a vertex.
int add_humanoid_skin(GltfDoc& doc, const HumanoidRig& rig, const std::string& name) {
  GltfSkin skin;
  skin.name = name;
  skin.skeleton = rig.node[Hips];
  for (int i = 0; i < HBONE_COUNT; ++i) {
    skin.joints.push_back(rig.node[static_cast<std::size_t>(i)]);
    // The matrix undoes a bone's rest transform. With no rotation at rest that is just the negated
    // head position, stored in elements 12 to 14 because glTF matrices are column-major.
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const Vec3& head = rig.head[static_cast<std::size_t>(i)];
    m[12] = -head.x;
    m[13] = -head.y;
    m[14] = -head.z;
    skin.inverse_bind.push_back(m);
  }
  doc.skins.push_back(std::move(skin));
  return static_cast<int>(doc.skins.size()) - 1;
}

void add_humanoid_clips(GltfDoc& doc, const HumanoidRig& rig, const std::vector<ClipDef>& clips) {
  constexpr int KEYS = 16;
  for (const ClipDef& clip : clips) {
    GltfAnimation anim;
    anim.name = clip.name;
    std::vector<HumanoidPose> poses;
    std::vector<float> times;
    // The end is included, so 16 steps give 17 keys: a 2 s clip has one every 0.125 s, the last at
    // exactly 2 s.
    for (int k = 0; k <= KEYS; ++k) {
      float u = static_cast<float>(k) / static_cast<float>(KEYS);
      poses.push_back(humanoid_pose(clip.motion, u));
      times.push_back(u * clip.seconds);
    }
    if (clip.loop) poses.back() = poses.front();  // exact wrap for loops
    // A channel is written for each bone, even one that stays still, so the clip fixes the
    // complete pose and does not depend on what played before.
    for (int i = 0; i < HBONE_COUNT; ++i) {
      GltfChannel ch;
      ch.node = rig.node[static_cast<std::size_t>(i)];
      ch.path = ChannelPath::Rotation;
      ch.times = times;
      for (const HumanoidPose& p : poses) {
        Vec3 e = p.euler[static_cast<std::size_t>(i)];
        // The root has two sources of rotation, the sway of a walk and the tilt of a fall, and
        // their angles are added.
        if (i == Hips) e = e + p.hips_euler;
        ch.rotations.push_back(normalized(euler_xyz(e.x, e.y, e.z)));
      }
      anim.channels.push_back(std::move(ch));
    }
    GltfChannel tr;
    tr.node = rig.node[Hips];
    tr.path = ChannelPath::Translation;
    tr.times = times;
    // An animated translation replaces the node's own, so the rest position has to be part of it.
    // The offset is scaled by the height: -0.4 on a 3.3 unit model lowers the hips by 1.32.
    for (const HumanoidPose& p : poses) tr.translations.push_back(rig.head[Hips] + p.hips_offset * rig.build.height);
    anim.channels.push_back(std::move(tr));
    doc.animations.push_back(std::move(anim));
  }
}

}  // namespace tw::asset_gen
