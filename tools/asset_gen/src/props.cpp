// Static props: one mesh, one primitive, one material each (their users take
// the first primitive and the first material), coloured per vertex, and sized
// exactly to the native extents their catalogue expects. Hexagon props stand
// on y = 0; fernhold props are centred so that their lowest point is at
// y = -lift.
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>

#include "mesh_builder.hpp"
#include "output.hpp"
#include "rng.hpp"
#include "tw/asset_manifest/props.hpp"

namespace tw::asset_gen {
namespace {

using asset_manifest::PropPack;
using asset_manifest::PropRow;

const Rgba PLASTER = rgb(0.93f, 0.87f, 0.74f);
const Rgba ROOF_RED = rgb(0.72f, 0.2f, 0.16f);
const Rgba TIMBER = rgb(0.42f, 0.28f, 0.16f);
const Rgba DARK = rgb(0.18f, 0.13f, 0.1f);
const Rgba STONE = rgb(0.6f, 0.6f, 0.58f);
const Rgba STONE_DARK = rgb(0.45f, 0.45f, 0.44f);
const Rgba BARK = rgb(0.4f, 0.27f, 0.15f);
const Rgba LEAF = rgb(0.3f, 0.55f, 0.22f);
const Rgba LEAF_DARK = rgb(0.18f, 0.4f, 0.2f);
const Rgba STRAW = rgb(0.85f, 0.74f, 0.38f);
const Rgba CLOTH = rgb(0.88f, 0.82f, 0.7f);

// Scale stays at 1 because sizes are passed to the shapes themselves; without a rotation the shape
// keeps its axes.
Xform at(Vec3 t, Quat r = {}) { return {t, r, {1, 1, 1}}; }

// A pitched roof along z over a box of width w and depth d, ridge height rh above y.
void roof(MeshBuilder& mb, Vec3 base, float w, float d, float rh, Rgba c) {
  // The outline is 1.1 w wide and the prism 1.08 d deep, so the roof overhangs by 0.05 w on each
  // side and 0.04 d at each end.
  mb.prism(at(base), {{-w * 0.55f, 0}, {w * 0.55f, 0}, {0, rh}}, d * 1.08f, c);
}

// Draws a house standing on y = 0 with its front towards +z. wall_frac splits the height between
// walls and roof: with h = 2 and wall_frac = 0.55 the walls end at 1.1 and the roof adds the other
// 0.9, so the ridge is at h whatever the split.
void house(MeshBuilder& mb, float w, float h, float d, float wall_frac, Rgba wall) {
  float wh = h * wall_frac;
  mb.box(at({0, wh * 0.5f, 0}), {w * 0.9f, wh, d * 0.9f}, wall);
  // A stone footing from the ground to 0.16 wh. It is 0.94 wide against the walls' 0.9, so it
  // stands out by 0.02 of the width on each side and is not buried in them.
  mb.box(at({0, wh * 0.08f, 0}), {w * 0.94f, wh * 0.16f, d * 0.94f}, STONE);
  roof(mb, {0, wh, 0}, w * 0.9f, d * 0.92f, h - wh, ROOF_RED);
  // Centred on the front wall's face at 0.45 d, so half of the 0.01 thickness stands proud of the
  // wall instead of sharing its plane.
  mb.box(at({0, wh * 0.3f, d * 0.45f}), {w * 0.18f, wh * 0.55f, 0.01f}, DARK);  // door
  for (float sx : {-0.28f, 0.28f})
    mb.box(at({sx * w, wh * 0.65f, d * 0.45f}), {w * 0.13f, wh * 0.2f, 0.01f}, rgb(0.35f, 0.5f, 0.65f));
  // These slabs run the whole depth and stick out 0.01 d past the walls at front and back, where
  // they show as corner posts.
  for (float sx : {-0.44f, 0.44f}) mb.box(at({sx * w, wh * 0.5f, 0}), {0.02f * w, wh, d * 0.92f}, TIMBER);
}

// Both kinds end at height h: the upper cone at 0.55 + 0.45, the ellipsoid at 0.65 + 0.35. The
// trunk stops at 0.45 h, inside the foliage, so its top is hidden. Callers can therefore pass the
// wanted total height without allowing for the crown.
void tree(MeshBuilder& mb, Vec3 base, float h, float r, bool conifer, Rgba leaf) {
  mb.cylinder(at(base), r * 0.18f, r * 0.12f, h * 0.45f, 6, BARK);
  if (conifer) {
    // The lower tier spans 0.25 h to 0.7 h and the upper starts at 0.55 h; the overlap keeps a gap
    // from opening between them.
    mb.cylinder(at(base + Vec3{0, h * 0.25f, 0}), r, r * 0.35f, h * 0.45f, 8, leaf);
    mb.cylinder(at(base + Vec3{0, h * 0.55f, 0}), r * 0.75f, 0, h * 0.45f, 8, leaf);
  } else {
    mb.ellipsoid(at(base + Vec3{0, h * 0.65f, 0}), {r, h * 0.35f, r}, 4, 8, leaf);
  }
}

// Takes one value from rng for a turn about the vertical, so adding or removing a rock shifts the
// later random values of the same prop. With unequal radii the turn also changes the extents in x
// and z.
void rock(MeshBuilder& mb, Vec3 c, Vec3 radii, Rng& rng, Rgba col) {
  Quat turn = axis_angle({0, 1, 0}, rng.range(0.0f, 2.0f * PI_F));
  mb.ellipsoid(at(c, turn), radii, 3, 6, col);
}

// Picks a shape by key and draws it in fractions of the native size s. The fractions need only
// give the right look, since build_prop rescales the result to the exact extents; a part that
// reaches too far makes the whole prop shrink along that axis. The order of the rng draws decides
// how scattered shapes look for a given seed, so reordering them changes the output.
void draw_prop(MeshBuilder& mb, const std::string& key, Vec3 s, Rng& rng) {
  float X = s.x, Y = s.y, Z = s.z;
  if (key == "building_home_A_red") {
    house(mb, X, Y, Z, 0.55f, PLASTER);
    // The chimney spans 0.7 Y to Y: its foot is under the roof slope and its top is level with the
    // ridge, so it adds no height.
    mb.box(at({X * 0.25f, Y * 0.85f, -Z * 0.1f}), {X * 0.1f, Y * 0.3f, X * 0.1f}, STONE_DARK);
  } else if (key == "building_home_B_red") {
    house(mb, X, Y, Z, 0.62f, rgb(0.9f, 0.8f, 0.62f));
    mb.box(at({0, Y * 0.38f, Z * 0.46f}), {X * 0.9f, 0.02f, 0.04f}, TIMBER);
  } else if (key == "building_tavern_red") {
    house(mb, X, Y, Z, 0.58f, rgb(0.86f, 0.76f, 0.58f));
    mb.box(at({X * 0.38f, Y * 0.45f, Z * 0.52f}), {X * 0.16f, Y * 0.1f, 0.02f}, rgb(0.85f, 0.65f, 0.2f));  // sign
  } else if (key == "building_blacksmith_red") {
    // The narrower house leaves room for the lean-to, whose inner side at 0.245 X runs into the
    // house wall at 0.3375 X. The ridge is at 0.9 Y, so the chimney, which ends at Y, sets the
    // height.
    house(mb, X * 0.75f, Y * 0.9f, Z, 0.6f, STONE);
    mb.box(at({X * 0.37f, Y * 0.25f, 0}), {X * 0.25f, Y * 0.5f, Z * 0.8f}, TIMBER);
    mb.box(at({-X * 0.25f, Y * 0.8f, 0}), {X * 0.14f, Y * 0.4f, X * 0.14f}, STONE_DARK);                    // chimney
    mb.box(at({X * 0.4f, Y * 0.06f, Z * 0.3f}), {X * 0.08f, Y * 0.1f, Z * 0.06f}, rgb(0.2f, 0.2f, 0.22f));  // anvil
  } else if (key == "building_church_red") {
    mb.box(at({0, Y * 0.22f, -Z * 0.1f}), {X * 0.75f, Y * 0.44f, Z * 0.8f}, PLASTER);
    // The nave's ridge is at 0.44 Y + 0.2 Y = 0.64 Y, below the tower's top at 0.7 Y, where the
    // spire begins.
    roof(mb, {0, Y * 0.44f, -Z * 0.1f}, X * 0.75f, Z * 0.8f, Y * 0.2f, ROOF_RED);
    mb.box(at({0, Y * 0.35f, Z * 0.35f}), {X * 0.35f, Y * 0.7f, Z * 0.3f}, PLASTER);
    mb.cylinder(at({0, Y * 0.7f, Z * 0.35f}, axis_angle({0, 1, 0}, PI_F / 4)), X * 0.26f, 0, Y * 0.3f, 4, ROOF_RED);
    mb.box(at({0, Y * 0.5f, Z * 0.5f}), {X * 0.1f, Y * 0.1f, 0.01f}, rgb(0.95f, 0.8f, 0.3f));
  } else if (key == "building_market_red") {
    for (float sx : {-0.45f, 0.45f})
      for (float sz : {-0.45f, 0.45f}) mb.box(at({sx * X, Y * 0.35f, sz * Z}), {0.04f, Y * 0.7f, 0.04f}, TIMBER);
    // Six gabled slices, each X / 6 wide, lie edge to edge as awning stripes: their centres run
    // from -0.417 X to 0.417 X. The quarter turn about y points the extrusion along x, so that the
    // outline spans the depth Z.
    for (int i = 0; i < 6; ++i) {
      float x0 = -X * 0.5f + X * (static_cast<float>(i) + 0.5f) / 6.0f;
      mb.prism(at({x0, Y * 0.7f, 0}, axis_angle({0, 1, 0}, PI_F / 2)), {{-Z * 0.5f, 0}, {Z * 0.5f, 0}, {0, Y * 0.3f}},
               X / 6.0f, i % 2 == 0 ? ROOF_RED : CLOTH);
    }
    mb.box(at({0, Y * 0.22f, 0}), {X * 0.8f, Y * 0.06f, Z * 0.5f}, TIMBER);  // counter
    mb.box(at({-X * 0.2f, Y * 0.28f, 0}), {X * 0.1f, Y * 0.06f, Z * 0.15f}, rgb(0.9f, 0.5f, 0.15f));
    mb.box(at({X * 0.15f, Y * 0.28f, 0}), {X * 0.12f, Y * 0.06f, Z * 0.15f}, rgb(0.4f, 0.65f, 0.25f));
  } else if (key == "building_tower_A_red") {
    // The three stacked pieces share out the height without gaps: 0.72 + 0.04 + 0.24 = 1.
    mb.cylinder(at({0, 0, 0}), X * 0.42f, X * 0.38f, Y * 0.72f, 10, STONE);
    mb.cylinder(at({0, Y * 0.72f, 0}), X * 0.5f, X * 0.5f, Y * 0.04f, 10, TIMBER);
    mb.cylinder(at({0, Y * 0.76f, 0}), X * 0.5f, 0, Y * 0.24f, 10, ROOF_RED);
    mb.box(at({0, Y * 0.1f, Z * 0.4f}), {X * 0.2f, Y * 0.18f, Z * 0.12f}, DARK);
  } else if (key == "building_barracks_red") {
    mb.box(at({0, Y * 0.3f, 0}), {X * 0.95f, Y * 0.6f, Z * 0.9f}, STONE);
    roof(mb, {0, Y * 0.6f, 0}, X * 0.95f, Z * 0.9f, Y * 0.25f, ROOF_RED);
    // The corner tower takes the full height Y; the main roof ends at 0.85 Y.
    mb.box(at({X * 0.38f, Y * 0.5f, Z * 0.38f}), {X * 0.22f, Y, Z * 0.22f}, STONE_DARK);
    mb.box(at({0, Y * 0.15f, Z * 0.46f}), {X * 0.2f, Y * 0.3f, 0.02f}, DARK);
  } else if (key == "wall_straight" || key == "wall_straight_gate") {
    bool gate = key == "wall_straight_gate";
    float wh = Y * 0.82f;
    if (gate) {
      for (float sx : {-0.38f, 0.38f}) mb.box(at({sx * X, Y * 0.5f, 0}), {X * 0.24f, Y, Z}, STONE);
      // The lintel is exactly as wide as the opening: the side towers' inner faces are at 0.38 X -
      // 0.12 X = 0.26 X, twice which is 0.52 X.
      mb.box(at({0, wh * 0.85f, 0}), {X * 0.52f, wh * 0.3f, Z * 0.9f}, STONE_DARK);
      mb.box(at({0, wh * 0.33f, 0}), {X * 0.5f, wh * 0.66f, Z * 0.1f}, TIMBER);  // the gate's doors
    } else {
      mb.box(at({0, wh * 0.5f, 0}), {X, wh, Z * 0.8f}, STONE);
    }
    // Battlements 0.1 X wide with gaps of 0.1 X. Half a gap is left at each end, so the rhythm
    // carries on when two walls stand end to end. Above a gate they are centred at 0.92 Y and end
    // at 1.01 Y, which lifts them just clear of the side towers' tops at Y.
    for (int i = 0; i < 5; ++i) {
      float x0 = -X * 0.4f + X * 0.2f * static_cast<float>(i);
      mb.box(at({x0, gate ? Y * 0.92f : wh + (Y - wh) * 0.5f, 0}), {X * 0.1f, Y - wh, Z * 0.8f}, STONE_DARK);
    }
  } else if (key == "fence_wood_straight") {
    // The fence runs along z and X is its thickness, so the posts are X square and the rails are
    // half as thick.
    for (float sz : {-0.45f, 0.0f, 0.45f}) mb.box(at({0, Y * 0.5f, sz * Z}), {X, Y, X}, TIMBER);
    for (float fy : {0.35f, 0.75f}) mb.box(at({0, fy * Y, 0}), {X * 0.5f, Y * 0.12f, Z}, rgb(0.55f, 0.38f, 0.2f));
  } else if (key == "tree_single_A") {
    tree(mb, {0, 0, 0}, Y, X * 0.5f, true, LEAF_DARK);
  } else if (key == "tree_single_B") {
    tree(mb, {0, 0, 0}, Y, X * 0.5f, false, LEAF);
  } else if (key == "trees_A_large" || key == "trees_B_large" || key == "tree_cluster_1") {
    bool conifer = key == "trees_A_large";
    for (int i = 0; i < 5; ++i) {
      // The first tree stands in the middle and the other four around it, 72 degrees apart. The
      // jitter is at most 0.5 radians, about 29 degrees, so neighbours cannot change places. Only
      // trees_A_large mixes in conifers, at even i.
      float a = 2.0f * PI_F * static_cast<float>(i) / 5.0f + rng.range(0.0f, 0.5f);
      float rr = i == 0 ? 0.0f : 0.3f;
      float hh = Y * rng.range(0.75f, 1.0f);
      tree(mb, {X * rr * std::sin(a), 0, Z * rr * std::cos(a)}, hh, X * 0.22f, conifer && i % 2 == 0,
           i % 2 == 0 ? LEAF_DARK : LEAF);
    }
  } else if (key.rfind("rock_single_", 0) == 0) {
    // This rock reaches from -0.3 Y to Y, below the ground line. The fit in build_prop takes the
    // lowest point as the base, so the whole drawing is lifted and squeezed to height Y.
    rock(mb, {0, Y * 0.35f, 0}, {X * 0.5f, Y * 0.65f, Z * 0.5f}, rng, STONE);
    rock(mb, {X * 0.2f, Y * 0.3f, Z * 0.1f}, {X * 0.25f, Y * 0.55f, Z * 0.3f}, rng, STONE_DARK);
  } else if (key == "tent") {
    mb.cylinder(at({0, 0, 0}, axis_angle({0, 1, 0}, PI_F / 4)), X * 0.7f, 0, Y, 4, CLOTH);
    mb.box(at({0, Y * 0.2f, Z * 0.34f}), {X * 0.18f, Y * 0.35f, 0.01f}, DARK);
    mb.cylinder(at({0, Y * 0.9f, 0}), X * 0.02f, X * 0.02f, Y * 0.15f, 4, TIMBER);
  } else if (key == "barrel") {
    // Two mirrored tapers meet at mid-height, which gives the barrel its belly of radius 0.5 X.
    mb.cylinder(at({0, 0, 0}), X * 0.42f, X * 0.5f, Y * 0.5f, 10, rgb(0.55f, 0.36f, 0.18f));
    mb.cylinder(at({0, Y * 0.5f, 0}), X * 0.5f, X * 0.42f, Y * 0.5f, 10, rgb(0.55f, 0.36f, 0.18f));
    // The hoops' radius must exceed that of the staves beneath: at the lower hoop's upper edge,
    // 0.19 Y, the staves measure about 0.45 X against 0.47 X.
    for (float fy : {0.15f, 0.85f})
      mb.cylinder(at({0, fy * Y - Y * 0.04f, 0}), X * 0.47f, X * 0.47f, Y * 0.08f, 10, DARK);
  } else if (key == "crate_A_big") {
    mb.box(at({0, Y * 0.5f, 0}), {X, Y, Z}, rgb(0.62f, 0.45f, 0.25f));
    // The brace is 1.2 X long, but at 45 degrees it reaches only about 0.46 X to either side,
    // inside the face's 0.5 X.
    mb.box(at({0, Y * 0.5f, Z * 0.5f}, axis_angle({0, 0, 1}, PI_F / 4)), {X * 1.2f, X * 0.1f, 0.01f}, TIMBER);
  } else if (key == "sack") {
    mb.ellipsoid(at({0, Y * 0.5f, 0}), {X * 0.5f, Y * 0.5f, Z * 0.5f}, 4, 8, rgb(0.78f, 0.68f, 0.48f));
  } else if (key == "weaponrack") {
    for (float sx : {-0.45f, 0.45f}) mb.box(at({sx * X, Y * 0.5f, 0}), {X * 0.08f, Y, Z * 0.3f}, TIMBER);
    mb.box(at({0, Y * 0.75f, 0}), {X, Y * 0.06f, Z * 0.2f}, TIMBER);
    // The turn of -0.2 radians about x tips the tops towards -z, so the blades lean back against
    // the rack they stand in front of.
    for (int i = 0; i < 3; ++i)
      mb.box(at({-X * 0.25f + X * 0.25f * static_cast<float>(i), Y * 0.5f, Z * 0.2f}, axis_angle({1, 0, 0}, -0.2f)),
             {X * 0.05f, Y * 0.9f, Z * 0.05f}, rgb(0.75f, 0.78f, 0.82f));
  } else if (key == "wheelbarrow") {
    mb.box(at({0, Y * 0.6f, -Z * 0.05f}), {X, Y * 0.4f, Z * 0.6f}, rgb(0.6f, 0.42f, 0.22f));
    mb.cylinder(at({-X * 0.06f, Y * 0.2f, Z * 0.32f}, axis_angle({0, 0, 1}, PI_F / 2)), Y * 0.2f, Y * 0.2f, X * 0.12f,
                10, DARK);
    for (float sx : {-0.4f, 0.4f})
      mb.box(at({sx * X, Y * 0.45f, -Z * 0.35f}), {X * 0.08f, Y * 0.08f, Z * 0.3f}, TIMBER);
  } else if (key == "bush_1" || key == "bush_2") {
    int n = key == "bush_1" ? 5 : 3;
    for (int i = 0; i < n; ++i) {
      float fx = rng.range(-0.3f, 0.3f), fz = rng.range(-0.25f, 0.25f);
      mb.ellipsoid(at({fx * X, Y * 0.45f, fz * Z}), {X * 0.28f, Y * 0.45f, Z * 0.3f}, 4, 7, i % 2 ? LEAF : LEAF_DARK);
    }
  } else if (key == "campfire_tents") {
    for (int i = 0; i < 8; ++i) {
      float a = 2.0f * PI_F * static_cast<float>(i) / 8.0f;
      mb.ellipsoid(at({0.1f * X * std::sin(a), Y * 0.05f, 0.1f * Z * std::cos(a)}), {X * 0.03f, Y * 0.08f, Z * 0.03f},
                   2, 5, STONE_DARK);
    }
    mb.cylinder(at({0, 0, 0}), X * 0.06f, 0, Y * 0.45f, 6, rgb(1.0f, 0.55f, 0.1f));
    for (float sx : {-1.0f, 1.0f})
      mb.cylinder(at({sx * X * 0.3f, 0, -Z * 0.2f}, axis_angle({0, 1, 0}, PI_F / 4)), X * 0.22f, 0, Y, 4,
                  sx > 0 ? CLOTH : rgb(0.6f, 0.45f, 0.3f));
  } else if (key == "drystone_wall") {
    for (int i = 0; i < 6; ++i) {
      // The lower stones run from -0.42 X to 0.42 X in steps of 0.168 X. The upper course is
      // shifted by 0.08 X, about half a step, so its stones sit over the joints.
      float x0 = -X * 0.42f + X * 0.168f * static_cast<float>(i);
      rock(mb, {x0, Y * 0.3f, 0}, {X * 0.1f, Y * 0.3f, Z * 0.45f}, rng, i % 2 ? STONE : STONE_DARK);
      rock(mb, {x0 + X * 0.08f, Y * 0.7f, 0}, {X * 0.09f, Y * 0.3f, Z * 0.4f}, rng, STONE);
    }
  } else if (key == "fallen_log") {
    // Turning by -90 degrees about z lays the cylinder's +y axis along +x; starting at -X / 2, the
    // log then fills the full length.
    mb.cylinder(at({-X * 0.5f, Y * 0.5f, 0}, axis_angle({0, 0, 1}, -PI_F / 2)), Y * 0.5f, Y * 0.45f, X, 8, BARK);
    mb.box(at({X * 0.2f, Y * 0.85f, 0}), {X * 0.1f, Y * 0.3f, Z * 0.1f}, LEAF);
  } else if (key == "fisher_hut") {
    for (float sx : {-0.4f, 0.4f})
      for (float sz : {-0.4f, 0.4f}) mb.box(at({sx * X, Y * 0.12f, sz * Z}), {X * 0.06f, Y * 0.24f, X * 0.06f}, TIMBER);
    // The floor starts at 0.24 Y, where the stilts end, and the walls stop at 0.56 Y, where the
    // roof sits.
    mb.box(at({0, Y * 0.4f, 0}), {X * 0.9f, Y * 0.32f, Z * 0.9f}, rgb(0.55f, 0.42f, 0.28f));
    roof(mb, {0, Y * 0.56f, 0}, X * 0.95f, Z * 0.95f, Y * 0.44f, STRAW);
  } else if (key == "grass_clump") {
    for (int i = 0; i < 14; ++i) {
      float fx = rng.range(-0.4f, 0.4f), fz = rng.range(-0.4f, 0.4f);
      Quat lean = euler_xyz(rng.range(-0.3f, 0.3f), 0, rng.range(-0.3f, 0.3f));
      mb.cylinder(at({fx * X, 0, fz * Z}, lean), X * 0.04f, 0, Y * rng.range(0.6f, 1.0f), 3,
                  i % 3 == 0 ? rgb(0.55f, 0.7f, 0.3f) : LEAF);
    }
  } else if (key == "hay_cart") {
    mb.box(at({0, Y * 0.4f, 0}), {X * 0.8f, Y * 0.12f, Z * 0.95f}, TIMBER);
    mb.ellipsoid(at({0, Y * 0.62f, 0}), {X * 0.38f, Y * 0.35f, Z * 0.45f}, 4, 8, STRAW);
    for (float sx : {-0.45f, 0.45f})
      mb.cylinder(at({sx * X, Y * 0.2f, 0}, axis_angle({0, 0, 1}, PI_F / 2)), Y * 0.2f, Y * 0.2f, X * 0.08f, 10, DARK);
  } else if (key == "log_pile") {
    for (int row = 0; row < 3; ++row)
      for (int i = 0; i < 3 - row; ++i) {
        // Each row has one log fewer and moves by 0.165 X, half the spacing, so its logs lie over
        // the hollows below. The single log of row 2 comes out at -0.33 X + 0.33 X = 0.
        float x0 = -X * 0.33f + X * 0.33f * static_cast<float>(i) + X * 0.165f * static_cast<float>(row);
        mb.cylinder(at({x0, Y * (0.17f + 0.3f * static_cast<float>(row)), -Z * 0.5f}, axis_angle({1, 0, 0}, PI_F / 2)),
                    X * 0.16f, X * 0.16f, Z, 8, row % 2 ? BARK : rgb(0.5f, 0.34f, 0.2f));
      }
  } else if (key == "mushrooms") {
    for (int i = 0; i < 4; ++i) {
      // The first mushroom has a fixed place and size and takes nothing from rng. The others are
      // shorter, at most 0.5 Y against 0.75 Y, so it stays the tallest.
      float fx = i == 0 ? 0.0f : rng.range(-0.3f, 0.3f), fz = i == 0 ? 0.0f : rng.range(-0.3f, 0.3f);
      float hh = i == 0 ? Y * 0.75f : Y * rng.range(0.3f, 0.5f);
      float rr = i == 0 ? X * 0.3f : X * rng.range(0.1f, 0.16f);
      mb.cylinder(at({fx * X, 0, fz * Z}), rr * 0.3f, rr * 0.25f, hh, 6, rgb(0.95f, 0.92f, 0.82f));
      mb.ellipsoid(at({fx * X, hh, fz * Z}), {rr, rr * 0.6f, rr}, 4, 8, rgb(0.8f, 0.2f, 0.15f));
    }
  } else if (key == "reeds") {
    for (int i = 0; i < 16; ++i) {
      float fx = rng.range(-0.4f, 0.4f), fz = rng.range(-0.4f, 0.4f);
      float hh = Y * rng.range(0.6f, 1.0f);
      mb.cylinder(at({fx * X, 0, fz * Z}), X * 0.012f, X * 0.008f, hh, 3, rgb(0.45f, 0.6f, 0.28f));
      // i = 0, 3, ..., 15: six of the sixteen stems carry a head at the tip.
      if (i % 3 == 0)
        mb.ellipsoid(at({fx * X, hh, fz * Z}), {X * 0.02f, Y * 0.06f, X * 0.02f}, 3, 4, rgb(0.45f, 0.3f, 0.15f));
    }
  } else if (key == "rock_boulder") {
    rock(mb, {0, Y * 0.5f, 0}, {X * 0.5f, Y * 0.5f, Z * 0.5f}, rng, STONE);
    // The moss ends at 0.97 Y, under the boulder's top at Y, so it shows only where it pokes
    // through the side.
    rock(mb, {X * 0.15f, Y * 0.75f, Z * 0.05f}, {X * 0.25f, Y * 0.22f, Z * 0.3f}, rng, rgb(0.4f, 0.52f, 0.3f));  // moss
  } else if (key == "rock_cluster") {
    for (int i = 0; i < 5; ++i) {
      float fx = rng.range(-0.3f, 0.3f), fz = rng.range(-0.3f, 0.3f), k = rng.range(0.5f, 1.0f);
      // k scales the centre height along with the radii, so each stone is sunk by 0.1 k of Y
      // whatever its size.
      rock(mb, {fx * X, Y * 0.4f * k, fz * Z}, {X * 0.2f * k, Y * 0.5f * k, Z * 0.2f * k}, rng,
           i % 2 ? STONE : STONE_DARK);
    }
  } else if (key == "shrine") {
    mb.box(at({0, Y * 0.08f, 0}), {X, Y * 0.16f, Z}, STONE_DARK);
    mb.box(at({0, Y * 0.35f, 0}), {X * 0.45f, Y * 0.4f, Z * 0.45f}, STONE);
    // Few rings and segments keep it faceted like a crystal. Its lowest point, 0.55 Y, touches the
    // top of the block.
    mb.ellipsoid(at({0, Y * 0.75f, 0}), {X * 0.2f, Y * 0.2f, Z * 0.2f}, 2, 4, rgb(0.5f, 0.85f, 1.0f));
  } else if (key == "stump") {
    mb.cylinder(at({0, 0, 0}), X * 0.4f, X * 0.32f, Y, 8, BARK);
    mb.cylinder(at({0, Y * 0.98f, 0}), X * 0.3f, X * 0.3f, Y * 0.02f, 8, rgb(0.8f, 0.65f, 0.42f));
    for (int i = 0; i < 4; ++i) {
      // The box is turned by the same angle that places it, so its longer z side points outwards
      // from the trunk like a root.
      float a = PI_F * 0.5f * static_cast<float>(i) + 0.4f;
      mb.box(at({X * 0.4f * std::sin(a), Y * 0.08f, Z * 0.4f * std::cos(a)}, axis_angle({0, 1, 0}, a)),
             {X * 0.12f, Y * 0.16f, Z * 0.25f}, BARK);
    }
  } else if (key.rfind("tree_low_", 0) == 0) {
    // The key's last character must be a digit from 1 up, as it gives the number of trees:
    // tree_low_3 draws three. The first is full height in the middle, the others 0.8 Y.
    int n = key.back() - '0';
    for (int i = 0; i < n; ++i) {
      float fx = i == 0 ? 0.0f : rng.range(-0.25f, 0.25f), fz = i == 0 ? 0.0f : rng.range(-0.25f, 0.25f);
      tree(mb, {fx * X, 0, fz * Z}, Y * (i == 0 ? 1.0f : 0.8f), X * 0.35f, false,
           i % 2 ? LEAF : rgb(0.4f, 0.6f, 0.25f));
    }
  } else if (key.rfind("tree_tall_", 0) == 0) {
    tree(mb, {0, 0, 0}, Y, X * 0.5f, true, key.back() == '2' ? rgb(0.15f, 0.35f, 0.25f) : LEAF_DARK);
  } else if (key == "watchtower_ruin") {
    // The two corner pieces rise above the body's top at 0.6 Y to different heights, Y and 0.8 Y,
    // for a broken outline.
    mb.box(at({0, Y * 0.3f, 0}), {X * 0.9f, Y * 0.6f, Z * 0.9f}, STONE);
    mb.box(at({-X * 0.3f, Y * 0.75f, -Z * 0.3f}), {X * 0.3f, Y * 0.5f, Z * 0.3f}, STONE_DARK);
    mb.box(at({X * 0.3f, Y * 0.65f, -Z * 0.3f}), {X * 0.3f, Y * 0.3f, Z * 0.3f}, STONE);
    rock(mb, {X * 0.35f, Y * 0.05f, Z * 0.4f}, {X * 0.15f, Y * 0.05f, Z * 0.1f}, rng, STONE_DARK);
  } else if (key == "waymark_tall") {
    mb.box(at({0, Y * 0.05f, 0}), {X, Y * 0.1f, Z}, STONE_DARK);
    // The shaft narrows to 0.22 X, the radius at which the cap starts, and both have the same
    // turn, so their edges meet.
    mb.cylinder(at({0, Y * 0.1f, 0}, axis_angle({0, 1, 0}, PI_F / 4)), X * 0.32f, X * 0.22f, Y * 0.8f, 4, STONE);
    mb.cylinder(at({0, Y * 0.9f, 0}, axis_angle({0, 1, 0}, PI_F / 4)), X * 0.22f, 0, Y * 0.1f, 4, STONE);
    mb.box(at({0, Y * 0.6f, Z * 0.2f}), {X * 0.12f, Y * 0.2f, 0.01f}, rgb(0.4f, 0.75f, 0.95f));
  } else if (key == "well") {
    mb.cylinder(at({0, 0, 0}), X * 0.42f, X * 0.42f, Y * 0.3f, 10, STONE);
    mb.cylinder(at({0, Y * 0.3f, 0}), X * 0.34f, X * 0.34f, Y * 0.01f, 10, rgb(0.15f, 0.3f, 0.45f));
    // The posts start inside the stone ring, at 0.25 Y, and end at 0.75 Y inside the roof, so
    // neither end shows a gap.
    for (float sx : {-0.38f, 0.38f}) mb.box(at({sx * X, Y * 0.5f, 0}), {X * 0.06f, Y * 0.5f, X * 0.06f}, TIMBER);
    roof(mb, {0, Y * 0.72f, 0}, X * 0.9f, Z * 0.8f, Y * 0.28f, ROOF_RED);
  } else {
    // Throwing here keeps an undrawn prop from reaching the fit in build_prop, where the builder's
    // initial bounds, lo above hi, would give meaningless scales.
    throw std::runtime_error("no shape for prop " + key);
  }
}

// Draws one prop and returns the bytes of its file. The random stream depends on the seed and the
// key alone, so a prop stays the same whichever others are built, and in whatever order.
std::vector<std::uint8_t> build_prop(const PropRow& row, std::uint64_t seed, bool text_gltf) {
  const std::string key(row.key);
  GltfDoc doc;
  MeshBuilder mb(doc, Colouring::VertexColours, key);
  Rng rng(seed, key);
  Vec3 size{row.x, row.y, row.z};
  draw_prop(mb, key, size, rng);
  // Fit the drawing exactly to the catalogue's native extents.
  Vec3 lo = mb.min_corner(), hi = mb.max_corner();
  // Each axis gets its own scale: a drawing 1.3 high for a native height of 1 gets k.y = 0.77. The
  // shape must have some thickness on all three axes, or this divides by zero.
  Vec3 k{size.x / (hi.x - lo.x), size.y / (hi.y - lo.y), size.z / (hi.z - lo.z)};
  // The pivot is the middle in x and z but the bottom in y, so the remap centres the prop over the
  // origin and puts its lowest point at -lift.
  Vec3 pivot{(lo.x + hi.x) * 0.5f, lo.y, (lo.z + hi.z) * 0.5f};
  mb.remap(pivot, k, {0, -row.lift, 0});
  GltfNode n;
  n.name = key;
  // The remap works on the builder's vertices, so it has to come before finish hands the mesh to
  // the document.
  n.mesh = mb.finish(key);
  doc.add_node(n);
  return text_gltf ? write_gltf(doc) : write_glb(doc);
}

}  // namespace

// Builds and writes the catalogue's rows one at a time. An exception from a prop leaves the loop,
// and the files written before it stay on disk.
void generate_props(Output& out) {
  // The hexagon pack is written as text glTF, the other as binary.
  for (const PropPack& pack : asset_manifest::PROP_PACKS) {
    const bool text_gltf = pack.extension == ".gltf";
    for (const PropRow& r : pack.rows) out.write(prop_file(pack, r.key), build_prop(r, out.seed, text_gltf));
  }
}

}  // namespace tw::asset_gen
