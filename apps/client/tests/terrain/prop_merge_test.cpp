// Joining static props: the joined mesh is what the renderer would have drawn
// of each prop, and props are joined only with neighbours that share their
// material, view distance and cell.
#include <gtest/gtest.h>

#include <cmath>

#include "tw/client/terrain/prop_merge.hpp"
#include "tw/engine/app/app.hpp"
#include "tw/engine/app/system_config.hpp"
#include "tw/engine/ecs/world.hpp"

namespace tw::client {
namespace {

using engine::Mat4;
using engine::Mesh;
using engine::Quat;
using engine::Transform;
using engine::Vec3;

// Checks the joining of static props on two levels. The first tests call merge_meshes directly and
// compare its vertices, indices and normals with what each part's matrix gives, or expect a
// refusal. The later ones spawn props into a PropApp, run merge_static_props for one update and
// look at which entities are left, which still carry StaticProp and what the MergedProps entity
// holds. Joined positions are relative to an origin, so every comparison has to subtract it or
// read it from the transform.
void expect_near(Vec3 a, Vec3 b, const char* what, std::size_t i) {
  EXPECT_NEAR(a.x, b.x, 1e-4f) << what << " " << i;
  EXPECT_NEAR(a.y, b.y, 1e-4f) << what << " " << i;
  EXPECT_NEAR(a.z, b.z, 1e-4f) << what << " " << i;
}

TEST(MergeMeshes, PlacesEachPartAsItsModelMatrixWouldAndKeepsNormalsOutward) {
  // Three different side lengths, so that mixed-up axes would show in the positions.
  const Mesh box = engine::box_mesh(1.0f, 2.0f, 3.0f);
  // Turned and stretched unevenly; the second is mirrored, which flips its winding.
  const Mat4 turned = Transform{{500.0f, 12.0f, 480.0f}, Quat::rotation_y(0.7f), {2.0f, 0.5f, 1.5f}}.to_matrix();
  const Mat4 mirrored = Transform{{520.0f, 10.0f, 470.0f}, Quat::rotation_y(-1.2f), {-1.0f, 1.0f, 2.0f}}.to_matrix();
  // The middle between the two translations: (500+520)/2, (12+10)/2 and (480+470)/2. Positions
  // relative to it stay small, which keeps float precision far from the world's zero point.
  const Vec3 origin{510.0f, 11.0f, 475.0f};
  const MergePart parts[] = {{&box, turned}, {&box, mirrored}};
  const std::optional<Mesh> merged = merge_meshes(parts, origin);
  ASSERT_TRUE(merged.has_value());
  EXPECT_EQ(merged->validate(), std::nullopt);
  const std::size_t n = box.vertex_count();
  ASSERT_EQ(merged->vertex_count(), 2 * n);
  ASSERT_EQ(merged->element_count(), 2 * box.element_count());
  // Parts are laid one after the other in the order given: the first owns vertices 0 to n-1, the
  // second n to 2n-1.
  for (std::size_t i = 0; i < n; ++i) {
    expect_near(merged->positions[i], turned.transform_point(box.positions[i]) - origin, "position", i);
    expect_near(merged->positions[n + i], mirrored.transform_point(box.positions[i]) - origin, "position", n + i);
  }
  // The second part's corners name its own vertices.
  for (std::size_t i = 0; i < box.element_count(); ++i)
    EXPECT_EQ(merged->index_at(box.element_count() + i), n + box.index_at(i));
  // Every normal still points out of its box, mirrored or not (a box corner
  // lies on the outer side of each of its faces).
  const Mat4* models[] = {&turned, &mirrored};
  for (std::size_t i = 0; i < 2 * n; ++i) {
    // i / n picks the model of the part that vertex i belongs to. The box is centred on its own
    // zero point, so transforming zero gives its centre, which then needs the same origin
    // subtracted as the positions.
    const Vec3 centre = models[i / n]->transform_point(Vec3{}) - origin;
    // Tests the side the normal points to, not its exact direction; an inverted normal would make
    // the product negative.
    EXPECT_GT(engine::dot(merged->normals[i], merged->positions[i] - centre), 0.0f) << "vertex " << i;
  }
}

TEST(MergeMeshes, RefusesPartsThatCannotShareOneMesh) {
  const Mesh box = engine::box_mesh(1.0f, 1.0f, 1.0f);
  Mesh coloured = box;
  // Adds a colour array that the plain box lacks, so the two could not be laid into common arrays.
  coloured.with_vertex_color({1.0f, 0.0f, 0.0f, 1.0f});
  Mesh skinned = box;
  // Both joint arrays have one entry per vertex, so the mesh is consistent in itself and the
  // refusal comes from the skinning.
  skinned.joint_indices.assign(box.vertex_count(), {0, 0, 0, 0});
  skinned.joint_weights.assign(box.vertex_count(), {1.0f, 0.0f, 0.0f, 0.0f});
  const Mesh empty;
  const struct {
    const char* name;
    const Mesh* second;
  } cases[] = {{"other arrays", &coloured}, {"skinned", &skinned}, {"no vertices", &empty}};
  for (const auto& c : cases) {
    // The first part is a valid box and both matrices are the identity, which leaves the second
    // mesh as the reason for each refusal.
    const MergePart parts[] = {{&box, Mat4{}}, {c.second, Mat4{}}};
    EXPECT_FALSE(merge_meshes(parts, Vec3{}).has_value()) << c.name;
  }
}

// A small app whose one update system is merge_static_props. All props share one box mesh, so the
// tests vary just material, place and view distance.
struct PropApp {
  engine::App app;
  engine::Handle<Mesh> box;
  engine::Handle<engine::StandardMaterial> stone;
  engine::Handle<engine::StandardMaterial> stone_again;  // equal in value, another handle
  engine::Handle<engine::StandardMaterial> glass;

  PropApp() {
    app.init_resource<engine::Assets<Mesh>>();
    app.init_resource<engine::Assets<engine::StandardMaterial>>();
    auto& meshes = *app.world().get_resource_unmarked<engine::Assets<Mesh>>();
    auto& materials = *app.world().get_resource_unmarked<engine::Assets<engine::StandardMaterial>>();
    box = meshes.add(engine::box_mesh(1.0f, 1.0f, 1.0f));
    const auto grey = engine::StandardMaterial::from_color(engine::Color::srgb(0.5f, 0.5f, 0.5f));
    stone = materials.add(grey);
    stone_again = materials.add(grey);
    engine::StandardMaterial see_through = grey;
    // The glass differs from the stone in its alpha mode alone, so that is what must keep it out
    // of the join.
    see_through.alpha_mode = engine::alpha::Blend{};
    glass = materials.add(see_through);
    app.add_systems(engine::Update, engine::sys<merge_static_props>);
  }
  engine::Entity prop(engine::Handle<engine::StandardMaterial> m, Vec3 at, float view = 0.0f) {
    auto e = app.world().spawn(engine::Mesh3d{box}, engine::MeshMaterial3d{m}, Transform::from_translation(at),
                               StaticProp{});
    // A view of zero leaves the prop without a VisibilityRange.
    if (view > 0.0f) app.world().insert(e, engine::VisibilityRange::abrupt(0.0f, view));
    return e;
  }
  std::size_t count_with_mesh() { return app.world().storage<engine::Mesh3d>()->size(); }
};

TEST(MergeStaticProps, JoinsOnlyNeighboursOfOneMaterialAndViewDistance) {
  PropApp p;
  const auto a = p.prop(p.stone, {10.0f, 1.0f, 10.0f}, 140.0f);
  // The two use different handles with equal values, which must count as one material. Their
  // average place, checked below, is x (10+20)/2 = 15, y (1+3)/2 = 2 and z (10+30)/2 = 20.
  const auto b = p.prop(p.stone_again, {20.0f, 3.0f, 30.0f}, 140.0f);
  const auto farther_view = p.prop(p.stone, {12.0f, 1.0f, 12.0f}, 220.0f);
  // One cell further along x; everything else matches the first prop, so the cell alone keeps them
  // apart.
  const auto next_cell = p.prop(p.stone, {PROP_MERGE_CELL + 10.0f, 1.0f, 10.0f}, 140.0f);
  const auto blended = p.prop(p.glass, {14.0f, 1.0f, 14.0f}, 140.0f);
  p.app.update();
  engine::World& w = p.app.world();
  EXPECT_FALSE(w.is_alive(a));
  EXPECT_FALSE(w.is_alive(b));
  for (engine::Entity kept : {farther_view, next_cell, blended}) {
    EXPECT_TRUE(w.is_alive(kept));
    EXPECT_FALSE(w.has<StaticProp>(kept)) << "a prop left alone is not looked at again";
  }
  const auto* joined = w.storage<MergedProps>();
  ASSERT_NE(joined, nullptr);
  ASSERT_EQ(joined->size(), 1u);
  const engine::Entity m = joined->entities()[0];
  EXPECT_EQ(joined->value_at(0).count, 2u);
  // Placed where the two stood on average, with their view distance.
  expect_near(w.get<Transform>(m)->translation, Vec3{15.0f, 2.0f, 20.0f}, "origin", 0);
  ASSERT_NE(w.get<engine::VisibilityRange>(m), nullptr);
  EXPECT_TRUE(w.get<engine::VisibilityRange>(m)->contains(139.0f));
  // The far end is exclusive: 139 is still inside the range, 140 is not.
  EXPECT_FALSE(w.get<engine::VisibilityRange>(m)->contains(140.0f));
  const Mesh* mesh = w.get_resource<engine::Assets<Mesh>>()->get(w.get<engine::Mesh3d>(m)->mesh);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->vertex_count(), 2 * engine::box_mesh(1.0f, 1.0f, 1.0f).vertex_count());
  // Five props were spawned, two were removed and one joined mesh was added, which makes four.
  EXPECT_EQ(p.count_with_mesh(), 4u);
}

TEST(MergeStaticProps, WaitsForMeshesStillLoadingAndLeavesUploadedOnes) {
  PropApp p;
  auto& meshes = *p.app.world().get_resource_unmarked<engine::Assets<Mesh>>();
  // A reserved handle has no mesh behind it yet. The prop must keep its StaticProp, or no later
  // update would look at it again once the mesh arrives.
  const engine::Handle<Mesh> loading = meshes.reserve_handle();
  Mesh uploaded_copy;  // the renderer has freed its arrays
  const engine::Handle<Mesh> uploaded = meshes.add(uploaded_copy);
  const auto waiting = p.prop(p.stone, {1.0f, 0.0f, 1.0f});
  // prop() gives every entity the box, so the handle is exchanged here before the first update can
  // see it.
  p.app.world().get_mut<engine::Mesh3d>(waiting)->write().mesh = loading;
  const auto drawn = p.prop(p.stone, {2.0f, 0.0f, 2.0f});
  p.app.world().get_mut<engine::Mesh3d>(drawn)->write().mesh = uploaded;
  p.app.update();
  EXPECT_TRUE(p.app.world().has<StaticProp>(waiting));
  // With no arrays left to copy, waiting would be pointless: the prop gives up its marker but
  // stays alive and is drawn by itself.
  EXPECT_FALSE(p.app.world().has<StaticProp>(drawn));
  EXPECT_TRUE(p.app.world().is_alive(drawn));
  // No storage at all means that no joined entity was created, not even an empty one.
  EXPECT_EQ(p.app.world().storage<MergedProps>(), nullptr);
}

}  // namespace
}  // namespace tw::client
