/*
 * Places every landmark of every region, preferring a loaded model and falling back to plain
 * shapes. spawn_landmarks finds the ground height and two position hashes, then asks place_model;
 * a false result means no model was placed and sends the landmark to spawn_landmark_shape. Walls,
 * trees and rocks have their own placing code, and other kinds go through the rule table.
 * Intersections get a marker each.
 */
#include "tw/client/terrain/landmarks.hpp"

#include <cmath>
#include <string>

#include "tw/client/models/spawn_prop.hpp"
#include "tw/client/terrain/landmark_shapes.hpp"
#include "tw/client/terrain/scenery_hash.hpp"
#include "tw/common/float_order.hpp"
#include "tw/common/numbers.hpp"
#include "tw/common/saturate.hpp"
#include "tw/world/queries.hpp"

namespace tw::client {
namespace {

using engine::Vec3;

float fmax(float a, float b) { return tw::max_ignore_nan(a, b); }

// One row per kind. The lookup stops at the first row that matches, so a second row for the same
// kind would have no effect.
struct ModelRule {
  const char* kind;
  const char* key_low;   // model_pick < 0.5
  const char* key_high;  // otherwise
  // Adds PI to the landmark's yaw, turning the model to face the other way.
  bool half_turn;
  bool fit;
  float view_distance;
};

// Kinds placed as one model; the size passed is worked out per kind below.
constexpr ModelRule MODEL_RULES[] = {
    {"hall", "building_tavern_red", "building_barracks_red", true, true, 0.0f},
    {"house", "building_home_A_red", "building_home_B_red", true, true, 0.0f},
    {"stall", "building_market_red", "building_market_red", true, true, 0.0f},
    {"tower", "building_tower_A_red", "building_tower_A_red", true, true, 0.0f},
    {"chapel", "building_church_red", "building_church_red", true, true, 0.0f},
    {"smithy", "building_blacksmith_red", "building_blacksmith_red", true, true, 0.0f},
    {"tent", "tent", "tent", true, true, 300.0f},
    {"well", "well", "well", true, true, 0.0f},
    {"gate", "wall_straight_gate", "wall_straight_gate", false, false, 0.0f},
    {"shrine", "shrine", "shrine", true, true, 0.0f},
    {"waystone", "waymark_tall", "waymark_tall", true, true, 300.0f},
    {"campfire", "campfire_tents", "campfire_tents", true, true, 300.0f},
    {"great_tree", "tree_cluster_1", "tree_cluster_1", false, true, 0.0f},
    {"ruin", "watchtower_ruin", "watchtower_ruin", true, true, 0.0f},
};

// Raises sizes that are too small for the model's proportions: a shrine with sx = 5 and sy = 4
// becomes 6 high, and a campfire is at least 6 by 6. Larger values pass unchanged.
Vec3 table_size(const std::string& kind, float sx, float sy, float sz) {
  if (kind == "shrine") return {sx, fmax(sy, 1.2f * sx), sz};
  if (kind == "waystone") return {sx, fmax(sy, sx + sx), sz};
  if (kind == "campfire") return {fmax(sx, 6.0f), sy, fmax(sz, 6.0f)};
  if (kind == "great_tree") return {sx, fmax(sy, sx), sz};
  if (kind == "ruin") return {sx, fmax(sy, 1.5f * sx), sz};
  return {sx, sy, sz};
}

bool place_wall(engine::Commands& commands, const ModelCache& cache, const tw::world::Landmark& l, Vec3 ground) {
  const float sx = l.size[0];
  const float sy = l.size[1];
  const float sz = l.size[2];
  const float t = sy / 1.1f;
  const float nominal = t + t;
  // At least one segment, as n divides sx below.
  const float q = fmax(std::ceil(sx / nominal), 1.0f);
  std::int32_t n = tw::saturating_cast<std::int32_t>(q);
  if (n > MAX_WALL_SEGMENTS) n = MAX_WALL_SEGMENTS;
  // Worked out from the capped count, so the segments still cover the whole of sx, only stretched.
  const float w = sx / static_cast<float>(n);
  const engine::Quat rotation = engine::Quat::rotation_y(l.yaw);
  for (std::int32_t i = 0; i < n; ++i) {
    const float u = (static_cast<float>(i) + 0.5f) * w - 0.5f * sx;
    const Vec3 pos = ground + rotation * Vec3{u, 0.0f, 0.0f};
    // A false result makes the caller draw the plain shape, which after the first segment would
    // overlap those already standing.
    const bool placed = spawn_prop(commands, cache, "wall_straight", pos, l.yaw, {w, sy, sz}, false, 0.0f);
    // Only the first segment decides whether the wall has a model at all.
    if (i == 0 && !placed) return false;
  }
  return true;
}

// One pick settles both the turn and the model, so equal picks give equal trees; the landmark's
// own yaw is not used.
bool place_tree(engine::Commands& commands, const ModelCache& cache, const tw::world::Landmark& l, Vec3 ground,
                float model_pick) {
  static constexpr const char* KEYS[] = {"tree_tall_1", "tree_tall_2", "tree_tall_3",
                                         "tree_low_2",  "tree_low_3",  "tree_cluster_1"};
  const float h = fmax(l.size[1], 4.0f);
  const float yaw = model_pick * TWO_PI_F;
  std::uint32_t k = tw::saturating_cast<std::uint32_t>(model_pick * 6.0f);
  // A pick of 1 would give index 6, one past the end. A pick of 0.5 gives 3, tree_low_2.
  if (k > 5) k = 5;
  if (spawn_prop(commands, cache, KEYS[k], ground, yaw, {h, h, h}, true, 380.0f)) return true;
  // Dividing by 1.2 cancels the factor on the height below: h = 6 gives h2 = 5 and a box of 3 by 6
  // by 3.
  const float h2 = h / 1.2f;
  return spawn_prop(commands, cache, model_pick < 0.5f ? "tree_single_A" : "tree_single_B", ground, yaw,
                    {h2 * 0.6f, h2 * 1.2f, h2 * 0.6f}, false, 380.0f);
}

// Height follows the larger ground side, not size[1]: a side of 4 gives a boulder 2.8 high or a
// cluster 1.4 high. The model is sunk by 0.1 so that its edge doesn't float on uneven ground.
bool place_rock(engine::Commands& commands, const ModelCache& cache, const tw::world::Landmark& l, Vec3 ground,
                float model_pick) {
  const bool boulder = model_pick < 0.5f;
  const float factor = boulder ? 0.7f : 0.35f;
  const float m = fmax(fmax(l.size[0], l.size[2]), 1.0f);
  return spawn_prop(commands, cache, boulder ? "rock_boulder" : "rock_cluster", {ground.x, ground.y - 0.1f, ground.z},
                    model_pick * TWO_PI_F, {m, factor * m, m}, true, 300.0f);
}

// Returns false for a kind without a row, such as statue or bridge, and when spawn_prop reports
// failure. The caller treats both alike.
bool place_model(engine::Commands& commands, const ModelCache& cache, const tw::world::Landmark& l, Vec3 ground,
                 float model_pick) {
  if (l.kind == "wall") return place_wall(commands, cache, l, ground);
  if (l.kind == "tree") return place_tree(commands, cache, l, ground, model_pick);
  if (l.kind == "rock") return place_rock(commands, cache, l, ground, model_pick);
  for (const ModelRule& rule : MODEL_RULES) {
    if (l.kind != rule.kind) continue;
    const char* key = model_pick < 0.5f ? rule.key_low : rule.key_high;
    const float yaw = rule.half_turn ? l.yaw + PI_F : l.yaw;
    return spawn_prop(commands, cache, key, ground, yaw, table_size(l.kind, l.size[0], l.size[1], l.size[2]), rule.fit,
                      rule.view_distance);
  }
  return false;
}

}  // namespace

// Both picks depend on the whole-number position alone, so a landmark looks the same on each run.
// Shifting x by 7 gives the model a different hash input from the shape.
LandmarkPicks landmark_picks(tw::P2 pos) {
  const std::int32_t ix = tw::saturating_cast<std::int32_t>(pos.x);
  const std::int32_t iz = tw::saturating_cast<std::int32_t>(pos.z);
  // Added as unsigned because x may sit at the top of the signed range, where a signed addition
  // would overflow, which is undefined.
  const auto ix7 = static_cast<std::int32_t>(static_cast<std::uint32_t>(ix) + 7u);
  return LandmarkPicks{point_hash(ix7, iz), point_hash(ix, iz)};
}

void spawn_landmarks(engine::Commands& commands, const tw::world::World& world, const ModelCache& cache,
                     engine::Assets<engine::Mesh>& meshes, engine::Assets<engine::StandardMaterial>& materials) {
  // Built once up front and shared by all fallback shapes and intersection markers.
  const ShapeKit kit = make_shape_kit(meshes, materials);
  for (const tw::world::Region& region : world.regions) {
    for (const tw::world::Landmark& l : region.landmarks) {
      const Vec3 ground{l.pos.x, tw::world::height_at(world, l.pos.x, l.pos.z), l.pos.z};
      const LandmarkPicks picks = landmark_picks(l.pos);
      if (place_model(commands, cache, l, ground, picks.model_pick)) continue;
      spawn_landmark_shape(commands, kit, l, ground, picks.shape_pick);
    }
    for (const tw::world::Intersection& x : region.intersections) {
      spawn_intersection_marker(commands, kit, {x.pos.x, tw::world::height_at(world, x.pos.x, x.pos.z), x.pos.z});
    }
  }
}

}  // namespace tw::client
