// Four-legged models: the mossbell-style wolf (a .gltf) and the fernhold wolf.
// Their rig is simple (body, neck, head, jaw, tail, two bones per leg) and
// their clips are the wolf family's: Idle, Gallop, Attack, Death.
#include <cmath>
#include <functional>

#include "mesh_builder.hpp"
#include "output.hpp"

namespace tw::asset_gen {
namespace {

// The values index QNAMES, QPARENT, the pose arrays and the skin's joint list, so these change
// together. Parents come before their children, because build_wolf needs a parent's node index
// when it adds the child. A Low bone directly follows its upper bone, because the leg code reaches
// it as index + 1.
enum QBone : int { Body, Chest, Neck, QHead, Jaw, Tail1, Tail2, FL, FLLow, FR, FRLow, BL, BLLow, BR, BRLow, QCOUNT };

const char* const QNAMES[QCOUNT] = {"Body",       "Chest",  "Neck",       "Head",       "Jaw",
                                    "Tail1",      "Tail2",  "Leg_FL",     "Leg_FL_Low", "Leg_FR",
                                    "Leg_FR_Low", "Leg_BL", "Leg_BL_Low", "Leg_BR",     "Leg_BR_Low"};
// Body's own entry is a filler: build_wolf tests for Body first and makes it a root.
const QBone QPARENT[QCOUNT] = {Body, Body, Chest, Neck, QHead, Body, Tail1, Chest, FL, Chest, FR, Body, BL, Body, BR};

// Angles are radians on top of an unrotated bind pose; body_offset is a fraction of
// WolfLook::size.
struct QPose {
  std::array<Vec3, QCOUNT> euler{};
  Vec3 body_offset{};
};

struct WolfLook {
  float size;  // body length in model units
  Rgba fur, belly, dark, eyes;
  // Scales the torso's width and height but not its length, and also the spacing and thickness of
  // the legs.
  float bulk;
  bool mane;
};

// Smoothstep from 0 at a to 1 at b, flat at both ends so that motion starts and stops softly.
// ramp(0.25, 0.1, 0.4) has t = 0.5 and gives 0.5. With a equal to b the early returns catch u
// before the division.
float ramp(float u, float a, float b) {
  if (u <= a) return 0.0f;
  if (u >= b) return 1.0f;
  float t = (u - a) / (b - a);
  return t * t * (3.0f - 2.0f * t);
}

// Gives the pose at u, the fraction of the clip from 0 to 1. Bones that a branch does not set stay
// at zero, and an unknown clip name gives the rest pose. Idle and Gallop use whole sine cycles, so
// both ends meet; Attack returns to rest, while Death stays down.
QPose wolf_pose(const std::string& clip, float u) {
  QPose p;
  float ph = 2.0f * PI_F * u;
  if (clip == "Idle") {
    p.euler[Chest] = {0.02f * std::sin(ph), 0, 0};
    p.euler[QHead] = {0.05f * std::sin(ph), 0.15f * std::sin(ph), 0};
    p.euler[Tail1] = {0.3f, 0.35f * std::sin(2.0f * ph), 0};
    p.euler[Tail2] = {0, 0.25f * std::sin(2.0f * ph), 0};
    p.body_offset.y = -0.01f * (1.0f - std::cos(ph));
  } else if (clip == "Gallop") {
    // The legs share one sine and differ in phase. Against the front left leg, the front right is
    // 0.35 rad ahead, the back left 0.9 and the back right 1.25.
    float front = 0.75f * std::sin(ph), back = 0.75f * std::sin(ph + 0.9f);
    p.euler[FL] = {-front, 0, 0};
    p.euler[FR] = {-0.8f * std::sin(ph + 0.35f), 0, 0};
    // The cosine is positive while the matching sine rises, so the lower leg bends for half the
    // cycle. The clamp keeps it straight for the other half instead of bending it the other way.
    p.euler[FLLow] = {-0.6f * std::max(0.0f, std::cos(ph)), 0, 0};
    p.euler[FRLow] = {-0.6f * std::max(0.0f, std::cos(ph + 0.35f)), 0, 0};
    p.euler[BL] = {back, 0, 0};
    p.euler[BR] = {0.8f * std::sin(ph + 1.25f), 0, 0};
    p.euler[BLLow] = {0.7f * std::max(0.0f, std::cos(ph + 0.9f)), 0, 0};
    p.euler[BRLow] = {0.7f * std::max(0.0f, std::cos(ph + 1.25f)), 0, 0};
    p.euler[Body] = {0.12f * std::sin(ph), 0, 0};
    // Cancels the pitch of Body, as Chest and Neck do not turn in this clip, and so keeps the head
    // level.
    p.euler[QHead] = {-0.12f * std::sin(ph), 0, 0};
    p.euler[Tail1] = {0.1f + 0.2f * std::sin(ph), 0, 0};
    p.body_offset.y = 0.06f * std::sin(ph + 0.5f);
  } else if (clip == "Attack") {
    float lunge = ramp(u, 0.1f, 0.4f) * (1.0f - ramp(u, 0.6f, 1.0f));
    float bite = ramp(u, 0.3f, 0.4f) * (1.0f - ramp(u, 0.45f, 0.6f));
    p.body_offset = {0, 0.05f * lunge, 0.25f * lunge};
    p.euler[Body] = {-0.15f * lunge, 0, 0};
    p.euler[FL] = {-0.7f * lunge, 0, 0};
    p.euler[FR] = {-0.6f * lunge, 0, 0};
    p.euler[BL] = {-0.3f * lunge, 0, 0};
    p.euler[BR] = {-0.3f * lunge, 0, 0};
    p.euler[QHead] = {0.25f * lunge, 0, 0};
    // The jaw opens with the lunge and shuts when bite catches up. At u = 0.4375 both are 1 and
    // the jaw is closed; at 0.6 bite is back to 0 while lunge is still 1, so it is open by 0.6
    // rad.
    p.euler[Jaw] = {0.6f * (lunge - bite), 0, 0};
    p.euler[Tail1] = {0.5f * lunge, 0, 0};
  } else if (clip == "Death") {
    float t = ramp(u, 0.0f, 0.7f);
    p.euler[Body] = {0, 0, 1.5f * t};
    // Lowers the body as it rolls on its side: its origin goes from 0.48 to 0.18 of the length
    // above the ground.
    p.body_offset = {0.0f, -0.3f * t, 0};
    p.euler[FL] = {-0.4f * t, 0, 0};
    p.euler[BL] = {0.4f * t, 0, 0};
    p.euler[QHead] = {0.3f * t, 0, 0};
    p.euler[Jaw] = {0.25f * t, 0, 0};
  }
  return p;
}

std::vector<std::uint8_t> build_wolf(const WolfLook& lk, const std::string& name, bool text_gltf) {
  GltfDoc doc;
  float s = lk.size;
  // Bind positions; the wolf faces +z, its shoulder at about 0.55 of its length.
  std::array<Vec3, QCOUNT> head{};
  float leg_top = 0.48f * s;
  head[Body] = {0, leg_top, -0.12f * s};
  head[Chest] = {0, leg_top + 0.02f * s, 0.2f * s};
  head[Neck] = {0, leg_top + 0.1f * s, 0.33f * s};
  head[QHead] = {0, leg_top + 0.2f * s, 0.42f * s};
  head[Jaw] = {0, leg_top + 0.15f * s, 0.45f * s};
  head[Tail1] = {0, leg_top + 0.05f * s, -0.4f * s};
  head[Tail2] = {0, leg_top - 0.05f * s, -0.55f * s};
  for (int side = 0; side < 2; ++side) {
    float x = (side == 0 ? 1.0f : -1.0f) * 0.1f * s * lk.bulk;
    std::size_t f = side == 0 ? FL : FR, b = side == 0 ? BL : BR;
    head[f] = {x, leg_top - 0.02f * s, 0.24f * s};
    head[f + 1] = {x, 0.22f * s, 0.25f * s};
    head[b] = {x, leg_top - 0.02f * s, -0.3f * s};
    head[b + 1] = {x, 0.22f * s, -0.33f * s};
  }
  std::array<int, QCOUNT> node{};
  // Bones have no bind rotation, so a local translation is just the difference of two model-space
  // positions. For the jaw that is (0, -0.05, 0.03) times the size.
  for (int i = 0; i < QCOUNT; ++i) {
    GltfNode n;
    n.name = QNAMES[i];
    std::size_t ui = static_cast<std::size_t>(i);
    int parent = i == Body ? -1 : node[static_cast<std::size_t>(QPARENT[i])];
    n.translation = i == Body ? head[ui] : head[ui] - head[static_cast<std::size_t>(QPARENT[i])];
    node[ui] = doc.add_node(n, parent);
  }
  GltfSkin skin;
  skin.name = name + "_Skin";
  skin.skeleton = node[Body];
  for (int i = 0; i < QCOUNT; ++i) {
    skin.joints.push_back(node[static_cast<std::size_t>(i)]);
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The matrix is column-major, so 12 to 14 hold the translation. The bind pose only translates,
    // and its inverse is the negated position.
    m[12] = -head[static_cast<std::size_t>(i)].x;
    m[13] = -head[static_cast<std::size_t>(i)].y;
    m[14] = -head[static_cast<std::size_t>(i)].z;
    skin.inverse_bind.push_back(m);
  }
  doc.skins.push_back(skin);

  MeshBuilder mb(doc, Colouring::Materials, name);
  auto at = [](Vec3 t, Quat r = {}) { return Xform{t, r, {1, 1, 1}}; };
  float k = lk.bulk;
  // Shapes are placed in model space, not relative to their bone, since the inverse bind matrices
  // do that conversion. The joint must be chosen before the shapes that should follow it.
  mb.set_joint(Body);
  mb.ellipsoid(at(head[Body] + Vec3{0, 0.02f * s, 0.05f * s}), Vec3{0.13f * k, 0.13f * k, 0.26f} * s, 6, 10, lk.fur);
  mb.ellipsoid(at(head[Body] + Vec3{0, -0.04f * s, 0.05f * s}), Vec3{0.1f * k, 0.08f * k, 0.2f} * s, 5, 8, lk.belly);
  mb.set_joint(Chest);
  mb.ellipsoid(at(head[Chest]), Vec3{0.15f * k, 0.16f * k, 0.17f} * s, 6, 10, lk.fur);
  if (lk.mane)
    mb.ellipsoid(at(head[Chest] + Vec3{0, 0.07f * s, 0.04f * s}), Vec3{0.16f, 0.14f, 0.14f} * s * k, 5, 8, lk.dark);
  mb.set_joint(Neck);
  mb.ellipsoid(at(head[Neck] + Vec3{0, 0.02f * s, 0}), Vec3{0.08f * k, 0.1f, 0.09f} * s, 5, 8, lk.fur);
  mb.set_joint(QHead);
  Vec3 hc = head[QHead];
  mb.ellipsoid(at(hc), Vec3{0.085f, 0.08f, 0.1f} * s, 6, 8, lk.fur);
  mb.box(at(hc + Vec3{0, -0.02f, 0.1f} * s), Vec3{0.08f, 0.06f, 0.12f} * s, lk.fur);    // snout
  mb.box(at(hc + Vec3{0, 0.0f, 0.165f} * s), Vec3{0.035f, 0.03f, 0.02f} * s, lk.dark);  // nose
  for (float sx : {1.0f, -1.0f}) {
    // A top radius of 0 and four sides make a pyramid. The angle's sign follows sx, so both ears
    // lean outwards.
    mb.cylinder(at(hc + Vec3{sx * 0.05f, 0.05f, -0.01f} * s, axis_angle({0, 0, 1}, -sx * 0.25f)), 0.03f * s, 0,
                0.09f * s, 4, lk.dark);  // ears
    mb.box(at(hc + Vec3{sx * 0.04f, 0.025f, 0.08f} * s), Vec3{0.02f, 0.015f, 0.01f} * s, lk.eyes);
  }
  mb.set_joint(Jaw);
  mb.box(at(head[Jaw] + Vec3{0, -0.02f, 0.08f} * s), Vec3{0.06f, 0.025f, 0.11f} * s, lk.belly);
  // The tail: from its root back and down to the second joint, then a tip.
  auto segment = [&](Vec3 from, Vec3 to, float r_from, float r_to, Rgba c) {
    Vec3 d = from - to;
    Vec3 axis = cross(Vec3{0, 1, 0}, normalize(d));
    // Rounding can push the y of a unit vector just past 1, where acos would give NaN.
    float angle = std::acos(std::fmax(-1.0f, std::fmin(1.0f, normalize(d).y)));
    Quat r = length(axis) > 1e-5f ? axis_angle(axis, angle) : Quat{};
    mb.cylinder(at(to, r), r_to, r_from, length(d), 6, c);
  };
  mb.set_joint(Tail1);
  segment(head[Tail1], head[Tail2], 0.045f * s, 0.04f * s, lk.fur);
  mb.set_joint(Tail2);
  segment(head[Tail2], head[Tail2] + Vec3{0, -0.12f, -0.1f} * s, 0.04f * s, 0.01f * s, lk.dark);
  for (int i : {FL, FR, BL, BR}) {
    std::size_t up = static_cast<std::size_t>(i), low = up + 1;
    mb.set_joint(i);
    // Stands upright on the lower joint and reaches the height of the upper one: 0.46 - 0.22 =
    // 0.24 of the size.
    mb.cylinder(at(head[low]), 0.035f * s * k, 0.05f * s * k, head[up].y - head[low].y, 6, lk.fur);
    mb.set_joint(i + 1);
    mb.cylinder(at(Vec3{head[low].x, 0.02f * s, head[low].z}), 0.03f * s * k, 0.035f * s * k, head[low].y - 0.02f * s,
                6, lk.fur);
    mb.box(at(Vec3{head[low].x, 0.02f * s, head[low].z + 0.02f * s}), Vec3{0.06f, 0.04f, 0.08f} * s * k, lk.dark);
  }
  mb.set_joint(-1);
  GltfNode body;
  body.name = name + "_Body";
  body.mesh = mb.finish(body.name);
  // Index of the one skin pushed above.
  body.skin = 0;
  // The mesh node is a separate root. glTF ignores the transform of a skinned mesh's node, so only
  // the joints move the body.
  doc.add_node(body);

  struct Clip {
    const char* name;
    float seconds;
    bool loop;
  };
  for (Clip c : {Clip{"Idle", 2.0f, true}, Clip{"Gallop", 0.6f, true}, Clip{"Attack", 0.9f, false},
                 Clip{"Death", 1.2f, false}}) {
    constexpr int KEYS = 16;
    GltfAnimation anim;
    anim.name = c.name;
    std::vector<QPose> poses;
    std::vector<float> times;
    for (int i = 0; i <= KEYS; ++i) {
      float u = static_cast<float>(i) / static_cast<float>(KEYS);
      poses.push_back(wolf_pose(c.name, u));
      times.push_back(u * c.seconds);
    }
    // The sine of a float 2 pi is not exactly 0; copying the first pose closes the loop without a
    // jump.
    if (c.loop) poses.back() = poses.front();
    for (int b = 0; b < QCOUNT; ++b) {
      GltfChannel ch;
      ch.node = node[static_cast<std::size_t>(b)];
      // Bones share the same key times, which lets the writer store them once per clip.
      ch.times = times;
      for (const QPose& p : poses) {
        Vec3 e = p.euler[static_cast<std::size_t>(b)];
        ch.rotations.push_back(normalized(euler_xyz(e.x, e.y, e.z)));
      }
      anim.channels.push_back(std::move(ch));
    }
    GltfChannel tr;
    tr.node = node[Body];
    tr.path = ChannelPath::Translation;
    tr.times = times;
    // An animated translation replaces the node's own, so the bind position has to be added back
    // in.
    for (const QPose& p : poses) tr.translations.push_back(head[Body] + p.body_offset * s);
    anim.channels.push_back(std::move(tr));
    doc.animations.push_back(std::move(anim));
  }
  return text_gltf ? write_gltf(doc) : write_glb(doc);
}

}  // namespace

// Both wolves keep the same bones, clips and node names, so code that looks these up by name works
// on either.
void generate_creatures(Output& out) {
  // The mossbell-style wolf is scaled down to 0.4 by its users: about 3.4 units long.
  WolfLook dire{
      3.4f, rgb(0.42f, 0.38f, 0.36f), rgb(0.7f, 0.66f, 0.6f), rgb(0.18f, 0.15f, 0.14f), rgb(0.95f, 0.75f, 0.2f), 1.15f,
      true};
  out.write("fernhold/creatures/wolf.gltf", build_wolf(dire, "Wolf", true));
  // The fernhold wolf is drawn at scale 1: 1.4 m long.
  WolfLook grey{
      1.4f, rgb(0.58f, 0.58f, 0.6f), rgb(0.85f, 0.84f, 0.8f), rgb(0.25f, 0.25f, 0.28f), rgb(0.3f, 0.8f, 1.0f), 1.0f,
      false};
  out.write("fernhold/monsters/wolf__Wolf.glb", build_wolf(grey, "Wolf", false));
}

}  // namespace tw::asset_gen
