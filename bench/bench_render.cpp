// Renderer benchmarks, off-screen on Mesa llvmpipe at 1600 × 900 (run with
// SDL_VIDEODRIVER=offscreen):
//   BM_CrowdFrame: 200 skinned actors (~3.2k triangles, 20 joints each,
//     animated), a 257 × 257-vertex terrain grid and 2,000 props sharing four
//     meshes, under a shadowing sun with fog. Counters: extract_ms (CPU time
//     for extraction, culling, sorting and the instance/joint uploads),
//     draws and shadow_draws per frame; the iteration time is the whole frame.
//   BM_LoadGltf5MB: reading, parsing and uploading a 5 MB .glb.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tw/engine/default_plugins.hpp"

namespace tw::engine {
namespace {

// Builds two renderer workloads: a crowded animated scene drawn frame by frame, and a large
// generated model file loaded from disk. Crowd creates its scene in the constructor and warms it
// up, so BM_CrowdFrame only steps the app and reads RenderStats. The skin weights, inverse bind
// matrices, sway clip and joint entities all use this joint count and must agree on joint order.
// BM_LoadGltf5MB writes its file once, then loads it into a new App on each pass.
constexpr int JOINTS = 20;

DefaultPlugins bench_window() {
  DefaultPlugins p;
  p.window.title = "render bench";
  p.window.width = 1600;
  p.window.height = 900;
  // Without vsync a frame takes as long as its work, rather than waiting for a display refresh.
  p.window.present_mode = PresentMode::AutoNoVsync;
  p.log.stderr_output = false;
  return p;
}

// A capsule of ~3.2k triangles whose rings follow a chain of joints up its height.
Mesh actor_mesh() {
  Mesh m = capsule_mesh(0.4f, 0.6f, 48, 16, 0);
  for (const Vec3& p : m.positions) {
    // Maps y from -1..1 to a place along the joint chain. The clamp at 0.999 keeps t below 19, so
    // j is at most 18 and j + 1 still names a real joint. At y = 0, t is 9.5, so joints 9 and 10
    // each get weight 0.5.
    float t = std::clamp((p.y + 1.0f) / 2.0f, 0.0f, 0.999f) * static_cast<float>(JOINTS - 1);
    auto j = static_cast<std::uint16_t>(t);
    float f = t - static_cast<float>(j);
    m.joint_indices.push_back({j, static_cast<std::uint16_t>(j + 1), 0, 0});
    m.joint_weights.push_back(Vec4{1.0f - f, f, 0.0f, 0.0f});
  }
  return m;
}

struct Crowd {
  App app;
  Crowd() {
    // The plugins come first because the asset collections fetched below must already exist in the
    // world.
    app.add_plugins(bench_window());
    World& w = app.world();
    auto& meshes = *w.get_resource_unmarked<Assets<Mesh>>();
    auto& mats = *w.get_resource_unmarked<Assets<StandardMaterial>>();
    auto& binds = *w.get_resource_unmarked<Assets<SkinnedMeshInverseBindposes>>();
    auto& clips = *w.get_resource_unmarked<Assets<AnimationClip>>();
    auto& graphs = *w.get_resource_unmarked<Assets<AnimationGraph>>();
    app.insert_resource(ClearColor{Color::srgb(0.5f, 0.6f, 0.7f)});
    Entity cam = w.spawn(Camera3d{}, Camera{}, Transform::from_xyz(0, 25, 60).looking_at({0, 0, 0}, {0, 1, 0}),
                         DistanceFog{Color::srgb(0.7f, 0.75f, 0.8f), 60.0f, 600.0f},
                         AmbientLight{Color::srgb(0.78f, 0.8f, 0.88f), 360.0f});
    (void)cam;
    DirectionalLight sun;
    sun.illuminance = 11000.0f;
    sun.shadows_enabled = true;
    w.spawn(sun, CascadeShadowConfig{}, Transform::from_xyz(0, 100, 0).looking_at({-0.8f, -0.7f, -0.45f}, {0, 1, 0}));
    // Terrain: 257 × 257 vertices.
    Mesh terrain = plane_mesh(128.0f, 255);
    for (Vec3& p : terrain.positions) p.y = 1.5f * std::sin(p.x * 0.05f) * std::cos(p.z * 0.07f);
    // Recomputed after the heights are changed, since the plane's own normals describe a flat
    // surface.
    terrain.compute_smooth_normals();
    w.spawn(Mesh3d{meshes.add(std::move(terrain))},
            MeshMaterial3d{mats.add(StandardMaterial::from_color(Color::srgb(0.4f, 0.55f, 0.3f)))}, Transform{});
    // Props: 2,000 sharing four meshes and four materials.
    Handle<Mesh> prop_meshes[4] = {meshes.add(cone_mesh(0.8f, 3.0f)), meshes.add(box_mesh(1, 1, 1)),
                                   meshes.add(cylinder_mesh(0.4f, 1.0f)), meshes.add(icosphere_mesh(0.7f, 2))};
    Handle<StandardMaterial> prop_mats[4];
    for (int i = 0; i < 4; ++i) {
      prop_mats[i] =
          mats.add(StandardMaterial::from_color(Color::srgb(0.3f + 0.1f * static_cast<float>(i), 0.4f, 0.3f)));
    }
    // Positions come from plain arithmetic, so the scene is the same on every run, with x and z
    // between -120 and 119. Prop 1 lands at x = 119, z = -31.
    for (int i = 0; i < 2000; ++i) {
      float x = static_cast<float>((i * 7919) % 240) - 120.0f;
      float z = static_cast<float>((i * 104729) % 240) - 120.0f;
      // Dividing by 4 before the second modulo pairs each mesh with each material, giving 16
      // combinations. Prop 6 takes mesh 2 and material 1.
      w.spawn(Mesh3d{prop_meshes[i % 4]}, MeshMaterial3d{prop_mats[(i / 4) % 4]}, Transform::from_xyz(x, 1.0f, z));
    }
    // Actors: 200 rigs of 20 joints, each playing a looping sway.
    Handle<Mesh> body = meshes.add(actor_mesh());
    Handle<StandardMaterial> skin_mat = mats.add(StandardMaterial::from_color(Color::srgb(0.8f, 0.6f, 0.5f)));
    SkinnedMeshInverseBindposes ib;
    for (int j = 0; j < JOINTS; ++j) {
      // Joint heights in the bind pose, evenly spaced from -1 to 1. The matrix undoes that height,
      // and the steps used when spawning joints below must add up to the same places.
      float y = -1.0f + 2.0f * static_cast<float>(j) / static_cast<float>(JOINTS - 1);
      ib.matrices.push_back(Mat4::from_translation({0, -y, 0}));
    }
    Handle<SkinnedMeshInverseBindposes> ibh = binds.add(ib);
    AnimationClip sway;
    std::vector<std::string> path{"root"};
    for (int j = 0; j < JOINTS; ++j) {
      // The path grows with the chain: root, j0, j1 and so on. A curve's target id is made from
      // the full path, so the joint entities must repeat these names in the same order.
      path.push_back("j" + std::to_string(j));
      AnimationCurve c;
      c.target = AnimationTargetId::from_names(path);
      c.property = AnimatedProperty::Rotation;
      c.times = {0.0f, 0.5f, 1.0f};
      Quat a = Quat::rotation_z(0.03f), b = Quat::rotation_z(-0.03f);
      // The first and last keys are equal, so the repeat has no jump. Each joint turns by at most
      // 0.03 radians, but turns add up along the chain, to about 0.6 at the last one.
      c.values = {Vec4{a.x, a.y, a.z, a.w}, Vec4{b.x, b.y, b.z, b.w}, Vec4{a.x, a.y, a.z, a.w}};
      sway.add_curve(c);
    }
    auto [graph, nodes] = AnimationGraph::from_clips({clips.add(sway)});
    Handle<AnimationGraph> gh = graphs.add(graph);
    for (int a = 0; a < 200; ++a) {
      // Twenty actors to a row, ten rows, 3 units apart. Actor 45 stands at x = -15, z = -9.
      float x = static_cast<float>(a % 20) * 3.0f - 30.0f, z = static_cast<float>(a / 20) * 3.0f - 15.0f;
      AnimationPlayer player;
      // Start times are staggered from 0 to 1.99 seconds so that the crowd is not all in one pose.
      // The players share one graph and clip.
      player.play(nodes[0]).repeat().seek_to(0.01f * static_cast<float>(a));
      Entity root = w.spawn(Name{"root"}, Transform::from_xyz(x, 1.0f, z), Visibility::Inherited, player,
                            AnimationGraphHandle{gh});
      // Inserted after the spawn because the target must name the root entity, whose id is only
      // known now.
      w.insert(root, AnimationTarget{AnimationTargetId::from_names(std::vector<std::string>{"root"}), root});
      std::vector<std::string> names{"root"};
      SkinnedMesh skin{ibh, {}};
      Entity parent = root;
      for (int j = 0; j < JOINTS; ++j) {
        names.push_back("j" + std::to_string(j));
        // The first joint drops to the foot of the body; each later one rises 2/19 from its
        // parent, reaching y = 1 at joint 19.
        float step = j == 0 ? -1.0f : 2.0f / static_cast<float>(JOINTS - 1);
        Entity joint = w.spawn(Name{names.back()}, Transform::from_xyz(0, step, 0), Visibility::Inherited,
                               AnimationTarget{AnimationTargetId::from_names(names), root});
        w.set_parent(joint, parent);
        // Position in this list is the joint number used by the mesh's joint indices and by the
        // bind matrices, so the push order matters.
        skin.joints.push_back(joint);
        parent = joint;
      }
      Entity mesh =
          w.spawn(Mesh3d{body}, MeshMaterial3d{skin_mat}, Transform{}, Visibility::Inherited, std::move(skin));
      w.set_parent(mesh, root);
    }
    // Each update advances the animation by 16 ms whatever the real frame took, so a slow machine
    // draws the same poses as a fast one.
    app.insert_resource(TimeUpdateStrategy::manual(std::chrono::milliseconds(16)));
    for (int i = 0; i < 3; ++i) app.update();  // uploads done before timing
  }
};

// The scene is built outside the timed loop. extract_ms is averaged over the frames, while the
// draw counts are those of the last frame.
void BM_CrowdFrame(benchmark::State& state) {
  Crowd crowd;
  double extract = 0.0;
  std::uint32_t draws = 0, shadow_draws = 0;
  for (auto _ : state) {
    crowd.app.update();
    const auto& stats = crowd.app.world().resource<RenderStats>();
    extract += stats.extract_ms;
    draws = stats.draw_calls;
    shadow_draws = stats.shadow_draw_calls;
  }
  // TW_BENCH_SHOT=<file.png> saves one picture of the scene for a look.
  if (const char* shot = std::getenv("TW_BENCH_SHOT")) {
    // Done after the loop so that it is not timed; the further update gives the request a frame to
    // capture.
    crowd.app.world().spawn(Screenshot::primary_window(), save_to_disk(shot));
    crowd.app.update();
  }
  state.counters["extract_ms"] = extract / static_cast<double>(state.iterations());
  state.counters["draws"] = draws;
  state.counters["shadow_draws"] = shadow_draws;
  state.SetLabel("whole frame = iteration time");
}
BENCHMARK(BM_CrowdFrame)->Unit(benchmark::kMillisecond)->Iterations(30);

// A .glb of one mesh with positions, normals and UVs: 5 MB of vertex data.
std::filesystem::path write_big_glb() {
  auto dir = std::filesystem::temp_directory_path() / "tw_bench_gltf";
  std::filesystem::create_directories(dir);
  auto path = dir / "big.glb";
  // 32 bytes per vertex are eight floats: position, normal and UV. That makes 163,840 vertices,
  // and the accessors below start at bytes 0, 12 and 24 of each.
  const std::uint32_t n = 5u * 1024u * 1024u / 32u;
  std::vector<std::uint8_t> bin(static_cast<std::size_t>(n) * 32u);
  for (std::uint32_t i = 0; i < n; ++i) {
    // Vertex 5000 gets x = 392, y = 9 % 7 = 2 and z = 9, with an upward normal and a fixed UV.
    float v[8] = {
        static_cast<float>(i % 512), static_cast<float>(i / 512 % 7), static_cast<float>(i / 512), 0, 1, 0, 0.5f, 0.5f};
    std::memcpy(bin.data() + static_cast<std::size_t>(i) * 32u, v, 32);
  }
  std::string json = R"({"asset":{"version":"2.0"},"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],)"
                     R"("meshes":[{"primitives":[{"attributes":{"POSITION":0,"NORMAL":1,"TEXCOORD_0":2}}]}],)"
                     R"("buffers":[{"byteLength":)" +
                     std::to_string(bin.size()) +
                     R"(}],)"
                     R"("bufferViews":[{"buffer":0,"byteLength":)" +
                     std::to_string(bin.size()) +
                     R"(,"byteStride":32}],)"
                     R"("accessors":[{"bufferView":0,"componentType":5126,"count":)" +
                     std::to_string(n) + R"(,"type":"VEC3","min":[0,0,0],"max":[511,6,)" + std::to_string(n / 512) +
                     R"(]},)"
                     R"({"bufferView":0,"byteOffset":12,"componentType":5126,"count":)" +
                     std::to_string(n) +
                     R"(,"type":"VEC3"},{"bufferView":0,"byteOffset":24,"componentType":5126,"count":)" +
                     std::to_string(n) + R"(,"type":"VEC2"}]})";
  while (json.size() % 4) json += ' ';
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  out.write("glTF", 4);
  u32(2);
  // Total size: the 12-byte file header, then an 8-byte chunk header before each of the two
  // chunks.
  u32(static_cast<std::uint32_t>(12 + 8 + json.size() + 8 + bin.size()));
  u32(static_cast<std::uint32_t>(json.size()));
  u32(0x4E4F534Au);
  out.write(json.data(), static_cast<std::streamsize>(json.size()));
  u32(static_cast<std::uint32_t>(bin.size()));
  u32(0x004E4942u);
  out.write(reinterpret_cast<const char*>(bin.data()), static_cast<std::streamsize>(bin.size()));
  // The stream closes on return, so the file is complete before the caller loads it.
  return path;
}

void BM_LoadGltf5MB(benchmark::State& state) {
  auto path = write_big_glb();
  for (auto _ : state) {
    // A new App on each pass means the asset server cannot answer from an earlier load. The small
    // window keeps drawing a minor part of the time.
    App app;
    DefaultPlugins p = bench_window();
    p.window.width = 320;
    p.window.height = 180;
    p.assets.root = path.parent_path();
    app.add_plugins(p);
    app.world().spawn(Camera3d{}, Camera{}, Transform::from_xyz(0, 50, 400).looking_at({256, 0, 0}, {0, 1, 0}));
    auto& server = *app.world().get_resource_unmarked<AssetServer>();
    // The clock starts after the app and camera are set up; manual timing leaves that setup and
    // the app's teardown out.
    auto start = std::chrono::steady_clock::now();
    Handle<Scene> scene = server.load_scene("big.glb");
    app.world().spawn(SceneRoot{scene}, Transform{});
    // Updates keep running while the load is pending so that the app can take in its results. The
    // short sleeps are part of the measured time.
    while (server.load_state(scene) == LoadState::Loading) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      app.update();
    }
    app.update();  // spawned and uploaded
    auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    // Leaving the Loading state may also mean failure, which is reported as an error instead of
    // passing for a quick load.
    if (server.load_state(scene) != LoadState::Loaded) state.SkipWithError("the file did not load");
  }
}
BENCHMARK(BM_LoadGltf5MB)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace
}  // namespace tw::engine
