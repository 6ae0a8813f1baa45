// glTF files through the asset server, scene spawning, skins and animation,
// all on the CPU (headless app): names, the skinned vertex the clip puts
// where it should, cross-fades, repeat-once, and malformed files failing
// cleanly.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <limits>
#include <thread>

#include "gltf_fixtures.hpp"
#include "tw/engine/default_plugins.hpp"

namespace tw::engine {
namespace {

using namespace test;
using namespace std::chrono_literals;

// A folder of its own for each test (tests may run in parallel processes),
// removed afterwards.
struct TempRoot {
  std::filesystem::path path;
  explicit TempRoot(const std::string& name) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path = std::filesystem::temp_directory_path() /
           ("tw_gltf_" + name + "_" + info->name() + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~TempRoot() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  operator const std::filesystem::path&() const { return path; }
  std::filesystem::path operator/(const std::string& s) const { return path / s; }
};

struct HeadlessApp {
  App app;
  explicit HeadlessApp(const std::filesystem::path& root, std::chrono::milliseconds step = 250ms) {
    DefaultPlugins p;
    p.window.headless = true;
    p.log.stderr_output = false;
    p.assets.root = root;
    app.add_plugins(p);
    app.insert_resource(TimeUpdateStrategy::manual(step));
  }
  AssetServer& server() { return *app.world().get_resource_unmarked<AssetServer>(); }
  // Runs frames until the load settles (bounded: a hang fails the test).
  LoadState settle(std::uint64_t id) {
    for (int i = 0; i < 2000; ++i) {
      LoadState s = server().load_state(id);
      if (s == LoadState::Loaded || s == LoadState::Failed) {
        app.update();
        return s;
      }
      std::this_thread::sleep_for(1ms);
      app.update();
    }
    return server().load_state(id);
  }
};

std::vector<Entity> descendants(World& w, Entity e) {
  std::vector<Entity> out;
  for (Entity c : w.children_of(e)) {
    out.push_back(c);
    auto more = descendants(w, c);
    out.insert(out.end(), more.begin(), more.end());
  }
  return out;
}

Entity find_named(World& w, Entity root, const std::string& name) {
  for (Entity e : descendants(w, root)) {
    if (const Name* n = w.get<Name>(e); n && n->value == name) return e;
  }
  return Entity{};
}

TEST(GltfScene, GltfAndGlbSpawnNamedNodesWithSkinAndPlayer) {
  TempRoot root("scene");
  write_text(root / "models" / "strip.gltf", strip_gltf().json.dump());
  write_bytes(root / "models" / "strip.glb", strip_glb());
  for (const char* file : {"models/strip.gltf#Scene0", "models/strip.glb"}) {
    SCOPED_TRACE(file);
    HeadlessApp h(root);
    Handle<Scene> scene = h.server().load_scene(file);
    EXPECT_EQ(h.server().load_scene(file), scene);  // the same path, the same handle
    Entity actor = h.app.world().spawn(SceneRoot{scene}, Transform::from_xyz(5, 0, 0));
    ASSERT_EQ(h.settle(scene.id), LoadState::Loaded) << h.server().load_error(scene.id).value_or("");
    ASSERT_TRUE(h.app.world().has<SceneInstance>(actor));
    World& w = h.app.world();
    Entity armature = find_named(w, actor, "Armature");
    Entity bone1 = find_named(w, actor, "Bone1");
    ASSERT_TRUE(w.is_alive(armature));
    ASSERT_TRUE(w.is_alive(bone1));
    EXPECT_EQ(w.parent_of(armature), actor);
    EXPECT_EQ(w.parent_of(bone1), find_named(w, actor, "Bone0"));
    EXPECT_TRUE(w.has<AnimationPlayer>(armature));
    EXPECT_EQ(w.get<AnimationTarget>(bone1)->player, armature);
    // Placed under the root: Bone1 sits 1 m above the root's origin.
    EXPECT_NEAR(w.get<GlobalTransform>(bone1)->translation().x, 5.0f, 1e-6f);
    EXPECT_NEAR(w.get<GlobalTransform>(bone1)->translation().y, 1.0f, 1e-6f);
    // The strip's primitive carries the skin, its joints the two bones.
    Entity strip = find_named(w, actor, "Strip");
    ASSERT_EQ(w.children_of(strip).size(), 1u);
    const SkinnedMesh* skin = w.get<SkinnedMesh>(w.children_of(strip)[0]);
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->joints, (std::vector<Entity>{find_named(w, actor, "Bone0"), bone1}));
    const Gltf* index = w.get_resource<Assets<Gltf>>()->get(h.server().load_gltf(file));
    (void)index;  // the index may arrive a frame later; the clip by label:
    Handle<AnimationClip> clip =
        h.server().load_clip(std::string(file).substr(0, std::string(file).find('#')) + "#Animation0");
    ASSERT_EQ(h.settle(clip.id), LoadState::Loaded);
    EXPECT_FLOAT_EQ(w.get_resource<Assets<AnimationClip>>()->get(clip)->duration, 1.0f);
  }
}

// The tip vertex (0.2, 2, 0) turns with Bone1 about the bone's origin (0, 1, 0).
Vec3 tip_at(float degrees) {
  float a = degrees * 3.14159265f / 180.0f;
  return Vec3{0.2f * std::cos(a) - 1.0f * std::sin(a), 1.0f + 0.2f * std::sin(a) + 1.0f * std::cos(a), 0.0f};
}

TEST(GltfAnimation, ASkinnedVertexIsWhereTheClipPutsItAndHoldsAfterPlayingOnce) {
  TempRoot root("anim");
  write_text(root / "strip.gltf", strip_gltf().json.dump());
  HeadlessApp h(root);
  Handle<Scene> scene = h.server().load_scene("strip.gltf");
  Handle<AnimationClip> clip = h.server().load_clip("strip.gltf#Animation0");
  Entity actor = h.app.world().spawn(SceneRoot{scene}, Transform{});
  ASSERT_EQ(h.settle(scene.id), LoadState::Loaded);
  ASSERT_EQ(h.settle(clip.id), LoadState::Loaded);
  World& w = h.app.world();
  Entity armature = find_named(w, actor, "Armature");
  auto [graph, nodes] = AnimationGraph::from_clips({clip});
  w.insert(armature, AnimationGraphHandle{w.get_resource_unmarked<Assets<AnimationGraph>>()->add(graph)});
  w.get_mut<AnimationPlayer>(armature)->write().play(nodes[0]);  // once, speed 1
  Entity prim = w.children_of(find_named(w, actor, "Strip"))[0];
  Handle<Mesh> mesh_handle = w.get<Mesh3d>(prim)->mesh;
  auto tip = [&] {
    const Mesh& mesh = *w.get_resource<Assets<Mesh>>()->get(mesh_handle);
    auto m = skin_matrices(w, *w.get<SkinnedMesh>(prim));
    return skinned_position(mesh, 5, m);
  };
  auto expect_tip = [&](float degrees) {
    Vec3 p = tip(), q = tip_at(degrees);
    EXPECT_NEAR(p.x, q.x, 1e-4f) << degrees;
    EXPECT_NEAR(p.y, q.y, 1e-4f) << degrees;
  };
  h.app.update();  // 0.25 s
  h.app.update();  // 0.5 s: half way, 45°
  expect_tip(45.0f);
  // The bottom vertices follow Bone0, which no curve moves: they stay.
  const Mesh& mesh = *w.get_resource<Assets<Mesh>>()->get(mesh_handle);
  Vec3 foot = skinned_position(mesh, 0, skin_matrices(w, *w.get<SkinnedMesh>(prim)));
  EXPECT_NEAR(foot.x, -0.2f, 1e-6f);
  for (int i = 0; i < 4; ++i) h.app.update();  // 1.5 s: past the end, the last pose holds
  expect_tip(90.0f);
  EXPECT_TRUE(w.get<AnimationPlayer>(armature)->animation(nodes[0])->is_finished());
  // Seeking back and a speed of 0 hold the pose where it is.
  w.get_mut<AnimationPlayer>(armature)->write().animation(nodes[0])->seek_to(0.25f).set_speed(0.0f);
  h.app.update();
  h.app.update();
  expect_tip(22.5f);
}

// Many files keep the skinned mesh as a top-level node beside its armature.
// Only the armature, which the clip moves, may carry the player: a game that
// links the one player below a model root must get the one that bends it.
TEST(GltfAnimation, AMeshBesideItsArmatureGetsNoPlayerAndTheArmatureStillBends) {
  TempRoot root("sibling");
  Strip s = strip_gltf();
  s.json["scenes"][0]["nodes"] = {3, 0};  // the mesh first, then the armature
  s.json["nodes"][0]["children"] = {1};
  write_text(root / "sibling.gltf", s.json.dump());
  HeadlessApp h(root);
  Handle<Scene> scene = h.server().load_scene("sibling.gltf");
  Handle<AnimationClip> clip = h.server().load_clip("sibling.gltf#Animation0");
  Entity actor = h.app.world().spawn(SceneRoot{scene}, Transform{});
  ASSERT_EQ(h.settle(scene.id), LoadState::Loaded) << h.server().load_error(scene.id).value_or("");
  ASSERT_EQ(h.settle(clip.id), LoadState::Loaded);
  World& w = h.app.world();
  Entity armature = find_named(w, actor, "Armature");
  Entity strip = find_named(w, actor, "Strip");
  ASSERT_EQ(w.parent_of(strip), actor);
  std::vector<Entity> players;
  for (Entity e : descendants(w, actor)) {
    if (w.has<AnimationPlayer>(e)) players.push_back(e);
  }
  EXPECT_EQ(players, std::vector<Entity>{armature});
  EXPECT_FALSE(w.has<AnimationTarget>(strip));
  EXPECT_EQ(w.get<AnimationTarget>(find_named(w, actor, "Bone1"))->player, armature);

  auto [graph, nodes] = AnimationGraph::from_clips({clip});
  w.insert(armature, AnimationGraphHandle{w.get_resource_unmarked<Assets<AnimationGraph>>()->add(graph)});
  w.get_mut<AnimationPlayer>(armature)->write().play(nodes[0]).seek_to(0.5f).set_speed(0.0f);
  h.app.update();
  Entity prim = w.children_of(strip)[0];
  const Mesh& mesh = *w.get_resource<Assets<Mesh>>()->get(w.get<Mesh3d>(prim)->mesh);
  Vec3 p = skinned_position(mesh, 5, skin_matrices(w, *w.get<SkinnedMesh>(prim)));
  EXPECT_NEAR(p.x, tip_at(45.0f).x, 1e-4f);
  EXPECT_NEAR(p.y, tip_at(45.0f).y, 1e-4f);
}

TEST(GltfAnimation, CrossFadesDeclineLinearlyOverTheFadeAndRepeatWraps) {
  AnimationPlayer player;
  AnimationTransitions transitions;
  transitions.play(player, 1, 0.0f).repeat();
  transitions.play(player, 2, 0.18f);
  ASSERT_TRUE(player.is_playing_animation(1));
  EXPECT_FLOAT_EQ(player.animation(2)->weight, 1.0f);
  struct Step {
    float dt;
    float weight_of_old;
  };
  for (Step s : {Step{0.06f, 2.0f / 3.0f}, Step{0.06f, 1.0f / 3.0f}}) {
    advance_transitions(transitions, player, s.dt);
    ASSERT_TRUE(player.is_playing_animation(1));
    EXPECT_NEAR(player.animation(1)->weight, s.weight_of_old, 1e-5f);
  }
  advance_transitions(transitions, player, 0.06f);
  EXPECT_FALSE(player.is_playing_animation(1));  // faded out after 180 ms, and stopped
  EXPECT_TRUE(player.is_playing_animation(2));
  // Playing the same node again is no transition.
  transitions.play(player, 2, 0.18f);
  EXPECT_TRUE(transitions.transitions.empty());

  // A clip repeated forever wraps around; weight-0 clips contribute nothing.
  Assets<AnimationClip> clips;
  AnimationClip c;
  c.add_curve(AnimationCurve{AnimationTargetId{1},
                             AnimatedProperty::Translation,
                             Interpolation::Linear,
                             {0.0f, 1.0f},
                             {Vec4{0, 0, 0, 0}, Vec4{1, 0, 0, 0}}});
  auto [graph, nodes] = AnimationGraph::from_clips({clips.add(c)});
  AnimationPlayer p2;
  p2.play(nodes[0]).repeat();
  advance_player(p2, 2.5f, graph, clips);
  EXPECT_NEAR(p2.animation(nodes[0])->seek_time, 0.5f, 1e-6f);
  EXPECT_EQ(p2.animation(nodes[0])->completions, 2u);
  // Step keys hold the earlier value.
  AnimationCurve step = c.curves[0];
  step.interpolation = Interpolation::Step;
  EXPECT_EQ(step.sample(0.9f).x, 0.0f);
  EXPECT_FLOAT_EQ(c.curves[0].sample(0.25f).x, 0.25f);
}

TEST(AssetServer, PathsOutsideTheRootAreRefusedAndMissingFilesFail) {
  TempRoot root("paths");
  Image img = Image::new_fill(4, 4, ImageFormat::Rgba8UnormSrgb, {10, 20, 30, 255});
  std::string error;
  ASSERT_TRUE(write_png_file(root / "ui" / "icon.png", img, &error)) << error;
  write_text(root / "broken.png", "not a png");
  HeadlessApp h(root);
  struct Case {
    std::string path;
    LoadState expected;
  };
  for (const Case& c : {Case{"ui/icon.png", LoadState::Loaded}, Case{"ui/../ui/icon.png", LoadState::Loaded},
                        Case{"../outside.png", LoadState::Failed}, Case{"ui/../../x.png", LoadState::Failed},
                        Case{"/etc/passwd", LoadState::Failed}, Case{"", LoadState::Failed},
                        Case{"missing.png", LoadState::Failed}, Case{"broken.png", LoadState::Failed}}) {
    Handle<Image> hi = h.server().load_image(c.path);
    EXPECT_EQ(h.settle(hi.id), c.expected) << c.path;
    if (c.expected == LoadState::Failed) {
      EXPECT_TRUE(h.server().load_error(hi.id).has_value()) << c.path;
    } else {
      const Image* loaded = h.app.world().get_resource<Assets<Image>>()->get(hi);
      ASSERT_NE(loaded, nullptr);
      EXPECT_EQ(loaded->pixel_rgba8(3, 3), (std::array<std::uint8_t, 4>{10, 20, 30, 255}));
    }
  }
  EXPECT_NE(h.server().load_error(h.server().load_image("../outside.png").id)->find("leaves the assets folder"),
            std::string::npos);
  EXPECT_EQ(h.server().pending(), 0u);
}

// Each case breaks the valid strip in one way; every one must end in a
// failed load with a message, never a crash (the suite runs under ASan).
TEST(GltfMalformed, BrokenFilesFailWithAMessage) {
  TempRoot root("malformed");
  using J = nlohmann::json;
  struct Case {
    std::string name;
    std::function<std::string()> file;
    std::string message;  // part of the expected error
  };
  auto edit = [](std::function<void(J&)> f) {
    return [f] {
      J j = strip_gltf().json;
      f(j);
      return j.dump();
    };
  };
  std::vector<Case> cases = {
      {"bad index", edit([](J& j) { j["meshes"][0]["primitives"][0]["indices"] = 99; }), "accessor"},
      {"accessor past the buffer", edit([](J& j) { j["accessors"][0]["count"] = 60; }), "past the end"},
      {"missing buffer", edit([](J& j) { j["bufferViews"][2]["buffer"] = 3; }), ""},
      {"cyclic nodes", edit([](J& j) {
         j["nodes"][0]["children"] = {3};
         j["nodes"][2]["children"] = {1};
       }),
       "cycle"},
      {"huge count", edit([](J& j) { j["accessors"][3]["count"] = 4000000000u; }), ""},
      {"view past buffer", edit([](J& j) { j["bufferViews"][6]["byteLength"] = 100000; }), ""},
      {"joint not a node", edit([](J& j) {
         j["skins"][0]["joints"] = {1, 42};
       }),
       "node 42"},
      {"bad animation sampler", edit([](J& j) { j["animations"][0]["channels"][0]["sampler"] = 7; }), "sampler 7"},
      {"vertex joint beyond the skin", edit([](J& j) {
         j["skins"][0]["joints"] = {1};
         j["skins"][0].erase("inverseBindMatrices");
       }),
       "joints"},
      {"buffer outside the root", edit([](J& j) { j["buffers"][0]["uri"] = "../../outside.bin"; }), ""},
      {"node with two parents", edit([](J& j) {
         j["nodes"][0]["children"] = {1, 3, 2};
       }),
       "more than one parent"},
      {"not JSON", [] { return std::string("{ \"asset\": "); }, "not a readable glTF"},
      {"truncated GLB",
       [] {
         auto b = strip_glb();
         b.resize(b.size() - 40);
         return std::string(b.begin(), b.end());
       },
       ""},
      // Nesting this deep ran the JSON parser's recursion out of stack.
      {"JSON nested 20,000 levels deep", [] { return deeply_nested(strip_gltf().json.dump(), 20000); },
       "nests deeper than"},
      {"GLB whose JSON nests 20,000 levels deep",
       [] {
         Strip s = strip_gltf();
         s.json["buffers"][0].erase("uri");
         auto b = glb_of(deeply_nested(s.json.dump(), 20000), s.bin);
         return std::string(b.begin(), b.end());
       },
       "nests deeper than"},
      {"a vertex position that is not a number",
       [] {
         Strip s = strip_gltf();
         const float nan = std::numeric_limits<float>::quiet_NaN();
         std::memcpy(s.bin.data() + 4, &nan, sizeof nan);  // y of the first corner
         s.json["buffers"][0]["uri"] = "data:application/octet-stream;base64," + base64(s.bin);
         return s.json.dump();
       },
       "not a finite number"},
  };
  HeadlessApp h(root);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    std::string file = "bad" + std::to_string(i) + ".gltf";
    write_text(root / file, c.file());
    Handle<Scene> scene = h.server().load_scene(file);
    Entity e = h.app.world().spawn(SceneRoot{scene});
    ASSERT_EQ(h.settle(scene.id), LoadState::Failed);
    auto error = h.server().load_error(scene.id);
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find(file), std::string::npos) << *error;  // names the file
    if (!c.message.empty()) {
      EXPECT_NE(error->find(c.message), std::string::npos) << *error;
    }
    // The root stays, with nothing under it.
    EXPECT_TRUE(h.app.world().has<SceneInstance>(e));
    EXPECT_TRUE(h.app.world().children_of(e).empty());
  }
}

}  // namespace
}  // namespace tw::engine
