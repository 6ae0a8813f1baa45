// Two-legged animated models: the mossbell adventurers and skeletons, the
// fernhold heroes and the humanoid fernhold monsters. Each gets its own
// proportions, colours and headgear so that a screenshot tells them apart.
#include <cmath>

#include "gear_shapes.hpp"
#include "humanoid_rig.hpp"
#include "output.hpp"

namespace tw::asset_gen {
namespace {

// One value per look, turned into shapes by the switch in draw_body. A new value needs a case
// there, or the model is drawn bareheaded.
enum class Headgear { None, WizardHat, Hood, Horns, Crown, Circlet, Bandana, SkullHelm, MushroomCap, Tusks };

// Everything that sets one model apart from another. The build shapes the skeleton itself, while
// the other fields only change what draw_body hangs on it.
struct Look {
  HumanoidBuild build;
  // These have no defaults here; base_look fills them in. Torso also colours the robe, and trim is
  // shared by belt, chest mark, pauldrons, cape and robe hem.
  Rgba skin, torso, trim, sleeves, legs, boots, hair;
  float girth = 1.0f;  // torso depth and width
  float head = 1.0f;   // head size
  float limb = 1.0f;   // limb thickness
  Headgear headgear = Headgear::None;
  Rgba hat = rgb(0.3f, 0.2f, 0.5f);
  bool robe = false;
  bool cape = false;
  bool pauldrons = false;
  // Replaces the torso with a spine and ribs, thins the limbs, and skips hair and beard. Skin then
  // serves as the bone colour.
  bool skeletal = false;
  bool beard = false;
};

Xform at(Vec3 t, Quat r = {}) { return {t, r, {1, 1, 1}}; }

// A limb segment from the head of bone `from` down to the head of bone `to`.
void limb(MeshBuilder& mb, const HumanoidRig& rig, HBone owner, HBone from, HBone to, float r_top, float r_bottom,
          Rgba c) {
  // Heads are in model space and already scaled by the height, so the segment is built where it
  // stands in the bind pose.
  Vec3 a = rig.head[static_cast<std::size_t>(from)], b = rig.head[static_cast<std::size_t>(to)];
  // The direction runs from the lower end to the upper one, because the cylinder is placed at b
  // and has to reach a along its own +y.
  Vec3 d = a - b;
  float len = length(d);
  // Turn the cylinder's +y onto the segment direction.
  Vec3 axis = cross(Vec3{0, 1, 0}, normalize(d));
  // The cross product's length is the sine of the angle. For an upper arm with a = (0.13, y) and b
  // = (0.14, y - 0.16) it is about 0.062, a tilt of 3.6 degrees. Asin cannot tell angles past 90
  // degrees, so a has to lie above b. The fmin keeps rounding just over 1 from giving NaN.
  float angle = std::asin(std::fmin(1.0f, length(axis)));
  // A vertical segment leaves a zero axis with no direction to turn about, so it keeps the
  // identity rotation.
  Quat r = length(axis) > 1e-5f ? axis_angle(axis, angle) : Quat{};
  mb.set_joint(owner);
  mb.cylinder(at(b, r), r_bottom, r_top, len, 8, c);
}

// Builds the body in the bind pose, with sizes as fractions of the height so that one look works
// at any scale. Each set_joint call picks the bone that carries the shapes after it, so moving a
// shape across such a call ties it to another bone. The front of the body is +z.
void draw_body(MeshBuilder& mb, const HumanoidRig& rig, const Look& lk) {
  float h = rig.build.height;
  auto P = [&](HBone b) { return rig.head[static_cast<std::size_t>(b)]; };
  float g = lk.girth, lr = lk.limb;
  float sw = rig.build.shoulder;

  // Pelvis and torso.
  mb.set_joint(Hips);
  mb.box(at(P(Hips) + Vec3{0, -0.01f * h, 0}), Vec3{0.2f * g * rig.build.hip, 0.09f, 0.13f * g} * h,
         lk.skeletal ? lk.skin : lk.legs);
  if (lk.skeletal) {
    mb.set_joint(Spine);
    mb.cylinder(at(P(Spine) + Vec3{0, -0.06f * h, -0.02f * h}), 0.025f * h, 0.025f * h, 0.3f * h, 6, lk.skin);
    mb.set_joint(Spine2);
    // The ribs narrow as they rise: widths are 0.2, 0.18 and 0.16 of the height, in steps of
    // 0.045.
    for (int i = 0; i < 3; ++i)
      mb.box(at(P(Spine1) + Vec3{0, (0.02f + 0.045f * static_cast<float>(i)) * h, 0.01f * h}),
             Vec3{0.2f - 0.02f * static_cast<float>(i), 0.02f, 0.12f} * h, lk.skin);
    mb.set_joint(Spine2);
    mb.box(at(P(Spine2) + Vec3{0, 0.07f * h, -0.01f * h}), Vec3{0.26f * sw, 0.03f, 0.08f} * h, lk.skin);
  } else {
    mb.set_joint(Spine);
    mb.box(at(P(Spine) + Vec3{0, 0.03f * h, 0}), Vec3{0.21f * g, 0.1f, 0.14f * g} * h, lk.torso);
    mb.box(at(P(Spine) + Vec3{0, -0.03f * h, 0}), Vec3{0.225f * g, 0.035f, 0.155f * g} * h, lk.trim);  // belt
    mb.set_joint(Spine2);
    // The chest starts at the head of Spine1 but moves with Spine2, as do the chest mark,
    // pauldrons and cape, so the upper body turns as one piece.
    mb.cylinder(at(P(Spine1) + Vec3{0, -0.02f * h, 0}), 0.12f * g * h, 0.15f * g * sw * h, 0.2f * h, 8, lk.torso);
    mb.box(at(P(Spine2) + Vec3{0, 0.02f * h, 0.075f * g * h}), Vec3{0.08f, 0.1f, 0.02f} * h, lk.trim);  // chest mark
  }
  if (lk.pauldrons) {
    mb.set_joint(Spine2);
    // The right shoulder is mirrored from the left one: an x of 0.13 minus twice 0.13 gives -0.13.
    for (float sx : {1.0f, -1.0f})
      mb.ellipsoid(at(P(LArm) * 1.0f + Vec3{sx > 0 ? 0 : -2.0f * P(LArm).x, 0.015f * h, 0}),
                   Vec3{0.075f, 0.05f, 0.075f} * h, 4, 8, lk.trim);
  }
  if (lk.cape) {
    mb.set_joint(Spine2);
    // The cape's distance behind the spine grows with girth, to keep it clear of a thick torso. It
    // is a stiff panel on the chest bone and does not follow the legs.
    mb.box(at(P(Spine1) + Vec3{0, -0.05f * h, -0.09f * g * h}, axis_angle({1, 0, 0}, -0.12f)),
           Vec3{0.26f * sw, 0.42f, 0.015f} * h, lk.trim);
  }
  if (lk.robe) {
    mb.set_joint(Hips);
    // The skirt begins 0.03 h above the ground and ends 0.02 h above the hip joint, whatever the
    // leg length. All of it rides on Hips, so the legs swing inside it without bending it.
    mb.cylinder(at(Vec3{0, 0.03f * h, 0}), 0.2f * g * h, 0.11f * g * h, P(Hips).y - 0.01f * h, 10, lk.torso);
    mb.cylinder(at(Vec3{0, 0.02f * h, 0}), 0.205f * g * h, 0.2f * g * h, 0.04f * h, 10, lk.trim);
  }

  // Neck and head.
  mb.set_joint(Neck);
  mb.cylinder(at(P(Neck) - Vec3{0, 0.01f * h, 0}), 0.035f * h * lr, 0.035f * h * lr, 0.08f * h, 6, lk.skin);
  mb.set_joint(Head);
  float hs = lk.head;
  // The centre rises with the head size, so a larger head grows up from the neck instead of
  // sinking into it: size 1.25 lifts it by 0.1 h instead of 0.08 h. Face and headgear are placed
  // from this point and scaled by h * hs, which makes them fit any head size.
  Vec3 hc = P(Head) + Vec3{0, 0.08f * h * hs, 0};
  if (lk.skeletal) {
    mb.ellipsoid(at(hc), Vec3{0.075f, 0.08f, 0.085f} * h * hs, 6, 10, lk.skin);
    mb.box(at(hc + Vec3{0, -0.06f, 0.03f} * h * hs), Vec3{0.09f, 0.04f, 0.07f} * h * hs, lk.skin);  // jaw
    for (float sx : {1.0f, -1.0f})
      mb.box(at(hc + Vec3{sx * 0.03f, 0.0f, 0.075f} * h * hs), Vec3{0.035f, 0.03f, 0.02f} * h * hs,
             rgb(0.05f, 0.05f, 0.06f));
  } else {
    mb.ellipsoid(at(hc), Vec3{0.08f, 0.09f, 0.085f} * h * hs, 6, 10, lk.skin);
    for (float sx : {1.0f, -1.0f})
      mb.box(at(hc + Vec3{sx * 0.03f, 0.01f, 0.08f} * h * hs), Vec3{0.02f, 0.025f, 0.012f} * h * hs,
             rgb(0.08f, 0.07f, 0.07f));
    // The hair is a slightly wider ellipsoid moved up and back. Its front reaches 0.068 against
    // the head's 0.085, so the face stays uncovered.
    mb.ellipsoid(at(hc + Vec3{0, 0.035f, -0.012f} * h * hs), Vec3{0.084f, 0.065f, 0.08f} * h * hs, 5, 10, lk.hair);
    if (lk.beard)
      mb.prism(at(hc + Vec3{0, -0.05f, 0.06f} * h * hs),
               {{-0.06f * h * hs, 0.03f * h * hs}, {0, -0.1f * h * hs}, {0.06f * h * hs, 0.03f * h * hs}},
               0.05f * h * hs, lk.hair);
  }
  // The Head joint is still selected here, so all headgear follows the head.
  switch (lk.headgear) {
    case Headgear::None: break;
    case Headgear::WizardHat:
      mb.cylinder(at(hc + Vec3{0, 0.05f, 0} * h * hs), 0.15f * h * hs, 0.15f * h * hs, 0.015f * h * hs, 12, lk.hat);
      mb.cylinder(at(hc + Vec3{0, 0.06f, 0} * h * hs, axis_angle({1, 0, 0}, -0.2f)), 0.085f * h * hs, 0, 0.26f * h * hs,
                  10, lk.hat);
      break;
    case Headgear::Hood:
      // Moved back by 0.02, the hood's front ends at 0.08 while the head reaches 0.085, which
      // leaves the face showing.
      mb.ellipsoid(at(hc + Vec3{0, 0.015f, -0.02f} * h * hs), Vec3{0.1f, 0.11f, 0.1f} * h * hs, 6, 10, lk.hat);
      mb.cylinder(at(hc + Vec3{0, 0.06f, -0.05f} * h * hs, axis_angle({1, 0, 0}, -0.9f)), 0.06f * h * hs, 0,
                  0.12f * h * hs, 8, lk.hat);
      break;
    case Headgear::Horns:
      mb.ellipsoid(at(hc + Vec3{0, 0.02f, 0} * h * hs), Vec3{0.088f, 0.08f, 0.09f} * h * hs, 6, 10, lk.hat);
      // The sign of sx mirrors both position and lean. A turn of -0.9 about z tips +y towards +x,
      // so each horn points outwards.
      for (float sx : {1.0f, -1.0f})
        mb.cylinder(at(hc + Vec3{sx * 0.08f, 0.05f, 0} * h * hs, axis_angle({0, 0, 1}, -sx * 0.9f)), 0.025f * h * hs, 0,
                    0.12f * h * hs, 6, rgb(0.92f, 0.88f, 0.75f));
      break;
    case Headgear::Crown:
      mb.cylinder(at(hc + Vec3{0, 0.06f, 0} * h * hs), 0.07f * h * hs, 0.075f * h * hs, 0.04f * h * hs, 8,
                  rgb(0.95f, 0.78f, 0.2f));
      break;
    case Headgear::Circlet:
      mb.cylinder(at(hc + Vec3{0, 0.03f, 0} * h * hs), 0.086f * h * hs, 0.086f * h * hs, 0.015f * h * hs, 10,
                  rgb(0.95f, 0.85f, 0.45f));
      mb.ellipsoid(at(hc + Vec3{0, 0.04f, 0.085f} * h * hs), Vec3{0.015f, 0.015f, 0.01f} * h * hs, 3, 6,
                   rgb(0.3f, 0.9f, 0.5f));
      break;
    case Headgear::Bandana:
      mb.cylinder(at(hc + Vec3{0, 0.02f, 0} * h * hs), 0.088f * h * hs, 0.086f * h * hs, 0.03f * h * hs, 10, lk.hat);
      break;
    case Headgear::SkullHelm:
      mb.ellipsoid(at(hc + Vec3{0, 0.03f, -0.005f} * h * hs), Vec3{0.088f, 0.075f, 0.092f} * h * hs, 5, 10, lk.hat);
      mb.box(at(hc + Vec3{0, 0.1f, 0} * h * hs), Vec3{0.02f, 0.06f, 0.15f} * h * hs, rgb(0.5f, 0.1f, 0.1f));
      break;
    case Headgear::MushroomCap:
      mb.ellipsoid(at(hc + Vec3{0, 0.09f, 0} * h * hs), Vec3{0.26f, 0.13f, 0.26f} * h * hs, 6, 14, lk.hat);
      for (int i = 0; i < 6; ++i) {
        // Spots sit 60 degrees apart on a ring of radius 0.17: i = 1 lands at x = 0.147, z =
        // 0.085.
        float a = 2.0f * PI_F * static_cast<float>(i) / 6.0f;
        mb.ellipsoid(at(hc + Vec3{0.17f * std::sin(a), 0.17f, 0.17f * std::cos(a)} * h * hs),
                     Vec3{0.035f, 0.02f, 0.035f} * h * hs, 3, 6, rgb(0.97f, 0.95f, 0.88f));
      }
      // The cap's top is at 0.09 + 0.13 = 0.22, so a ring starting at 0.2 is sunk into it and
      // shows no gap.
      mb.cylinder(at(hc + Vec3{0, 0.2f, 0} * h * hs), 0.06f * h * hs, 0.07f * h * hs, 0.05f * h * hs, 8,
                  rgb(0.95f, 0.78f, 0.2f));
      break;
    case Headgear::Tusks:
      for (float sx : {1.0f, -1.0f})
        mb.cylinder(at(hc + Vec3{sx * 0.035f, -0.05f, 0.07f} * h * hs, axis_angle({0, 0, 1}, sx * 0.2f)),
                    0.012f * h * hs, 0, 0.06f * h * hs, 5, rgb(0.95f, 0.92f, 0.8f));
      break;
  }

  // Arms.
  float arm_r = (lk.skeletal ? 0.018f : 0.035f) * h * lr;
  for (int side = 0; side < 2; ++side) {
    // Adding this offset turns a left bone into its right counterpart. It relies on HBone listing
    // both arms in the same order.
    int o = side == 0 ? 0 : RShoulder - LShoulder;
    auto B = [&](HBone b) { return static_cast<HBone>(b + o); };
    // The upper arm ends with the radius the forearm starts with, so the two meet at the elbow
    // without a step. The legs do the same at the knee.
    limb(mb, rig, B(LArm), B(LArm), B(LForeArm), arm_r * 1.15f, arm_r, lk.sleeves);
    limb(mb, rig, B(LForeArm), B(LForeArm), B(LHand), arm_r, arm_r * 0.85f, lk.skeletal ? lk.skin : lk.sleeves);
    mb.set_joint(B(LHand));
    mb.ellipsoid(at(P(B(LHand)) + Vec3{0, -0.03f * h, 0}), Vec3{0.03f, 0.04f, 0.035f} * h * lr, 4, 6,
                 lk.skeletal ? lk.skin : lk.skin);
  }
  // Legs.
  float leg_r = (lk.skeletal ? 0.022f : 0.045f) * h * lr;
  for (int side = 0; side < 2; ++side) {
    int o = side == 0 ? 0 : RUpLeg - LUpLeg;
    auto B = [&](HBone b) { return static_cast<HBone>(b + o); };
    limb(mb, rig, B(LUpLeg), B(LUpLeg), B(LLeg), leg_r * 1.15f, leg_r, lk.legs);
    limb(mb, rig, B(LLeg), B(LLeg), B(LFoot), leg_r, leg_r * 0.85f, lk.skeletal ? lk.skin : lk.boots);
    mb.set_joint(B(LFoot));
    // Only x comes from the foot bone. The height is half the box's thickness of 0.05 h, so a box
    // centred there rests on y = 0, and the shift in z puts more of it in front of the ankle.
    mb.box(at(Vec3{P(B(LFoot)).x, 0.025f * h, 0.03f * h}), Vec3{0.075f * lr, 0.05f, 0.15f} * h, lk.boots);
  }
  // Deselects the last bone, so that shapes added later are not tied to the right foot.
  mb.set_joint(-1);
}

// The name does double duty: draw_gear looks the shape up by it, and build_model also gives it to
// the node.
struct GearSlot {
  const char* name;
  HBone bone;
};

// Every mossbell adventurer carries the whole pack of gear; the actor's model
// choice decides which pieces stay visible.
const GearSlot ADVENTURER_GEAR[] = {
    {"1H_Sword_Offhand", LHand}, {"Badge_Shield", LForeArm}, {"Rectangle_Shield", LForeArm},
    {"Round_Shield", LForeArm},  {"Spike_Shield", LForeArm}, {"1H_Sword", RHand},
    {"2H_Sword", RHand},         {"1H_Axe_Offhand", LHand},  {"Barbarian_Round_Shield", LForeArm},
    {"1H_Axe", RHand},           {"2H_Axe", RHand},          {"Mug", RHand},
    {"Spellbook", LHand},        {"Spellbook_open", LHand},  {"1H_Wand", RHand},
    {"2H_Staff", RHand},         {"Knife_Offhand", LHand},   {"1H_Crossbow", RHand},
    {"2H_Crossbow", RHand},      {"Knife", RHand},           {"Throwable", RHand},
    {"Knight_Helmet", Head},
};

// Adds one piece as a separate mesh under the bone's node. It has no skin and follows the
// animation through its parent, so each piece can be shown or hidden by itself. The rig's nodes
// must already be in doc.
void add_gear_node(GltfDoc& doc, const HumanoidRig& rig, const std::string& gear, HBone bone, const std::string& name) {
  MeshBuilder mb(doc, Colouring::Materials, name);
  float u = rig.build.height;
  // Gear is drawn in units of the model's height, which keeps it in proportion to the body: a
  // weapon for a 3.3 unit model is 3.3 times the one drawn with scale 1.
  draw_gear(mb, gear, u);
  int mesh = mb.finish(name);
  GltfNode n;
  n.name = name;
  n.mesh = mesh;
  // The Head bone sits at the base of the head. This lift matches the head centre in draw_body for
  // a head size of 1, the size the models with the gear pack have.
  if (bone == Head) n.translation = Vec3{0, 0.08f * u, 0};
  doc.add_node(n, rig.node[static_cast<std::size_t>(bone)]);
}

// Each entry gives the clip name, the motion, its length in seconds and whether it loops. A
// looping clip has its last key replaced by its first, so a motion that ends in another pose, such
// as Death, must not be marked as looping.
std::vector<ClipDef> mossbell_clips() {
  return {
      {"Idle", Motion::Idle, 2.0f, true},
      {"Running_A", Motion::Run, 0.7f, true},
      {"Walking_A", Motion::Walk, 1.1f, true},
      {"1H_Melee_Attack_Chop", Motion::Chop, 0.95f, false},
      {"2H_Melee_Attack_Slice", Motion::Slice, 1.1f, false},
      {"Spellcast_Shoot", Motion::SpellShoot, 0.9f, false},
      {"Spellcasting", Motion::Spellcasting, 1.2f, true},
      {"Spellcast_Long", Motion::SpellLong, 1.6f, true},
      {"Death_A", Motion::Death, 1.3f, false},
      {"Hit_A", Motion::Hit, 0.5f, false},
      {"Sit_Floor_Idle", Motion::SitFloor, 2.4f, true},
      {"Lie_Idle", Motion::Lie, 2.4f, true},
      {"Cheer", Motion::Cheer, 1.8f, false},
      {"Unarmed_Idle", Motion::UnarmedIdle, 2.2f, true},
      {"2H_Melee_Idle", Motion::Idle2HMelee, 2.0f, true},
  };
}

// Motions run over a phase from 0 to 1, so one can serve under several names and lengths: Chop
// takes 0.95 s in mossbell_clips and 0.9 s here.
std::vector<ClipDef> hero_clips() {
  return {
      {"Idle_Shield", Motion::IdleShield, 2.0f, true},
      {"Idle_2H", Motion::Idle2H, 2.0f, true},
      {"Idle_Staff", Motion::IdleStaff, 2.0f, true},
      {"Idle", Motion::Idle, 2.0f, true},
      {"Run", Motion::Run, 0.7f, true},
      {"Walk_Shield", Motion::WalkShield, 1.1f, true},
      {"Walk_2H", Motion::Walk2H, 1.1f, true},
      {"Walk_Staff", Motion::WalkStaff, 1.1f, true},
      {"Attack_Sweep", Motion::Sweep, 0.9f, false},
      {"Attack_Cleave", Motion::Cleave, 1.2f, false},
      {"Attack_Spell", Motion::SpellShoot, 0.9f, false},
      {"Attack", Motion::Chop, 0.9f, false},
      {"Cast_Wall", Motion::CastWall, 1.4f, true},
      {"Cast_Cry", Motion::CastCry, 1.2f, true},
      {"Cast", Motion::Spellcasting, 1.2f, true},
      {"Death", Motion::Death, 1.3f, false},
      {"Stunned", Motion::Stunned, 0.6f, false},
      {"Victory", Motion::Victory, 1.8f, false},
  };
}

// The one attack is Cleave, which swings both arms together and so suits the two-handed weapons
// these models are built with.
std::vector<ClipDef> monster_clips() {
  return {
      {"Idle", Motion::Idle, 2.2f, true},    {"Walk", Motion::Walk, 1.2f, true},
      {"Run", Motion::Run, 0.75f, true},     {"Weapon", Motion::Cleave, 1.2f, false},
      {"Death", Motion::Death, 1.4f, false}, {"HitReact", Motion::Hit, 0.5f, false},
  };
}

// Recipe for one output file. The gear pack and the built-in weapon are independent of each other,
// and both are optional.
struct ModelDef {
  const char* path;
  const char* name;
  Look look;
  std::vector<ClipDef> clips;
  bool gear;             // carries the adventurer gear pack
  const char* built_in;  // a weapon that is part of the model itself, or nullptr
};

// The order matters: the skeleton comes first because skin, gear and clips refer to its node
// indices, and the body mesh must be finished before its node can point to it. The name is used as
// a prefix, so "Orc" yields Orc_Skin, Orc_Body and Orc_Weapon.
std::vector<std::uint8_t> build_model(const ModelDef& def) {
  GltfDoc doc;
  HumanoidRig rig = add_humanoid_skeleton(doc, def.look.build);
  int skin = add_humanoid_skin(doc, rig, std::string(def.name) + "_Skin");
  MeshBuilder mb(doc, Colouring::Materials, def.name);
  draw_body(mb, rig, def.look);
  GltfNode body;
  body.name = std::string(def.name) + "_Body";
  body.mesh = mb.finish(body.name);
  body.skin = skin;
  // The body gets no parent bone. In glTF the joints alone place a skinned mesh, so its own node's
  // transform does not count.
  doc.add_node(body);
  if (def.gear)
    for (const GearSlot& g : ADVENTURER_GEAR) add_gear_node(doc, rig, g.name, g.bone, g.name);
  if (def.built_in != nullptr) add_gear_node(doc, rig, def.built_in, RHand, std::string(def.name) + "_Weapon");
  add_humanoid_clips(doc, rig, def.clips);
  return write_glb(doc);
}

Look base_look(float height) {
  Look lk;
  lk.build.height = height;
  lk.skin = rgb(0.93f, 0.74f, 0.6f);
  lk.torso = rgb(0.5f, 0.5f, 0.5f);
  lk.trim = rgb(0.3f, 0.25f, 0.2f);
  // This copies the present grey. A caller that changes the torso later has to set the sleeves
  // again, or they stay grey.
  lk.sleeves = lk.torso;
  lk.legs = rgb(0.3f, 0.28f, 0.3f);
  lk.boots = rgb(0.25f, 0.17f, 0.1f);
  lk.hair = rgb(0.35f, 0.22f, 0.12f);
  return lk;
}

}  // namespace

// Gathers the recipes first and builds them in the loop at the end. Each push_back copies the
// look, so a look must be complete before it is pushed; later edits do not reach the stored copy.
void generate_humanoids(Output& out) {
  // Mossbell models stand about 3.3 units tall (they are scaled down by the
  // model choice); fernhold heroes are one unit tall and scaled to metres.
  const float MOSS = 3.3f;
  std::vector<ModelDef> defs;

  Look knight = base_look(MOSS);
  knight.torso = rgb(0.62f, 0.66f, 0.72f);
  knight.sleeves = rgb(0.55f, 0.58f, 0.64f);
  knight.trim = rgb(0.2f, 0.32f, 0.68f);
  knight.legs = rgb(0.45f, 0.47f, 0.52f);
  knight.boots = rgb(0.35f, 0.36f, 0.4f);
  knight.hair = rgb(0.85f, 0.7f, 0.35f);
  knight.pauldrons = true;
  knight.cape = true;
  defs.push_back({"mossbell/adventurers/Knight.glb", "Knight", knight, mossbell_clips(), true, nullptr});

  Look barb = base_look(MOSS);
  barb.build.shoulder = 1.35f;
  barb.build.hip = 1.2f;
  barb.girth = 1.35f;
  barb.limb = 1.35f;
  barb.skin = rgb(0.85f, 0.6f, 0.45f);
  barb.torso = rgb(0.55f, 0.36f, 0.2f);
  // Sleeves in the skin colour give bare arms. The skin has to be set before this line.
  barb.sleeves = barb.skin;
  barb.trim = rgb(0.75f, 0.7f, 0.62f);
  barb.legs = rgb(0.4f, 0.28f, 0.18f);
  barb.hair = rgb(0.65f, 0.25f, 0.08f);
  barb.beard = true;
  barb.headgear = Headgear::Horns;
  barb.hat = rgb(0.5f, 0.5f, 0.52f);
  defs.push_back({"mossbell/adventurers/Barbarian.glb", "Barbarian", barb, mossbell_clips(), true, nullptr});

  Look mage = base_look(MOSS);
  mage.torso = rgb(0.38f, 0.22f, 0.62f);
  mage.sleeves = mage.torso;
  mage.trim = rgb(0.9f, 0.75f, 0.3f);
  mage.hat = rgb(0.3f, 0.16f, 0.5f);
  mage.hair = rgb(0.85f, 0.85f, 0.88f);
  mage.beard = true;
  mage.robe = true;
  mage.headgear = Headgear::WizardHat;
  mage.girth = 0.9f;
  defs.push_back({"mossbell/adventurers/Mage.glb", "Mage", mage, mossbell_clips(), true, nullptr});

  Look rogue = base_look(MOSS);
  rogue.torso = rgb(0.2f, 0.38f, 0.22f);
  rogue.sleeves = rgb(0.25f, 0.2f, 0.15f);
  rogue.trim = rgb(0.15f, 0.12f, 0.1f);
  rogue.legs = rgb(0.22f, 0.2f, 0.18f);
  rogue.hat = rgb(0.16f, 0.3f, 0.18f);
  rogue.headgear = Headgear::Hood;
  rogue.cape = true;
  rogue.girth = 0.85f;
  rogue.limb = 0.85f;
  defs.push_back({"mossbell/adventurers/Rogue_Hooded.glb", "Rogue_Hooded", rogue, mossbell_clips(), true, nullptr});

  // Template for the skeletons; it is not pushed itself. Boots and sleeves take the bone colour,
  // so feet and upper arms match the rest.
  Look bone = base_look(MOSS);
  bone.skeletal = true;
  bone.skin = rgb(0.9f, 0.88f, 0.8f);
  bone.legs = rgb(0.3f, 0.25f, 0.22f);
  bone.boots = bone.skin;
  bone.sleeves = bone.skin;
  Look minion = bone;
  // 3.3 * 0.85 = 2.805 units, with an enlarged head on the smaller body.
  minion.build.height = MOSS * 0.85f;
  minion.head = 1.25f;
  defs.push_back(
      {"mossbell/skeletons/Skeleton_Minion.glb", "Skeleton_Minion", minion, mossbell_clips(), false, "Knife"});
  Look warrior = bone;
  warrior.headgear = Headgear::SkullHelm;
  warrior.hat = rgb(0.45f, 0.42f, 0.4f);
  warrior.pauldrons = true;
  warrior.trim = rgb(0.4f, 0.38f, 0.36f);
  warrior.build.shoulder = 1.15f;
  defs.push_back(
      {"mossbell/skeletons/Skeleton_Warrior.glb", "Skeleton_Warrior", warrior, mossbell_clips(), false, "1H_Axe"});
  Look smage = bone;
  smage.headgear = Headgear::Hood;
  smage.hat = rgb(0.25f, 0.1f, 0.3f);
  smage.robe = true;
  // The ribcage does not use the torso colour, but the robe does, so it has to be set even for a
  // skeletal look.
  smage.torso = rgb(0.25f, 0.1f, 0.3f);
  smage.trim = rgb(0.55f, 0.8f, 0.3f);
  defs.push_back({"mossbell/skeletons/Skeleton_Mage.glb", "Skeleton_Mage", smage, mossbell_clips(), false, "1H_Wand"});

  // Fernhold heroes: one unit tall.
  Look plate = base_look(1.0f);
  plate.torso = rgb(0.7f, 0.72f, 0.76f);
  plate.sleeves = rgb(0.6f, 0.62f, 0.66f);
  plate.trim = rgb(0.72f, 0.16f, 0.14f);
  plate.legs = rgb(0.5f, 0.52f, 0.56f);
  plate.boots = rgb(0.3f, 0.3f, 0.33f);
  plate.hair = rgb(0.3f, 0.2f, 0.1f);
  plate.pauldrons = true;
  plate.cape = true;
  plate.girth = 1.15f;
  plate.build.shoulder = 1.15f;
  defs.push_back({"fernhold/heroes/vanguard_plate.glb", "vanguard_plate", plate, hero_clips(), false, nullptr});

  Look robes = base_look(1.0f);
  robes.torso = rgb(0.14f, 0.2f, 0.5f);
  robes.sleeves = robes.torso;
  robes.trim = rgb(0.85f, 0.65f, 0.2f);
  robes.hat = rgb(0.1f, 0.14f, 0.38f);
  robes.hair = rgb(0.15f, 0.12f, 0.1f);
  robes.robe = true;
  robes.headgear = Headgear::WizardHat;
  defs.push_back({"fernhold/heroes/vanguard_robes.glb", "vanguard_robes", robes, hero_clips(), false, nullptr});

  Look grove = base_look(1.0f);
  grove.torso = rgb(0.92f, 0.9f, 0.82f);
  grove.sleeves = grove.torso;
  grove.trim = rgb(0.28f, 0.6f, 0.3f);
  grove.hair = rgb(0.75f, 0.55f, 0.25f);
  grove.robe = true;
  grove.cape = true;
  grove.headgear = Headgear::Circlet;
  defs.push_back({"fernhold/heroes/grove_robes.glb", "grove_robes", grove, hero_clips(), false, nullptr});

  // Fernhold monsters on the humanoid rig.
  Look fh_skel = bone;
  fh_skel.build.height = 1.8f;
  fh_skel.headgear = Headgear::SkullHelm;
  fh_skel.hat = rgb(0.35f, 0.3f, 0.28f);
  fh_skel.skin = rgb(0.82f, 0.8f, 0.7f);
  // Boots and sleeves were copied from the template's old skin, so they must be assigned again
  // once the skin changes.
  fh_skel.boots = fh_skel.skin;
  fh_skel.sleeves = fh_skel.skin;
  fh_skel.cape = true;
  fh_skel.trim = rgb(0.35f, 0.1f, 0.1f);
  defs.push_back({"fernhold/monsters/skeleton__Skeleton_Warrior.glb", "Skeleton_Warrior", fh_skel, mossbell_clips(),
                  false, "1H_Sword"});

  Look orc = base_look(3.8f);
  orc.build.shoulder = 1.45f;
  orc.build.hip = 1.25f;
  // Leg length sets the hip height: 0.5 * 0.9 puts the hips at 0.45 of the total height, or 1.71
  // of 3.8 units.
  orc.build.leg = 0.9f;
  orc.girth = 1.5f;
  orc.limb = 1.45f;
  orc.head = 1.1f;
  orc.skin = rgb(0.42f, 0.6f, 0.3f);
  orc.torso = rgb(0.4f, 0.3f, 0.22f);
  orc.sleeves = orc.skin;
  orc.trim = rgb(0.55f, 0.15f, 0.1f);
  orc.legs = rgb(0.3f, 0.24f, 0.18f);
  orc.hair = rgb(0.1f, 0.1f, 0.1f);
  orc.headgear = Headgear::Tusks;
  orc.pauldrons = true;
  defs.push_back({"fernhold/monsters/orc_raider__Orc.glb", "Orc", orc, monster_clips(), false, "2H_Axe"});

  Look king = base_look(4.5f);
  // Short legs put the hips at 0.3 of the height, 1.35 of 4.5 units. The upper body takes up the
  // rest, so the total height does not change.
  king.build.leg = 0.6f;
  king.build.shoulder = 1.2f;
  king.girth = 1.6f;
  king.limb = 1.3f;
  king.head = 1.3f;
  king.skin = rgb(0.92f, 0.88f, 0.76f);
  king.torso = rgb(0.88f, 0.84f, 0.72f);
  king.sleeves = king.torso;
  king.trim = rgb(0.55f, 0.4f, 0.7f);
  king.legs = king.torso;
  king.boots = rgb(0.6f, 0.55f, 0.45f);
  // Hair in the skin colour blends into the head, so it does not stand out as hair below the
  // mushroom cap.
  king.hair = king.skin;
  king.hat = rgb(0.75f, 0.18f, 0.15f);
  king.headgear = Headgear::MushroomCap;
  king.robe = true;
  defs.push_back(
      {"fernhold/monsters/fen_matron__MushroomKing.glb", "MushroomKing", king, monster_clips(), false, "2H_Staff"});

  for (const ModelDef& d : defs) out.write(d.path, build_model(d));
}

}  // namespace tw::asset_gen
