// Landmarks, procedural shapes, intersection markers, decor, the town's
// dressing with its notice board, and veil walls following the region states.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <map>
#include <set>

#include "terrain_fixtures.hpp"
#include "tw/client/game/apply_server_message.hpp"
#include "tw/client/terrain/landmark_shapes.hpp"
#include "tw/client/terrain/landmarks.hpp"
#include "tw/client/terrain/scenery_props.hpp"
#include "tw/client/terrain/veil_and_mips.hpp"
#include "tw/client/terrain/water.hpp"
#include "tw/client/terrain/world_scenery.hpp"
#include "tw/engine/render/light.hpp"
#include "tw/engine/app/app.hpp"
#include "tw/engine/assets/asset_server.hpp"
#include "tw/engine/render/screenshot.hpp"
#include "tw/testing/temp_dir.hpp"
#include "tw/engine/math/transform.hpp"
#include "tw/engine/render/components.hpp"
#include "tw/engine/render/visibility.hpp"
#include "tw/world/queries.hpp"

namespace tw::client {
namespace {

using testing::Stage;
using tw::world::Landmark;

// The size array is width along x, height, then depth along z, in the landmark's own axes before
// the yaw is applied. Fields that are not set here keep the Landmark defaults.
Landmark landmark(std::string kind, float x, float z, std::array<float, 3> size, float yaw = 0.0f) {
  Landmark l;
  l.kind = std::move(kind);
  l.pos = tw::P2{x, z};
  l.yaw = yaw;
  l.size = size;
  return l;
}

// The plain values of one drawn entity, taken from its components so that a test can index and
// compare them without going back to the world.
struct Spawned {
  engine::Handle<engine::Mesh> mesh;
  engine::Transform transform;
};

// Results follow the order of the Mesh3d storage, and several tests index into them by spawn
// order. Each mesh entity must also carry a Transform, because the pointer is dereferenced
// unchecked. A world that has no Mesh3d storage gives an empty list.
std::vector<Spawned> spawned(engine::World& world) {
  std::vector<Spawned> out;
  const auto* meshes = world.storage<engine::Mesh3d>();
  if (meshes == nullptr) return out;
  for (engine::Entity e : meshes->entities())
    out.push_back({world.get<engine::Mesh3d>(e)->mesh, *world.get<engine::Transform>(e)});
  return out;
}

// Searches the catalog for the handle. A mesh that no prop owns must have been built in code, so
// it gets the name "(shape)", which the tests use to tell procedural parts from catalog models.
std::string key_of(const ModelCache& cache, engine::Handle<engine::Mesh> mesh) {
  for (const auto& [key, prop] : cache.props)
    if (prop.mesh == mesh) return key;
  return "(shape)";
}

TEST(Landmarks, PicksComeFromTheTruncatedPosition) {
  // Both coordinates lose their fraction, so (0.5, -0.5) is picked as (0, 0). The shape pick is
  // then 0 and the model pick 39466 / 65535, about 0.6022.
  const LandmarkPicks near_origin = landmark_picks({0.5f, -0.5f});
  EXPECT_EQ(near_origin.shape_pick, 0.0f);
  EXPECT_EQ(near_origin.model_pick, 39466.0f / 65535.0f);
  // Truncation goes toward zero: -0.9 and 0.9 both become 0, and 300.2 and 300.7 both become 300.
  // Rounding down would turn -0.9 into -1 and part the two picks.
  const LandmarkPicks a = landmark_picks({-0.9f, 300.2f});
  const LandmarkPicks b = landmark_picks({0.9f, 300.7f});
  EXPECT_EQ(a.model_pick, b.model_pick);
  EXPECT_EQ(a.shape_pick, b.shape_pick);
  // NaN has no integer value, so it needs its own answer: the pick must come out as the defined
  // value 0.
  EXPECT_EQ(landmark_picks({NAN, NAN}).shape_pick, 0.0f);
}

TEST(Landmarks, KindsBecomeTheirCatalogProps) {
  // One landmark kind with the prop, scale, turn and visibility range it must get. The half_turn
  // flag is not read for trees and rocks, whose yaw is checked by another rule.
  struct Case {
    const char* kind;
    std::array<float, 3> size;
    const char* key;
    float scale_x;  // expected uniform (fit) scale, or the x scale
    bool half_turn;
    float range;  // 0: none
  };
  // At (0.5, 0.5) model_pick is about 0.6022: the second variant of two.
  const Case cases[] = {
      {"hall", {14.4f, 8, 15.7f}, "building_barracks_red", 10.0f, true, 0},
      {"house", {8.7f, 6, 11}, "building_home_B_red", 10.0f, true, 0},
      {"stall", {3.6f, 3, 2.64f}, "building_market_red", 2.0f, true, 0},
      {"tower", {4.95f, 12, 5.75f}, "building_tower_A_red", 5.0f, true, 0},
      {"chapel", {10.3f, 12, 11.6f}, "building_church_red", 10.0f, true, 0},
      {"smithy", {12.9f, 7, 12.5f}, "building_blacksmith_red", 10.0f, true, 0},
      {"tent", {1.04f, 3, 2.08f}, "tent", 2.0f, true, 300},
      {"well", {1.806f, 3, 1.686f}, "well", 3.0f, true, 0},
      {"gate", {8, 5.64f, 1.8f}, "wall_straight_gate", 4.0f, false, 0},
      {"shrine", {7.56f, 1, 7.37f}, "shrine", 10.0f, true, 0},
      {"waystone", {0.896f, 1, 0.904f}, "waymark_tall", 2.0f, true, 300},
      {"campfire", {1, 1, 1}, "campfire_tents", 6.0f / 0.948f, true, 300},
      {"great_tree", {7.33f, 20, 7.34f}, "tree_cluster_1", 10.0f, false, 0},
      {"ruin", {5.91f, 9, 6.36f}, "watchtower_ruin", 10.0f, true, 0},
      {"tree", {2, 8, 2}, "tree_low_2", 8.0f / 0.949f, false, 380},
      {"rock", {0.901f, 1, 1.916f}, "rock_cluster", 1.916f / 0.958f, false, 300},
  };
  // A fresh stage for each kind keeps exactly one mesh entity in the world, so index 0 below is
  // that landmark.
  for (const Case& c : cases) {
    Stage s;
    const ModelCache cache = testing::full_cache(s.meshes, s.materials);
    auto region = testing::flat_region(0, 0, 3.0f);
    // The position truncates to (0, 0), which fixes the picks, and the yaw of 0.25 is small enough
    // to tell apart from a half turn or a picked yaw.
    region.landmarks.push_back(landmark(c.kind, 0.5f, 0.5f, c.size, 0.25f));
    const auto world = testing::world_of({region});
    spawn_landmarks(s.commands, world, cache, s.meshes, s.materials);
    s.apply();
    const auto all = spawned(s.world);
    ASSERT_EQ(all.size(), 1u) << c.kind;
    EXPECT_EQ(key_of(cache, all[0].mesh), c.key) << c.kind;
    EXPECT_NEAR(all[0].transform.scale.x, c.scale_x, 1e-3f) << c.kind;
    // For a turn about the y axis alone, y = sin(yaw / 2) and w = cos(yaw / 2), so twice their
    // atan2 gives the yaw back. A half turn on 0.25 reads as about 3.3916.
    const float yaw = 2.0f * std::atan2(all[0].transform.rotation.y, all[0].transform.rotation.w);
    // Trees and rocks ignore the landmark's own yaw. Theirs is the model pick as a share of a full
    // turn, here 0.6022 * 6.2832, or about 3.784 instead of 0.25.
    if (std::string(c.kind) == "tree" || std::string(c.kind) == "rock") {
      EXPECT_NEAR(yaw, landmark_picks({0.5f, 0.5f}).model_pick * 6.2831855f, 1e-4f) << c.kind;
    } else {
      EXPECT_NEAR(yaw, c.half_turn ? 0.25f + 3.1415927f : 0.25f, 1e-4f) << c.kind;
    }
    // A range of 0 in the table means the entity must have no VisibilityRange component at all,
    // not one that ends at 0.
    const auto* range = s.world.get<engine::VisibilityRange>(s.world.storage<engine::Mesh3d>()->entities()[0]);
    if (c.range > 0.0f) {
      ASSERT_NE(range, nullptr) << c.kind;
      EXPECT_EQ(range->end_margin.end, c.range);
    } else {
      EXPECT_EQ(range, nullptr) << c.kind;
    }
  }
}

TEST(Landmarks, WallsAreCutIntoSegments) {
  Stage s;
  const ModelCache cache = testing::full_cache(s.meshes, s.materials);
  auto region = testing::flat_region(0, 0, 3.0f);
  region.landmarks.push_back(landmark("wall", 100.0f, 100.0f, {10.0f, 2.2f, 0.8f}));
  region.landmarks.push_back(landmark("wall", 200.0f, 100.0f, {3.0f, 2.2f, 0.8f}));
  spawn_landmarks(s.commands, testing::world_of({region}), cache, s.meshes, s.materials);
  s.apply();
  const auto all = spawned(s.world);
  // The 10 m wall gives three segments and the 3 m wall stays whole, which makes four.
  ASSERT_EQ(all.size(), 4u);
  std::vector<float> xs;
  for (const auto& p : all) {
    EXPECT_EQ(key_of(cache, p.mesh), "wall_straight");
    EXPECT_EQ(p.transform.translation.y, 3.0f);
    xs.push_back(p.transform.translation.x);
  }
  // Sorting makes the position checks independent of spawn order, and the wall at x = 200 always
  // ends up last.
  std::sort(xs.begin(), xs.end());
  // Three segments of 3.333 m fill the 10 m wall, so their centres lie 3.333 m apart around its
  // middle: 96.667, 100 and 103.333.
  EXPECT_NEAR(xs[0], 100.0f - 10.0f / 3.0f, 1e-4f);
  EXPECT_NEAR(xs[1], 100.0f, 1e-4f);
  EXPECT_NEAR(xs[2], 100.0f + 10.0f / 3.0f, 1e-4f);
  EXPECT_NEAR(xs[3], 200.0f, 1e-4f);
  // The stretch differs by axis: a 3.333 m segment of a model 2 units long needs 1.667 along x,
  // while the height needs 2.0. This reads the unsorted list, so index 0 must belong to the first
  // wall; the 3 m wall would give 1.5.
  EXPECT_NEAR(all[0].transform.scale.x, (10.0f / 3.0f) / 2.0f, 1e-5f);
  EXPECT_NEAR(all[0].transform.scale.y, 2.0f, 1e-5f);
}

TEST(Landmarks, ShapesStandInWithoutModels) {
  const std::pair<const char*, std::size_t> cases[] = {
      {"hall", 2},   {"chapel", 4}, {"tent", 6},       {"wall", 1},     {"fence", 1},    {"gate", 3},
      {"well", 2},   {"tree", 2},   {"great_tree", 2}, {"rock", 1},     {"ruin", 3},     {"tower", 2},
      {"shrine", 3}, {"statue", 3}, {"bridge", 1},     {"waystone", 2}, {"campfire", 1}, {"Hall", 1},
  };
  // An empty cache holds no prop for any kind, so each landmark must break down into its full
  // number of procedural parts. "Hall" in the table shows that kinds are matched by case: it gets
  // the single part of an unknown kind, not the two of "hall".
  for (auto [kind, parts] : cases) {
    Stage s;
    const ModelCache empty;
    auto region = testing::flat_region(0, 0, 3.0f);
    region.landmarks.push_back(landmark(kind, 10.0f, 10.0f, {2.0f, 3.0f, 2.0f}));
    spawn_landmarks(s.commands, testing::world_of({region}), empty, s.meshes, s.materials);
    s.apply();
    EXPECT_EQ(spawned(s.world).size(), parts) << kind;
  }
  // With the catalog, only fence, statue and bridge are procedural.
  Stage s;
  const ModelCache cache = testing::full_cache(s.meshes, s.materials);
  auto region = testing::flat_region(0, 0, 3.0f);
  // All three may share one spot, because the check looks only at which mesh each part uses.
  for (const char* kind : {"fence", "statue", "bridge"}) region.landmarks.push_back(landmark(kind, 10, 10, {2, 3, 2}));
  spawn_landmarks(s.commands, testing::world_of({region}), cache, s.meshes, s.materials);
  s.apply();
  for (const auto& p : spawned(s.world)) EXPECT_EQ(key_of(cache, p.mesh), "(shape)");
}

TEST(Landmarks, ShapePartsFollowTheirTables) {
  // A well of size (2, 3, 2): ring 0..1 m above ground, roof base at 2.2 m whatever the height.
  const auto well = landmark_shape_parts(landmark("well", 0, 0, {2, 3, 2}), 0.0f);
  ASSERT_EQ(well.size(), 2u);
  // A box is placed by its centre, so a part 1 m tall that stands on the ground has its offset at
  // 0.5.
  EXPECT_EQ(well[0].offset.y, 0.5f);
  EXPECT_EQ(well[0].scale.y, 1.0f);
  EXPECT_EQ(well[1].mesh, ShapeMesh::Pyramid);
  EXPECT_EQ(well[1].offset.y, 2.2f);
  // Thresholds: p = 0.6 still red roof; 0.5 blue canopy and dark crown; 0.35 sphere crown.
  EXPECT_EQ(landmark_shape_parts(landmark("hall", 0, 0, {4, 4, 4}), 0.6f)[1].material, Swatch::RedRoof);
  // The boundary belongs to the red roof: 0.6 is still red, and the first value tried above it,
  // 0.61, is slate.
  EXPECT_EQ(landmark_shape_parts(landmark("hall", 0, 0, {4, 4, 4}), 0.61f)[1].material, Swatch::SlateRoof);
  EXPECT_EQ(landmark_shape_parts(landmark("tent", 0, 0, {4, 4, 4}), 0.5f)[1].material, Swatch::BlueCloth);
  // One pick drives two choices with different limits. At 0.35 the crown is still a sphere, and
  // because 0.35 also lies under the 0.5 limit its leaves are dark.
  const auto tree = landmark_shape_parts(landmark("tree", 0, 0, {2, 2, 2}), 0.35f);
  EXPECT_EQ(tree[1].mesh, ShapeMesh::Sphere);
  EXPECT_EQ(tree[1].material, Swatch::LeafDark);
  EXPECT_EQ(tree[0].scale.y, 1.6f);
  EXPECT_NEAR(tree[1].offset.y, 2.48f, 1e-6f);
  // The chapel's third part rises to 14 m although the landmark is only 10 m high, and it stands
  // 2.8 m off centre toward -z. The fourth part sits on top of it at 14.
  const auto chapel = landmark_shape_parts(landmark("chapel", 0, 0, {6, 10, 8}), 0.0f);
  EXPECT_EQ(chapel[2].scale.y, 14.0f);
  EXPECT_NEAR(chapel[2].offset.z, -2.8f, 1e-6f);
  EXPECT_EQ(chapel[3].offset.y, 14.0f);
  // An unknown kind falls back to one part. Its width is held at a minimum of 0.5, but the
  // vertical offset is still half of the given height: 0.2 / 2 = 0.1.
  const auto small = landmark_shape_parts(landmark("obelisk", 0, 0, {0.2f, 0.2f, 0.2f}), 0.0f);
  EXPECT_EQ(small[0].scale.x, 0.5f);
  EXPECT_NEAR(small[0].offset.y, 0.1f, 1e-7f);
  // The first pyramid face: outward normal (0, 0.4472, -0.8944), counter-clockwise seen from outside.
  const engine::Mesh pyramid = pyramid_mesh();
  // Four faces with three vertices each: corners are not shared, so each face can keep its own
  // flat normal.
  ASSERT_EQ(pyramid.vertex_count(), 12u);
  // A unit pyramid rises 1 over a half width of 0.5, so the face normal is (0, 0.5, -1) brought to
  // length 1, which is (0, 0.4472, -0.8944).
  EXPECT_NEAR(pyramid.normals[0].y, 0.4472f, 1e-4f);
  EXPECT_NEAR(pyramid.normals[0].z, -0.8944f, 1e-4f);
}

TEST(Landmarks, GateJambsTurnWithTheYawAndDiscsDoNot) {
  Stage s;
  const ModelCache empty;
  auto region = testing::flat_region(0, 0, 3.0f);
  const float yaw = 0.7f;
  region.landmarks.push_back(landmark("gate", 100.0f, 200.0f, {10.0f, 4.0f, 1.0f}, yaw));
  region.intersections.push_back(tw::world::Intersection{"x", "Crossing", {50.0f, 60.0f}});
  region.intersections.push_back(tw::world::Intersection{"y", "Fork", {70.0f, 60.0f}});
  spawn_landmarks(s.commands, testing::world_of({region}), empty, s.meshes, s.materials);
  s.apply();
  const auto all = spawned(s.world);
  // Three gate parts come first, followed by one disc for each of the two intersections. The
  // indices below depend on that order.
  ASSERT_EQ(all.size(), 5u);
  const engine::Vec3 jamb = all[0].transform.translation;
  // The jamb's local offset is (-4.5, 2, 0). Turned by 0.7 about y, x becomes -4.5 * cos and z
  // becomes +4.5 * sin, which puts it near (96.56, 202.90). The opposite sign on z would mean a
  // turn the wrong way.
  EXPECT_NEAR(jamb.x, 100.0f - 4.5f * std::cos(yaw), 1e-4f);
  EXPECT_NEAR(jamb.y, 3.0f + 2.0f, 1e-5f);
  EXPECT_NEAR(jamb.z, 200.0f + 4.5f * std::sin(yaw), 1e-4f);
  // Discs take no yaw from anything. One that is 0.1 thick has its centre at 3.05, so its
  // underside rests exactly on the ground at 3.0.
  for (std::size_t i = 3; i < 5; ++i) {
    EXPECT_EQ(all[i].transform.rotation.y, 0.0f);
    EXPECT_EQ(all[i].transform.scale.x, 6.0f);
    EXPECT_EQ(all[i].transform.scale.y, 0.1f);
    EXPECT_EQ(all[i].transform.translation.y, 3.05f);
  }
}

TEST(Landmarks, EverySampleWorldLandmarkIsPlaced) {
  Stage s;
  const ModelCache cache = testing::full_cache(s.meshes, s.materials);
  const auto& world = testing::sample_world();
  spawn_landmarks(s.commands, world, cache, s.meshes, s.materials);
  s.apply();
  std::size_t expected_shapes = 0;
  std::size_t landmarks = 0;
  std::set<std::string> kinds;
  for (const auto& region : world.regions) {
    // Each intersection adds one disc, and discs are procedural even with a full catalog.
    expected_shapes += region.intersections.size();
    for (const auto& l : region.landmarks) {
      ++landmarks;
      kinds.insert(l.kind);
      // These kinds have no catalog model, so their parts are counted with the same table function
      // that the spawner's shapes come from. The pick of 0 matters only for looks here, not for
      // the count.
      if (l.kind == "fence" || l.kind == "statue" || l.kind == "bridge")
        expected_shapes += landmark_shape_parts(l, 0.0f).size();
    }
  }
  std::size_t shapes = 0;
  std::size_t props = 0;
  // The conditional yields one of the two counters itself, so the increment lands on the chosen
  // one.
  for (const auto& p : spawned(s.world)) (key_of(cache, p.mesh) == "(shape)" ? shapes : props)++;
  EXPECT_EQ(shapes, expected_shapes);
  EXPECT_GE(props, landmarks - (expected_shapes > 0 ? 0 : 0) - 50);
  EXPECT_GT(kinds.size(), 5u);
}

TEST(Decor, ScatterOnlyOverHuntingRegionsAndDeterministic) {
  {
    Stage s;
    const ModelCache cache = testing::full_cache(s.meshes, s.materials);
    // A plain flat region is no hunting ground, so the count must be exactly zero even though
    // every prop is available.
    auto road = testing::flat_region(0, 0, 3.0f);
    EXPECT_EQ(scatter_decor(s.commands, testing::world_of({road}), cache), 0u);
  }
  const auto& world = testing::sample_world();
  Stage a;
  Stage b;
  const ModelCache ca = testing::full_cache(a.meshes, a.materials);
  const ModelCache cb = testing::full_cache(b.meshes, b.materials);
  const std::uint32_t first = scatter_decor(a.commands, world, ca);
  const std::uint32_t second = scatter_decor(b.commands, world, cb);
  EXPECT_EQ(first, second);
  // A lower bound on the count keeps the comparison loop below from passing on an empty scatter.
  EXPECT_GT(first, 1000u);
  a.apply();
  b.apply();
  const auto pa = spawned(a.world);
  const auto pb = spawned(b.world);
  // The loop reads both lists with one index, so a difference in length has to stop the test
  // first.
  ASSERT_EQ(pa.size(), pb.size());
  std::map<std::string, int> per_kind;
  for (std::size_t i = 0; i < pa.size(); ++i) {
    EXPECT_EQ(pa[i].transform.translation.x, pb[i].transform.translation.x);
    EXPECT_EQ(pa[i].transform.scale.x, pb[i].transform.scale.x);
    ++per_kind[key_of(ca, pa[i].mesh)];
    // Decor must keep off the road, judged by the ground kind under each prop's final position.
    EXPECT_NE(tw::world::ground_at(world, pa[i].transform.translation.x, pa[i].transform.translation.z),
              tw::world::Ground::Road);
  }
  EXPECT_EQ(per_kind.size(), 7u);
  // Without the catalog nothing is placed or counted.
  Stage c;
  EXPECT_EQ(scatter_decor(c.commands, world, ModelCache{}), 0u);
}

TEST(TownDressing, BoardAloneOrWithEveryProp) {
  const auto& world = testing::sample_world();
  Stage empty;
  // With no models at all the notice board is still built, and its pieces alone make up the 41.
  EXPECT_EQ(dress_town(empty.commands, world, ModelCache{}, empty.materials, empty.meshes), 41u);
  Stage full;
  const ModelCache cache = testing::full_cache(full.meshes, full.materials);
  // The full catalog adds 23 props to the 41 board pieces.
  EXPECT_EQ(dress_town(full.commands, world, cache, full.materials, full.meshes), 64u);
  full.apply();
  const auto all = spawned(full.world);
  ASSERT_EQ(all.size(), 64u);
  // Row 1: a barrel turned 200 degrees, 0.9 m across at its widest.
  EXPECT_EQ(key_of(cache, all[1].mesh), "barrel");
  const float yaw = 2.0f * std::atan2(all[1].transform.rotation.y, all[1].transform.rotation.w);
  // The half angle can read as negative when the quaternion has the opposite sign: 200 degrees
  // would then show as -160. Adding a full turn before fmod maps both readings to 200.
  EXPECT_NEAR(std::fmod(yaw + 6.2831855f, 6.2831855f), 200.0f * 3.1415927f / 180.0f, 1e-4f);
  // The barrel model is 0.2 across, so a width of 0.9 m needs a scale of 4.5.
  EXPECT_NEAR(all[1].transform.scale.x * 0.2f, 0.9f, 1e-5f);
  EXPECT_NEAR(all[1].transform.scale.y, all[1].transform.scale.x, 1e-5f);
  // The barrel is sunk 5 cm below the ground height at its own position.
  EXPECT_NEAR(all[1].transform.translation.y, tw::world::height_at(world, 475.0f, 554.5f) - 0.05f, 1e-5f);
}

TEST(VeilWalls, FollowTheRegionStatesOfTheGameState) {
  engine::App app;
  auto world = testing::world_of({testing::flat_region(0, 0), testing::flat_region(4, 1), testing::flat_region(5, 1)});
  // Only these two regions have an opening condition. Region (0, 0) keeps its default and gets no
  // walls.
  world.regions[1].open = tw::world::ByOnline{1};
  world.regions[2].open = tw::world::ByOnline{2};
  engine::Assets<engine::Mesh> meshes;
  engine::Assets<engine::StandardMaterial> materials;
  {
    engine::CommandQueue queue;
    engine::Commands commands(&app.world(), &queue);
    // Four walls for each of the two conditional regions. They exist only after the queue is
    // applied, so that must happen before the storage is read.
    EXPECT_EQ(spawn_veil_walls(commands, world, meshes, materials), 8u);
    queue.apply(app.world());
  }
  const auto walls = app.world().storage<VeilWall>()->entities();
  // The low-x wall of region (4, 1) sits 2 m inside its border, turned a quarter.
  const auto* low_x = app.world().get<engine::Transform>(walls[2]);
  // Regions are 1024 m wide, so region 4 starts at 4 * 1024 = 4096. The wall is centred along its
  // border, at 1024 + 512 on z.
  EXPECT_EQ(low_x->translation.x, 4096.0f + 2.0f);
  EXPECT_EQ(low_x->translation.z, 1024.0f + 512.0f);
  app.insert_resource(make_game_state({}, {}, {}));
  app.add_systems(engine::Update, engine::sys<update_veil_walls>);

  // Counts the walls of a region that are not hidden. The x coordinate is enough to name the
  // region because the two differ in it.
  auto shown = [&](std::int16_t x) {
    std::size_t n = 0;
    for (engine::Entity e : walls) {
      if (app.world().get<VeilWall>(e)->region.x != x) continue;
      if (*app.world().get<engine::Visibility>(e) != engine::Visibility::Hidden) ++n;
    }
    return n;
  };
  // Goes through the real message handler, so the test covers the path from a server message to
  // the walls and not just the system.
  auto send = [&](std::vector<std::tuple<std::int16_t, std::int16_t, protocol::RegionState>> regions) {
    auto state = app.world().get_resource_mut<GameState>();
    apply_server_message(state->write(), protocol::S2C{protocol::s2c::World{std::move(regions), 3}});
  };
  // No region list has arrived yet, and a region with no known state counts as closed, so all
  // eight walls stand.
  app.update();
  EXPECT_EQ(shown(4), 4u);
  EXPECT_EQ(shown(5), 4u);
  send({{4, 1, protocol::RegionState::Open}, {5, 1, protocol::RegionState::Sealed}});
  app.update();
  EXPECT_EQ(shown(4), 0u);
  EXPECT_EQ(shown(5), 4u);
  // Each message replaces the whole list: region 4 is no longer named, so its walls return. Region
  // 5 is named twice and the later entry wins, and Quiet lowers the veil just as Open does.
  send({{5, 1, protocol::RegionState::Sealed}, {5, 1, protocol::RegionState::Quiet}});
  app.update();
  EXPECT_EQ(shown(4), 4u);
  EXPECT_EQ(shown(5), 0u);
  // An empty list names no region, so both veils come back.
  send({});
  app.update();
  EXPECT_EQ(shown(4), 4u);
  EXPECT_EQ(shown(5), 4u);
  // Another change of the game state, the same region list: the walls are not touched.
  app.world().get_mut<engine::Visibility>(walls[0])->write() = engine::Visibility::Visible;
  // The clock is part of the game state but not of the region list. The system must compare the
  // list itself, or it would overwrite the value set by hand above.
  app.world().get_resource_mut<GameState>()->write().clock += 1.0;
  app.update();
  EXPECT_EQ(*app.world().get<engine::Visibility>(walls[0]), engine::Visibility::Visible);
  // A list that does differ makes the system write again, and it replaces the hand-set value.
  send({{4, 1, protocol::RegionState::Open}});
  app.update();
  EXPECT_EQ(*app.world().get<engine::Visibility>(walls[0]), engine::Visibility::Hidden);
}

TEST(WorldScenery, MaterialsTexturesAndAnEmptyWorld) {
  Stage s;
  std::vector<std::string> asked;
  // Records each requested path and hands out a reserved handle with no image behind it, so
  // nothing is read from disk.
  TextureSource textures = [&](const std::string& path) {
    asked.push_back(path);
    return s.images.reserve_handle();
  };
  const SceneryCounts counts =
      build_scenery(s.commands, testing::world_of({}), ModelCache{}, textures, s.meshes, s.materials, s.images);
  EXPECT_EQ(counts.terrain_layers, 0u);
  EXPECT_EQ(counts.veil_walls, 0u);
  // The notice board does not depend on any region, so even an empty world gets its 41 pieces.
  EXPECT_EQ(counts.dressing, 41u);
  // The textures are requested whatever the world contains, and their order is fixed; the first
  // and last paths pin it.
  ASSERT_EQ(asked.size(), 6u);
  EXPECT_EQ(asked[0], "fernhold/terrain/grass.png");
  EXPECT_EQ(asked[5], "fernhold/terrain/plaza_stone.png");
  s.apply();
  const auto* tt = s.world.get_resource<TerrainTextures>();
  ASSERT_NE(tt, nullptr);
  EXPECT_EQ(tt->images.size(), 6u);
  // The handles were only reserved and no image ever arrived, so none of the six may be marked as
  // done.
  EXPECT_EQ(tt->done, std::vector<bool>(6, false));
  EXPECT_NE(s.world.get_resource<WaterMaterial>(), nullptr);
  EXPECT_EQ(s.world.get_resource<engine::DirectionalLightShadowMap>()->size, 1024u);
  ASSERT_NE(s.world.storage<engine::DirectionalLight>(), nullptr);
  EXPECT_EQ(s.world.storage<engine::DirectionalLight>()->size(), 1u);

  for (std::size_t k = 0; k < TERRAIN_MATERIAL_COUNT; ++k) {
    const auto m = static_cast<TerrainMaterial>(k);
    const auto base = terrain_material(m, false, engine::Handle<engine::Image>{7});
    auto overlay = terrain_material(m, true, engine::Handle<engine::Image>{7});
    EXPECT_EQ(base.perceptual_roughness, 0.95f);
    EXPECT_TRUE(std::holds_alternative<engine::alpha::Opaque>(base.alpha_mode));
    EXPECT_TRUE(std::holds_alternative<engine::alpha::Blend>(overlay.alpha_mode));
    // An overlay is drawn over ground that has already been drawn, so it blends and carries a
    // depth bias that the opaque base does not need.
    EXPECT_EQ(overlay.depth_bias, 8.0f);
    const bool grass = m == TerrainMaterial::Grass;
    // Grass alone is tinted; the other materials show their texture's red channel unchanged.
    EXPECT_EQ(base.base_color.r, grass ? 0.78f : 1.0f);
    overlay.alpha_mode = base.alpha_mode;
    overlay.depth_bias = base.depth_bias;
    EXPECT_EQ(overlay.base_color.g, base.base_color.g);
  }
}

}  // namespace
}  // namespace tw::client
