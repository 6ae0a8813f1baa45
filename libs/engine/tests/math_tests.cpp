// Engine math, colours, mesh builders and the CPU side of the scene
// (transforms, visibility, camera projections), all without a GPU.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../src/render/sort_key.hpp"
#include "../src/render/view_slice.hpp"
#include "tw/engine/app/app.hpp"
#include "tw/engine/render/mesh_bounds.hpp"
#include "tw/engine/render/render_plugin.hpp"
#include "tw/engine/window/window_plugin.hpp"

namespace tw::engine {
namespace {

constexpr float PI = 3.14159265358979f;

void expect_near(Vec3 a, Vec3 b, float eps = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Math, QuaternionsRotateRightHandedAndCompose) {
  expect_near(Quat::rotation_y(PI / 2) * Vec3{1, 0, 0}, {0, 0, -1});
  expect_near(Quat::rotation_x(PI / 2) * Vec3{0, 1, 0}, {0, 0, 1});
  Quat q = Quat::rotation_y(0.3f) * Quat::rotation_x(1.1f);
  Vec3 v{0.2f, -1.0f, 3.0f};
  expect_near(q * v, Quat::rotation_y(0.3f) * (Quat::rotation_x(1.1f) * v));
  expect_near(Quat::from_rotation_arc({1, 0, 0}, {0, 0, 1}) * Vec3{1, 0, 0}, {0, 0, 1});
  expect_near(Quat::from_rotation_arc({0, 1, 0}, {0, -1, 0}) * Vec3{0, 1, 0}, {0, -1, 0});
  // Half way between two rotations about one axis is the half angle.
  expect_near(Quat::rotation_z(0.0f).slerp(Quat::rotation_z(1.0f), 0.5f) * Vec3{1, 0, 0},
              Quat::rotation_z(0.5f) * Vec3{1, 0, 0});
}

TEST(Math, MatricesInvertAndDecompose) {
  Transform t{{1, 2, 3}, Quat::rotation_y(0.7f) * Quat::rotation_x(-0.4f), {2, 0.5f, 3}};
  Mat4 m = t.to_matrix();
  Mat4 id = m * m.inverse();
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(id.at(r, c), r == c ? 1.0f : 0.0f, 1e-5f);
  }
  Transform back = GlobalTransform{m}.compute_transform();
  expect_near(back.translation, t.translation);
  expect_near(back.scale, t.scale, 1e-4f);
  expect_near(back.rotation * Vec3{0.3f, 0.1f, -2.0f}, t.rotation * Vec3{0.3f, 0.1f, -2.0f}, 1e-4f);
  expect_near(m.transform_point({1, 1, 1}), t.transform_point({1, 1, 1}));
  // A singular matrix has no inverse: zeros, never NaN.
  Mat4 flat = Mat4::from_scale({1, 0, 1}).inverse();
  EXPECT_EQ(flat.at(0, 0), 0.0f);
}

TEST(Math, LookingAtPointsForwardAtTheTarget) {
  Transform cam = Transform::from_xyz(3, 4, 5).looking_at({0, 1, 0}, {0, 1, 0});
  expect_near(cam.forward(), normalize(Vec3{-3, -3, -5}));
  EXPECT_NEAR(cam.right().y, 0.0f, 1e-6f);  // no roll
  // Straight down along the up vector still gives a valid rotation.
  Transform down = Transform::from_xyz(0, 10, 0).looking_at({0, 0, 0}, {0, 1, 0});
  expect_near(down.forward(), {0, -1, 0});
  // The view matrix agrees with the camera's inverse placement.
  Mat4 v = Mat4::look_at_rh({3, 4, 5}, {0, 1, 0}, {0, 1, 0});
  expect_near(v.transform_point({0, 1, 0}), cam.to_matrix().inverse().transform_point({0, 1, 0}), 1e-4f);
}

TEST(Math, SrgbAndLinearConvertBothWays) {
  struct Case {
    float srgb, linear;
  };
  for (Case c :
       {Case{0.0f, 0.0f}, Case{1.0f, 1.0f}, Case{0.5f, 0.21404f}, Case{0.04045f, 0.0031308f}, Case{0.735357f, 0.5f}}) {
    EXPECT_NEAR(srgb_to_linear(c.srgb), c.linear, 1e-5f) << c.srgb;
    EXPECT_NEAR(linear_to_srgb(c.linear), c.srgb, 1e-5f) << c.linear;
  }
  Color c = Color::from_linear(LinearRgba{0.2f, 0.4f, 0.8f, 0.5f});
  LinearRgba l = c.to_linear();
  EXPECT_NEAR(l.g, 0.4f, 1e-6f);
  EXPECT_EQ(l.a, 0.5f);  // alpha is linear in both
}

// Every closed builder: arrays agree, indices in range, and each triangle
// faces away from the shape's centre (counter-clockwise seen from outside).
TEST(MeshBuilders, ClosedShapesFaceOutward) {
  struct Case {
    std::string name;
    Mesh mesh;
    std::size_t vertices;
  };
  std::vector<Case> cases = {
      {"uv sphere 64x32", sphere_uv_mesh(1.0f, 64, 32), 65 * 33},
      {"icosphere 2", icosphere_mesh(0.5f, 2), 162},
      {"capsule", capsule_mesh(0.5f, 0.5f, 32, 16, 0), 33 * 34},
      {"box", box_mesh(1, 2, 3), 24},
      {"cone", cone_mesh(0.5f, 1.0f, 32), 66 + 33},
      {"cylinder", cylinder_mesh(0.9f, 30.0f, 32, 1, true), 66 + 66},
      {"torus", torus_mesh(0.1f, 1.0f, 24, 32), 33 * 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(c.mesh.validate().has_value());
    EXPECT_EQ(c.mesh.vertex_count(), c.vertices);
    EXPECT_EQ(c.mesh.normals.size(), c.mesh.vertex_count());
    EXPECT_EQ(c.mesh.uvs.size(), c.mesh.vertex_count());
    std::size_t inward = 0;
    for (std::size_t i = 0; i + 2 < c.mesh.index_count(); i += 3) {
      Vec3 a = c.mesh.positions[c.mesh.index_at(i)], b = c.mesh.positions[c.mesh.index_at(i + 1)],
           d = c.mesh.positions[c.mesh.index_at(i + 2)];
      Vec3 n = cross(b - a, d - a);
      if (length(n) < 1e-9f) continue;  // degenerate pole triangles
      Vec3 centroid = (a + b + d) / 3.0f;
      Vec3 outward = centroid;
      if (c.name == "torus") outward = centroid - normalize(Vec3{centroid.x, 0, centroid.z});
      if (dot(n, outward) <= 0.0f) ++inward;
    }
    EXPECT_EQ(inward, 0u);
  }
}

TEST(MeshBuilders, SizesAndPlaneTangentsAreAsAsked) {
  auto cone = cone_mesh(0.5f, 1.0f, 32).compute_aabb().value();
  expect_near(cone.min(), {-0.5f, -0.5f, -0.5f}, 1e-3f);
  expect_near(cone.max(), {0.5f, 0.5f, 0.5f}, 1e-3f);
  auto capsule = capsule_mesh(0.5f, 0.5f).compute_aabb().value();
  EXPECT_NEAR(capsule.max().y - capsule.min().y, 2.0f, 1e-5f);
  auto pillar = cylinder_mesh(0.9f, 30.0f).compute_aabb().value();
  EXPECT_NEAR(pillar.max().y, 30.0f, 1e-5f);
  auto torus = torus_mesh(0.1f, 1.0f).compute_aabb().value();
  EXPECT_NEAR(torus.max().x, 1.1f, 1e-5f);
  EXPECT_NEAR(torus.max().y, 0.1f, 1e-5f);
  Mesh plane = plane_mesh(512.0f);
  EXPECT_EQ(plane.vertex_count(), 4u);
  for (Vec4 t : plane.tangents) EXPECT_EQ(t, (Vec4{1, 0, 0, 1}));
  for (Vec3 n : plane.normals) EXPECT_EQ(n, (Vec3{0, 1, 0}));
  expect_near(plane.compute_aabb()->max(), {512, 0, 512});
  // A mesh whose arrays disagree is reported, naming the array.
  Mesh bad = box_mesh(1, 1, 1);
  bad.colors.resize(3);
  ASSERT_TRUE(bad.validate().has_value());
  EXPECT_NE(bad.validate()->find("colour"), std::string::npos);
  bad = box_mesh(1, 1, 1);
  std::get<std::vector<std::uint16_t>>(bad.indices)[5] = 24;
  EXPECT_TRUE(bad.validate().has_value());
}

// The scene's CPU side runs in a headless app: no window, no GL, yet
// transforms, visibility and cameras are kept and frames run.
// Welding keeps every triangle corner's attributes bit for bit and merges
// only vertices equal in every attribute.
TEST(MeshWeld, SharedCornersMergeAndTrianglesKeepTheirCorners) {
  // Two quads side by side, each with its own four corners. Of the two
  // corners on the shared edge one repeats its twin exactly; the other
  // differs only in the sign of a zero in its normal and stays apart.
  Mesh m;
  auto corner = [&m](Vec3 p, float nx) {
    m.positions.push_back(p);
    m.normals.push_back({nx, 1.0f, 0.0f});
    m.uvs.push_back({p.x, p.z});
    m.colors.push_back({1.0f, 1.0f, 1.0f, p.x / 2.0f});
  };
  corner({0, 0, 0}, 0.0f);
  corner({1, 0, 0}, 0.0f);
  corner({0, 0, 1}, 0.0f);
  corner({1, 0, 1}, 0.0f);
  corner({1, 0, 0}, -0.0f);  // vertex 1 but for the sign of the normal's zero
  corner({2, 0, 0}, 0.0f);
  corner({1, 0, 1}, 0.0f);  // vertex 3 again
  corner({2, 0, 1}, 0.0f);
  m.indices = std::vector<std::uint32_t>{0, 2, 1, 1, 2, 3, 4, 6, 5, 5, 6, 7};
  const auto welded = weld_identical_vertices(m);
  ASSERT_TRUE(welded.has_value());
  EXPECT_FALSE(welded->validate().has_value());
  EXPECT_EQ(welded->vertex_count(), 7u);
  ASSERT_EQ(welded->index_count(), m.index_count());
  for (std::size_t i = 0; i < m.index_count(); ++i) {
    const std::uint32_t a = m.index_at(i), b = welded->index_at(i);
    EXPECT_EQ(std::memcmp(&m.positions[a], &welded->positions[b], sizeof(Vec3)), 0) << i;
    EXPECT_EQ(std::memcmp(&m.normals[a], &welded->normals[b], sizeof(Vec3)), 0) << i;
    EXPECT_EQ(std::memcmp(&m.uvs[a], &welded->uvs[b], sizeof(Vec2)), 0) << i;
    EXPECT_EQ(std::memcmp(&m.colors[a], &welded->colors[b], sizeof(Vec4)), 0) << i;
  }
  EXPECT_TRUE(welded->tangents.empty());

  // Nothing to weld: no indices, or no vertex twice.
  Mesh plain = m;
  plain.indices = std::monostate{};
  EXPECT_FALSE(weld_identical_vertices(plain).has_value());
  EXPECT_FALSE(weld_identical_vertices(box_mesh(1, 2, 3)).has_value());
}

// A camera 80 m up looking down 20 degrees: which world boxes can reach the
// first 80 m of its view.
TEST(ViewSlice, BoxesInsideTouchingAndApart) {
  const Vec3 eye{0.0f, 80.0f, 0.0f};
  const Mat4 view =
      Transform::from_translation(eye).looking_at(eye + Vec3{0.0f, -70.0f, -188.0f}, {0, 1, 0}).to_matrix().inverse();
  const Mat4 view_proj = Mat4::perspective_rh(PI / 4.0f, 16.0f / 9.0f, 0.1f, 1000.0f) * view;
  const render::ViewSlice slice(render::slice_corners(view_proj.inverse(), 0.1f, 80.0f, 0.1f, 1000.0f));
  struct Case {
    const char* what;
    Aabb box;
    bool overlaps;
  };
  const Case cases[] = {
      {"a crate 40 m ahead on the line of sight", Aabb{eye + Vec3{0, -14, -37.5f}, {1, 1, 1}}, true},
      {"the camera's own spot", Aabb{eye, {0.5f, 0.5f, 0.5f}}, true},
      {"behind the camera", Aabb{eye + Vec3{0, 0, 20}, {2, 2, 2}}, false},
      {"ahead but past 80 m", Aabb{eye + Vec3{0, -35, -120}, {5, 5, 5}}, false},
      {"far off to the side", Aabb{eye + Vec3{300, -14, -37.5f}, {5, 5, 5}}, false},
      // The slice reaches no lower than 21 m above the ground: the ground
      // under and ahead of the camera lies outside although its box spans
      // the whole view from the side and from above.
      {"the ground slab below", Aabb{{0, 0, 0}, {500, 5, 300}}, false},
      {"a slab reaching 25 m up", Aabb{{0, 10, 0}, {500, 15, 300}}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(slice.overlaps(c.box, 0.05f), c.overlaps) << c.what;
}

// The scene's systems without a window or GPU.
void add_headless_scene(App& app) {
  WindowPlugin window;
  window.headless = true;
  app.add_plugins(window, RenderPlugin{});
}

TEST(SceneHeadless, TransformsAndVisibilityPropagateWithoutAGpu) {
  App app;
  add_headless_scene(app);
  World& w = app.world();
  Entity root = w.spawn(Transform{{10, 0, 0}, Quat::rotation_y(PI / 2), {2, 2, 2}}, Visibility::Hidden);
  Entity mid = w.spawn(Transform::from_xyz(1, 0, 0));
  Entity leaf = w.spawn(Transform::from_xyz(0, 1, 0), Visibility::Visible,
                        Mesh3d{w.get_resource_unmarked<Assets<Mesh>>()->add(box_mesh(1, 1, 1))});
  Entity inherits = w.spawn(Transform::from_xyz(0, 0, 1), Visibility::Inherited);
  w.set_parent(mid, root);
  w.set_parent(leaf, mid);
  w.set_parent(inherits, mid);
  w.spawn(Screenshot::primary_window(), ScreenshotHandler{});  // dropped: nothing is rendered
  for (int i = 0; i < 2; ++i) EXPECT_FALSE(app.update().has_value());
  // root: rotate +x to -z, scale 2: mid at (10, 0, -2), leaf 2 m above it.
  expect_near(w.get<GlobalTransform>(mid)->translation(), {10, 0, -2}, 1e-5f);
  expect_near(w.get<GlobalTransform>(leaf)->translation(), {10, 2, -2}, 1e-5f);
  expect_near(w.get<GlobalTransform>(inherits)->translation(), {12, 0, -2}, 1e-5f);
  EXPECT_TRUE(w.get<InheritedVisibility>(leaf)->visible);       // its own Visible wins
  EXPECT_FALSE(w.get<InheritedVisibility>(inherits)->visible);  // takes the hidden root's
  // Moving the root moves the children in the same frame.
  w.get_mut<Transform>(root)->write().translation = {0, 0, 0};
  app.update();
  expect_near(w.get<GlobalTransform>(leaf)->translation(), {0, 2, -2}, 1e-5f);
}

// What a camera sees is decided in the visibility set, with or without a
// GPU: its frustum over the mesh's box, the visibility range from the
// camera, the hierarchy's visibility; and a mesh whose arrays are gone
// keeps the box taken before.
TEST(SceneHeadless, CamerasSeeByFrustumRangeAndVisibilityWithoutAGpu) {
  App app;
  add_headless_scene(app);
  World& w = app.world();
  Handle<Image> target = w.get_resource_unmarked<Assets<Image>>()->add(Image::new_render_target(64, 36));
  Camera cam;
  cam.target = ImageTarget{target};
  w.spawn(Camera3d{}, cam, Transform::from_xyz(0, 0, 10).looking_at({0, 0, 0}, {0, 1, 0}));
  auto& meshes = *w.get_resource_unmarked<Assets<Mesh>>();
  const Handle<Mesh> cube = meshes.add(box_mesh(1, 1, 1));
  const Handle<Mesh> empty = meshes.add(Mesh{});
  struct Case {
    const char* what;
    Handle<Mesh> mesh;
    Vec3 at;
    std::optional<VisibilityRange> range;
    bool hidden;
    bool no_culling;
    bool seen;
  };
  const std::vector<Case> cases = {
      {"in front", cube, {0, 0, 0}, std::nullopt, false, false, true},
      {"behind the camera", cube, {0, 0, 20}, std::nullopt, false, false, false},
      {"far off to the side", cube, {60, 0, 0}, std::nullopt, false, false, false},
      {"off to the side, never culled", cube, {60, 0, 0}, std::nullopt, false, true, true},
      {"centre outside, box reaching in", cube, {7.8f, 0, 0}, std::nullopt, false, false, true},
      {"in front, beyond its range", cube, {0, 0, 0}, VisibilityRange::abrupt(0.0f, 9.0f), false, false, false},
      {"in front, within its range", cube, {0, 0, 0}, VisibilityRange::abrupt(0.0f, 20.0f), false, false, true},
      {"in front, nearer than its range", cube, {0, 0, 0}, VisibilityRange::abrupt(11.0f, 20.0f), false, false, false},
      {"hidden", cube, {0, 0, 0}, std::nullopt, true, false, false},
      {"a mesh without vertices", empty, {0, 0, 0}, std::nullopt, false, false, false},
  };
  std::vector<Entity> entities;
  for (const Case& c : cases) {
    Entity e = w.spawn(Mesh3d{c.mesh}, Transform::from_translation(c.at));
    if (c.range) w.insert(e, *c.range);
    if (c.hidden) w.insert(e, Visibility::Hidden);
    if (c.no_culling) w.insert(e, NoFrustumCulling{});
    entities.push_back(e);
  }
  app.update();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    ASSERT_NE(w.get<ViewVisibility>(entities[i]), nullptr) << cases[i].what;
    EXPECT_EQ(w.get<ViewVisibility>(entities[i])->visible, cases[i].seen) << cases[i].what;
  }
  // The arrays go (as the renderer frees them after an upload, recording the
  // box): the cube in front stays seen, and a new entity of that mesh is too.
  *meshes.get_mut(cube) = Mesh{};
  auto& bounds = *w.get_resource_unmarked<MeshBounds>();
  bounds.by_mesh[cube.id] = MeshBoundsEntry{meshes.version(cube), Aabb{{0, 0, 0}, {0.5f, 0.5f, 0.5f}}, false};
  Entity late = w.spawn(Mesh3d{cube}, Transform::from_xyz(0, 1, 0));
  app.update();
  EXPECT_TRUE(w.get<ViewVisibility>(entities[0])->visible);
  EXPECT_TRUE(w.get<ViewVisibility>(late)->visible);
  // Moving out of view is seen in the same frame.
  w.get_mut<Transform>(entities[0])->write().translation = {0, 0, 30};
  app.update();
  EXPECT_FALSE(w.get<ViewVisibility>(entities[0])->visible);
}

// Sorting by the packed keys gives the drawing order: opaque groups by
// background, fog, material, mesh, kind and shadow reads in that order of
// weight; depths order as numbers, negative ones included.
TEST(RenderSortKeys, PackedKeysOrderAsTheirFields) {
  using render::opaque_key;
  struct Case {
    const char* what;
    std::uint64_t lower;
    std::uint64_t higher;
  };
  const std::vector<Case> cases = {
      {"background last", opaque_key(false, true, 9, 9, true, true), opaque_key(true, false, 0, 0, false, false)},
      {"fog-only after shaded", opaque_key(false, false, 9, 9, true, true),
       opaque_key(false, true, 0, 0, false, false)},
      {"material before mesh", opaque_key(false, false, 1, 9, true, true),
       opaque_key(false, false, 2, 0, false, false)},
      {"largest ranks keep their place", opaque_key(false, false, render::MAX_RANK, render::MAX_RANK, true, true),
       opaque_key(false, true, 0, 0, false, false)},
      {"mesh before kind", opaque_key(false, false, 1, 1, true, true), opaque_key(false, false, 1, 2, false, false)},
      {"kind before shadow reads", opaque_key(false, false, 1, 1, false, true),
       opaque_key(false, false, 1, 1, true, false)},
      {"transparent: farther first", render::back_to_front_key(12.5f), render::back_to_front_key(3.0f)},
      {"transparent: behind the eye last", render::back_to_front_key(0.5f), render::back_to_front_key(-2.0f)},
      {"batches: nearer first", render::front_to_back_key(false, -1.0f), render::front_to_back_key(false, 0.25f)},
      {"batches: background last", render::front_to_back_key(false, 1e6f), render::front_to_back_key(true, -5.0f)},
  };
  for (const Case& c : cases) EXPECT_LT(c.lower, c.higher) << c.what;
  EXPECT_EQ(render::ordered_bits(-0.0f), render::ordered_bits(0.0f));
  std::vector<std::uint64_t> ids = {40, 7, 40, 1000, 7};
  render::RankTable ranks;
  ranks.build(ids);
  EXPECT_EQ(ranks.rank(7), 0u);
  EXPECT_EQ(ranks.rank(40), 1u);
  EXPECT_EQ(ranks.rank(1000), 2u);
}

// The entities whose GlobalTransform changed in the last frame.
struct Restamped {
  std::vector<Entity> entities;
};
void record_restamped(Query<Entity, Changed<GlobalTransform>> changed, ResMut<Restamped> out) {
  out.write().entities.clear();
  changed.for_each([&](Entity e) { out.write().entities.push_back(e); });
}

// Only the changed part of the tree is recomputed and marked, and every
// kind of change reaches the entities below it.
TEST(SceneHeadless, TransformPropagationFollowsWhatChanged) {
  App app;
  add_headless_scene(app);
  app.init_resource<Restamped>();
  app.add_systems(PostUpdate, sys<record_restamped>.after(sets::TransformPropagation));
  World& w = app.world();
  // a ─ b ─ (link, no Transform) ─ c      d (a root of its own)
  Entity a = w.spawn(Transform::from_xyz(1, 0, 0));
  Entity b = w.spawn(Transform::from_xyz(0, 1, 0));
  Entity link = w.spawn();
  Entity c = w.spawn(Transform::from_xyz(0, 0, 1));
  Entity d = w.spawn(Transform::from_xyz(5, 0, 0));
  w.set_parent(b, a);
  w.set_parent(link, b);
  w.set_parent(c, link);
  app.update();
  auto restamped = [&] {
    auto v = w.resource<Restamped>().entities;
    std::sort(v.begin(), v.end());
    return v;
  };
  auto at = [&](Entity e) { return w.get<GlobalTransform>(e)->translation(); };
  auto sorted = [](std::vector<Entity> v) {
    std::sort(v.begin(), v.end());
    return v;
  };
  EXPECT_EQ(restamped(), sorted({a, b, c, d}));
  expect_near(at(c), {1, 1, 1}, 1e-6f);

  app.update();
  EXPECT_TRUE(restamped().empty()) << "nothing moved, nothing is rewritten";

  struct Step {
    const char* what;
    std::function<void()> change;
    std::vector<Entity> marked;
    Vec3 c_at;
  };
  const Step steps[] = {
      {"a leaf moves alone",
       [&] {
         w.get_mut<Transform>(c)->write().translation = {0, 0, 2};
       },
       {c},
       {1, 1, 2}},
      {"a parent moves its subtree",
       [&] {
         w.get_mut<Transform>(a)->write().translation = {2, 0, 0};
       },
       {a, b, c},
       {2, 1, 2}},
      {"a write of the same value marks nothing", [&] { w.get_mut<Transform>(d)->set_changed(); }, {}, {2, 1, 2}},
      {"a reparented branch hangs from its new parent", [&] { w.set_parent(link, d); }, {c}, {5, 0, 2}},
      {"an unparented branch stands on its own", [&] { w.remove_parent(link); }, {c}, {0, 0, 2}},
      {"a removed Transform lets its children through",
       [&] {
         w.set_parent(link, b);
         w.remove<Transform>(b);
       },
       {c},
       {2, 0, 2}},
      {"a GlobalTransform written by hand is put right",
       [&] { w.get_mut<GlobalTransform>(c)->set(GlobalTransform{}); },
       {c},
       {2, 0, 2}},
  };
  for (const Step& step : steps) {
    step.change();
    app.update();
    EXPECT_EQ(restamped(), sorted(step.marked)) << step.what;
    expect_near(at(c), step.c_at, 1e-6f);
  }
}

TEST(SceneHeadless, CamerasProjectToLogicalPixelsAndBack) {
  Camera cam;
  cam.physical_width = 1600;
  cam.physical_height = 900;
  cam.scale_factor = 2.0f;  // logical 800 × 450
  PerspectiveProjection proj;
  GlobalTransform at = GlobalTransform::from(Transform::from_xyz(0, 0, 10).looking_at({0, 0, 0}, {0, 1, 0}));
  auto centre = world_to_viewport(cam, proj, at, {0, 0, 0});
  ASSERT_TRUE(centre.has_value());
  EXPECT_NEAR(centre->x, 400.0f, 1e-3f);
  EXPECT_NEAR(centre->y, 225.0f, 1e-3f);
  // Up in the world is up on screen (y grows downward).
  EXPECT_LT(world_to_viewport(cam, proj, at, {0, 1, 0})->y, 225.0f);
  // Behind the camera: no position.
  EXPECT_FALSE(world_to_viewport(cam, proj, at, {0, 0, 20}).has_value());
  // A pixel's ray passes through the point that projected onto it.
  Vec3 p{1.5f, -0.7f, 2.0f};
  auto px = world_to_viewport(cam, proj, at, p).value();
  auto ray = viewport_to_world(cam, proj, at, px).value();
  Vec3 to_p = p - ray.origin;
  expect_near(normalize(to_p), ray.direction, 1e-4f);
  // The ground under a pixel.
  auto ground = viewport_to_world(cam, proj, at, {400, 400}).value().intersect_plane({0, -1, 0}, {0, 1, 0});
  EXPECT_TRUE(ground.has_value());
  Camera empty;
  EXPECT_FALSE(world_to_viewport(empty, proj, at, {0, 0, 0}).has_value());
}

}  // namespace
}  // namespace tw::engine
