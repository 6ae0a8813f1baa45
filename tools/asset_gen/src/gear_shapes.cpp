/*
 * Builds hand-held gear and a helmet out of boxes, cylinders, ellipsoids and prisms. draw_gear
 * compares the name with a fixed list and adds the matching shapes to the caller's MeshBuilder,
 * either directly or through the blade, shaft and shield helpers. Sizes are written as fractions
 * and multiplied by u at each call, while the transforms keep scale 1. The builder carries the
 * roughness and metallic settings from one shape to the next, so they must be set before the
 * shapes they apply to.
 */
#include "gear_shapes.hpp"

#include <cmath>

namespace tw::asset_gen {
namespace {

const Rgba STEEL = rgb(0.75f, 0.78f, 0.82f);
const Rgba DARK_STEEL = rgb(0.42f, 0.45f, 0.5f);
const Rgba WOOD = rgb(0.45f, 0.3f, 0.17f);
const Rgba LEATHER = rgb(0.35f, 0.22f, 0.13f);
const Rgba GOLD = rgb(0.85f, 0.68f, 0.25f);

Xform at(Vec3 t, Quat r = {}) { return {t, r, {1, 1, 1}}; }
// Cylinder frame turned so that its +y axis runs along +z.
Quat along_z() { return axis_angle({1, 0, 0}, PI_F / 2); }

// Lengths and widths are fractions of u. The metal starts at z = 0.09, in front of the grip and
// guard, so `length` does not include the handle.
void blade(MeshBuilder& mb, float u, float length, float width, Rgba metal) {
  mb.box(at(Vec3{0, 0, 0.02f} * u), Vec3{0.035f, 0.03f, 0.1f} * u, LEATHER);                        // grip
  // Works out as 1.6 times the blade width: 0.072 for a width of 0.045, and 0.048 for the knife's
  // 0.03.
  mb.box(at(Vec3{0, 0, 0.075f} * u), Vec3{0.16f * width / 0.05f * 0.5f, 0.03f, 0.025f} * u, GOLD);  // guard
  mb.box(at(Vec3{0, 0, 0.09f + length * 0.5f} * u), Vec3{width, 0.012f, length} * u, metal);
  // The tip is as wide as the blade and 1.2 widths tall, so it keeps its proportions on any blade.
  mb.prism(at(Vec3{0, 0, 0.09f + length} * u, axis_angle({1, 0, 0}, -PI_F / 2)),
           {{-width * 0.5f * u, 0}, {width * 0.5f * u, 0}, {0, width * 1.2f * u}}, 0.012f * u, metal);
  mb.ellipsoid(at(Vec3{0, 0, -0.035f} * u), Vec3{0.025f, 0.025f, 0.025f} * u, 4, 6, GOLD);  // pommel
}

// Runs along z from `from` to `to`, which must be the larger, as their difference is the
// cylinder's height.
void shaft(MeshBuilder& mb, float u, float from, float to, float r, Rgba c) {
  mb.cylinder(at(Vec3{0, 0, from} * u, along_z()), r * u, r * u, (to - from) * u, 6, c);
}

void shield_disc(MeshBuilder& mb, float u, float radius, Rgba face, Rgba rim, bool spike, bool square) {
  // Worn on the forearm, facing out to the front-left of its bearer.
  Quat face_out = axis_angle({0, 1, 0}, PI_F / 4) * along_z();
  Vec3 centre = Vec3{0.045f, -0.08f, 0.03f} * u;
  if (square) {
    // A box is already thin along z, so it needs only the 45 degree turn.
    Quat turn = axis_angle({0, 1, 0}, PI_F / 4);
    // The size is given for a radius of 0.14 and scaled from there: 0.15 gives a face of about
    // 0.214 by 0.289.
    mb.box(at(centre, turn), Vec3{0.2f, 0.27f, 0.02f} * u * (radius / 0.14f), face);
    // The offset is rotated too, so that it runs along the shield's facing direction. At radius
    // 0.14 the strip reaches 0.017 and the face 0.01, which leaves the strip visible.
    mb.box(at(centre + rotate(turn, Vec3{0, 0, 0.012f} * u), turn), Vec3{0.06f, 0.29f, 0.01f} * u * (radius / 0.14f),
           rim);
  } else {
    mb.cylinder(at(centre, face_out), radius * u, radius * u, 0.02f * u, 12, face);
    // Starts at 0.02, exactly where the disc ends.
    mb.cylinder(at(centre + rotate(face_out, Vec3{0, 0.02f, 0} * u), face_out), radius * 0.3f * u, radius * 0.25f * u,
                0.02f * u, 8, rim);
  }
  // Starts at 0.03, inside the boss that spans 0.02 to 0.04, so no gap shows. These offsets fit
  // the round form, which both spiked shields use.
  if (spike)
    mb.cylinder(at(centre + rotate(face_out, Vec3{0, 0.03f, 0} * u), face_out), 0.03f * u, 0, 0.08f * u, 6, STEEL);
}

}  // namespace

// Names must match exactly. An unknown name draws nothing, but the roughness has been set by then
// and stays at 0.5 after the call.
bool draw_gear(MeshBuilder& mb, const std::string& name, float u) {
  mb.set_roughness(0.5f);
  if (name == "1H_Sword" || name == "1H_Sword_Offhand" || name == "vanguard_sword_1h") {
    blade(mb, u, 0.32f, 0.045f, STEEL);
  } else if (name == "2H_Sword" || name == "vanguard_sword_2h") {
    // Lengthens the handle for a second hand: this piece spans -0.10 to 0.02 and blade's own grip
    // -0.03 to 0.07, so they overlap.
    mb.box(at(Vec3{0, 0, -0.04f} * u), Vec3{0.035f, 0.03f, 0.12f} * u, LEATHER);
    blade(mb, u, 0.5f, 0.06f, STEEL);
  } else if (name == "1H_Axe" || name == "1H_Axe_Offhand") {
    shaft(mb, u, -0.04f, 0.3f, 0.014f, WOOD);
    mb.prism(at(Vec3{0, 0.0f, 0.26f} * u, axis_angle({0, 1, 0}, -PI_F / 2)),
             {{0, -0.04f * u}, {0.1f * u, -0.07f * u}, {0.1f * u, 0.07f * u}, {0, 0.04f * u}}, 0.015f * u, STEEL);
  } else if (name == "2H_Axe") {
    shaft(mb, u, -0.2f, 0.45f, 0.018f, WOOD);
    for (float side : {1.0f, -1.0f})
      mb.prism(at(Vec3{0, 0.0f, 0.38f} * u, axis_angle({0, 1, 0}, -PI_F / 2)),
               {{0, -0.05f * u}, {side * 0.14f * u, -0.1f * u}, {side * 0.14f * u, 0.1f * u}, {0, 0.05f * u}},
               0.018f * u, DARK_STEEL);
  } else if (name == "Mug") {
    mb.cylinder(at(Vec3{0, -0.02f, 0.05f} * u), 0.04f * u, 0.045f * u, 0.09f * u, 8, WOOD);
    // The drink reaches from 0.065 to 0.075, just past the mug's top at 0.07, so it can be seen.
    mb.cylinder(at(Vec3{0, 0.065f, 0.05f} * u), 0.042f * u, 0.042f * u, 0.01f * u, 8, rgb(0.95f, 0.92f, 0.8f));
  } else if (name == "1H_Wand") {
    shaft(mb, u, -0.03f, 0.22f, 0.01f, rgb(0.3f, 0.2f, 0.35f));
    mb.ellipsoid(at(Vec3{0, 0, 0.23f} * u), Vec3{0.02f, 0.02f, 0.02f} * u, 4, 6, rgb(0.6f, 0.9f, 1.0f));
  } else if (name == "2H_Staff" || name == "vanguard_staff") {
    // Held upright.
    mb.cylinder(at(Vec3{0, -0.4f, 0.03f} * u), 0.016f * u, 0.016f * u, 0.95f * u, 6, WOOD);
    mb.ellipsoid(at(Vec3{0, 0.58f, 0.03f} * u), Vec3{0.045f, 0.045f, 0.045f} * u, 5, 8,
                 name == "vanguard_staff" ? rgb(0.35f, 0.55f, 1.0f) : rgb(0.8f, 0.3f, 0.9f));
  } else if (name == "grove_staff") {
    mb.cylinder(at(Vec3{0, -0.4f, 0.03f} * u), 0.02f * u, 0.014f * u, 0.92f * u, 6, rgb(0.38f, 0.27f, 0.14f));
    for (int i = 0; i < 3; ++i) {
      // Spreads three leaves evenly around the staff's axis at z = 0.03. The first lies at z =
      // 0.07, the other two at z = 0.01 on either side.
      float a = 2.0f * PI_F * static_cast<float>(i) / 3.0f;
      mb.ellipsoid(at(Vec3{0.04f * std::sin(a), 0.55f, 0.03f + 0.04f * std::cos(a)} * u),
                   Vec3{0.035f, 0.02f, 0.035f} * u, 4, 6, rgb(0.3f, 0.7f, 0.25f));
    }
    mb.ellipsoid(at(Vec3{0, 0.58f, 0.03f} * u), Vec3{0.03f, 0.03f, 0.03f} * u, 4, 6, rgb(1.0f, 0.95f, 0.6f));
  } else if (name == "1H_Crossbow" || name == "2H_Crossbow") {
    float k = name == "2H_Crossbow" ? 1.4f : 1.0f;
    mb.box(at(Vec3{0, 0.0f, 0.1f} * u), Vec3{0.03f, 0.04f, 0.25f * k} * u, WOOD);
    // The bow's distance grows with k as the stock does. For the larger crossbow it sits at 0.28,
    // and the stock ends at 0.275.
    mb.box(at(Vec3{0, 0.02f, 0.2f * k} * u), Vec3{0.3f * k, 0.02f, 0.02f} * u, DARK_STEEL);
  } else if (name == "Knife" || name == "Knife_Offhand") {
    blade(mb, u, 0.14f, 0.03f, STEEL);
  } else if (name == "Throwable") {
    mb.ellipsoid(at(Vec3{0, 0, 0.05f} * u), Vec3{0.04f, 0.04f, 0.04f} * u, 5, 8, rgb(0.2f, 0.2f, 0.22f));
    mb.cylinder(at(Vec3{0, 0.035f, 0.05f} * u), 0.008f * u, 0.008f * u, 0.03f * u, 5, rgb(0.9f, 0.6f, 0.2f));
  } else if (name == "Spellbook" || name == "Spellbook_open") {
    bool open = name == "Spellbook_open";
    Rgba cover = rgb(0.45f, 0.15f, 0.2f);
    if (open) {
      // The opposite tilts raise the inner edges and let the outer ones droop, with the pages
      // lying across both.
      mb.box(at(Vec3{-0.045f, 0.0f, 0.06f} * u, axis_angle({0, 0, 1}, 0.2f)), Vec3{0.09f, 0.01f, 0.12f} * u, cover);
      mb.box(at(Vec3{0.045f, 0.0f, 0.06f} * u, axis_angle({0, 0, 1}, -0.2f)), Vec3{0.09f, 0.01f, 0.12f} * u, cover);
      mb.box(at(Vec3{0, 0.012f, 0.06f} * u), Vec3{0.16f, 0.008f, 0.11f} * u, rgb(0.95f, 0.92f, 0.82f));
    } else {
      mb.box(at(Vec3{0, -0.02f, 0.05f} * u), Vec3{0.05f, 0.14f, 0.11f} * u, cover);
      // The cover's side is at x = 0.025; this plate reaches 0.028 and so stands out from it.
      mb.box(at(Vec3{0.026f, -0.02f, 0.05f} * u), Vec3{0.004f, 0.06f, 0.06f} * u, GOLD);
    }
  } else if (name == "Badge_Shield") {
    shield_disc(mb, u, 0.11f, rgb(0.2f, 0.35f, 0.7f), GOLD, false, false);
  } else if (name == "Rectangle_Shield") {
    shield_disc(mb, u, 0.14f, rgb(0.7f, 0.15f, 0.15f), GOLD, false, true);
  } else if (name == "Round_Shield") {
    shield_disc(mb, u, 0.14f, WOOD, DARK_STEEL, false, false);
  } else if (name == "Spike_Shield") {
    shield_disc(mb, u, 0.13f, DARK_STEEL, STEEL, true, false);
  } else if (name == "Barbarian_Round_Shield") {
    shield_disc(mb, u, 0.16f, rgb(0.55f, 0.4f, 0.25f), rgb(0.6f, 0.2f, 0.1f), true, false);
  } else if (name == "vanguard_shield") {
    shield_disc(mb, u, 0.15f, rgb(0.15f, 0.3f, 0.65f), rgb(0.9f, 0.75f, 0.3f), false, true);
  } else if (name == "Knight_Helmet") {
    // The node sits at the centre of the head: the shell covers it, with a
    // dark eye slit and a crest.
    mb.set_metallic(0.6f);
    mb.ellipsoid(at(Vec3{0, 0.012f, -0.004f} * u), Vec3{0.094f, 0.1f, 0.096f} * u, 6, 10, STEEL);
    mb.box(at(Vec3{0, 0.005f, 0.086f} * u), Vec3{0.11f, 0.016f, 0.02f} * u, rgb(0.1f, 0.1f, 0.12f));
    mb.box(at(Vec3{0, 0.105f, -0.01f} * u), Vec3{0.02f, 0.05f, 0.15f} * u, rgb(0.75f, 0.1f, 0.1f));
    // Other branches never set the metallic value, so it must return to 0 here or later pieces
    // would take it over.
    mb.set_metallic(0.0f);
  } else {
    return false;
  }
  return true;
}

}  // namespace tw::asset_gen
