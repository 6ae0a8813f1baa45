// The generated asset pack read through the client's own loaders: every
// catalogued model, prop, weapon, sound and music file loads, carries the
// clips and bones the actor code looks up, and decodes. Then a few off-screen
// pictures of the pack as the actor systems draw it.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../actors/actor_test_support.hpp"
#include "tw/client/actors/actor_animation.hpp"
#include "tw/client/actors/actor_looks.hpp"
#include "tw/client/actors/actor_visuals.hpp"
#include "tw/client/actors/sound.hpp"
#include "tw/client/game/game_state.hpp"
#include "tw/client/models/model_cache.hpp"
#include "tw/client/models/model_choice.hpp"
#include "tw/client/models/model_tables.hpp"
#include "tw/client/models/spawn_prop.hpp"
#include "tw/client/ui/skin/skin.hpp"
#include "tw/engine/default_plugins.hpp"
#include "tw/engine/gltf/scene.hpp"
#include "tw/engine/image/image.hpp"
#include "tw/engine/render/light.hpp"
#include "tw/engine/render/screenshot.hpp"
#include "tw/engine/render/skin.hpp"
#include "tw/engine/ui/ui_plugin.hpp"

namespace tw::client {
namespace {

namespace ek = protocol::entity_kind;
using engine::sys;

// The window, the size check in save_picture and the projection in HeroMidWalk all use these two
// values, so they have to change together.
constexpr std::uint32_t W = 640;
constexpr std::uint32_t H = 360;
// An actor of yaw 0 looks along -z, away from a camera on the +z side.
constexpr float FACING_CAMERA = std::numbers::pi_v<float>;

std::filesystem::path assets_dir() { return TW_TEST_ASSETS_DIR; }
// One file stands for the whole pack. Without it the tests skip instead of failing, so a checkout
// that has not generated the assets still passes.
bool have_pack() { return std::filesystem::exists(assets_dir() / "LICENSES.md"); }

// The client's start-up for actors and props, over the generated assets folder.
std::unique_ptr<engine::App> make_app(const char* title) {
  // Only builds the app; no frame has run when it returns. Startup systems run in the first
  // update, so a test can still add resources and startup systems before its first step.
  auto app = std::make_unique<engine::App>();
  engine::DefaultPlugins plugins;
  plugins.window.title = title;
  plugins.window.width = W;
  plugins.window.height = H;
  plugins.window.present_mode = engine::PresentMode::AutoNoVsync;
  plugins.assets.root = assets_dir();
  plugins.audio.force_silent = true;
  app->add_plugins(plugins, engine::ui::UiPlugin{});
  // Has to follow add_plugins: the FontSet resource is dereferenced at once, with no null check,
  // and nothing else in this function inserts it.
  ui::load_ui_fonts(*app->world().get_resource_unmarked<engine::ui::FontSet>());
  app->insert_resource(make_game_state({}, {}, {}));
  app->insert_resource(ModelCache{});
  app->add_systems(engine::Startup, engine::chain(sys<load_model_catalog>, sys<setup_actor_assets>));
  // The chain fixes the order within a frame: visuals are synced with the game state first, then
  // graphs, gear and tints are handled, and clips are chosen last, when the earlier steps have
  // done their work for that frame.
  app->add_systems(engine::Update, engine::chain(sys<sync_actor_visuals>, sys<build_animation_graphs>, sys<attach_gear>,
                                                 sys<apply_model_tints>, sys<play_actor_animations>));
  app->add_systems(engine::PostUpdate,
                   sys<actor_update_rate>.after(engine::sets::AnimationTransitions).before(engine::sets::Animation));
  GameState& gs = *app->world().get_resource_unmarked<GameState>();
  gs.phase = GamePhase::World;
  // The tests number their actors from 1, so 999 keeps the own hero's id from matching one of
  // them.
  gs.own_id = protocol::EntityId{999};  // the own hero is elsewhere
  gs.own_pos = P2{0.0f, 40.0f};
  gs.own_stats.level = 5;
  return app;
}

void step(engine::App& app, int frames) {
  // The game clock moves by a fixed 1/30 s per frame, whatever time the frame really takes. Thirty
  // steps are one second of game time even if they finish in a few milliseconds.
  GameState& gs = *app.world().get_resource_unmarked<GameState>();
  for (int i = 0; i < frames; ++i) {
    gs.clock += 1.0 / 30.0;
    app.update();
  }
}

// Steps until `done` holds (or a generous bound passes); returns `done()`.
bool step_until(engine::App& app, const std::function<bool()>& done) {
  // The condition is tested before each frame, so nothing runs if it already holds. The sleep
  // gives loading that goes on outside the frame some real time: 900 rounds wait at least 2.7 s,
  // while the game clock advances 30 s. The condition is asked once more on return, so it must be
  // fit to be called repeatedly.
  for (int i = 0; i < 900 && !done(); ++i) {
    step(app, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
  }
  return done();
}

// The entry comes back by reference so that a caller can go on changing its state, as HeroMidWalk
// does with the flags. The id also makes the name, "a1" for id 1.
EntityEntry& stand(GameState& gs, std::uint64_t id, protocol::EntityKind kind, float x, float z, float yaw) {
  return test::put_entity(gs, test::info_of(id, std::move(kind), 1.0f, "a" + std::to_string(id)), x, z, yaw);
}

// Light, ground and a camera looking at `target` from `eye`.
void set_stage(engine::World& w, engine::Vec3 eye, engine::Vec3 target) {
  // Call this once per app, since each call spawns another sun, camera and ground. The sun's
  // position only serves to set its direction towards the origin. The ambient light sits on the
  // camera entity itself.
  w.insert_resource(engine::ClearColor{engine::Color::srgb(0.56f, 0.68f, 0.82f)});
  engine::DirectionalLight sun;
  sun.illuminance = 9000.0f;
  sun.shadows_enabled = true;
  w.spawn(sun, engine::Transform::from_xyz(0.6f, 0.8f, 0.5f).looking_at({0, 0, 0}, {0, 1, 0}));
  w.spawn(engine::Camera3d{}, engine::Camera{}, engine::AmbientLight{engine::Color::WHITE(), 2500.0f},
          engine::Transform::from_xyz(eye.x, eye.y, eye.z).looking_at(target, {0, 1, 0}));
  auto& meshes = *w.get_resource_unmarked<engine::Assets<engine::Mesh>>();
  auto& mats = *w.get_resource_unmarked<engine::Assets<engine::StandardMaterial>>();
  w.spawn(
      engine::Mesh3d{meshes.add(engine::plane_mesh(40.0f))},
      engine::MeshMaterial3d{mats.add(engine::StandardMaterial::from_color(engine::Color::srgb(0.5f, 0.55f, 0.42f)))},
      engine::Transform::identity());
}

// The entities below `root`, depth first.
std::vector<engine::Entity> below(const engine::World& w, engine::Entity root) {
  // The root itself is left out. A node's children are appended together, and the subtree of the
  // last one is walked next, so siblings come before their descendants.
  std::vector<engine::Entity> out;
  std::vector<engine::Entity> stack{root};
  while (!stack.empty()) {
    const engine::Entity e = stack.back();
    stack.pop_back();
    for (engine::Entity c : w.children_of(e)) {
      out.push_back(c);
      stack.push_back(c);
    }
  }
  return out;
}

engine::Entity named_below(const engine::World& w, engine::Entity root, std::string_view name) {
  for (engine::Entity e : below(w, root)) {
    if (const auto* n = w.get<engine::Name>(e); n != nullptr && n->value == name) return e;
  }
  // A default entity stands for "not found". Callers have to test it with is_alive before they
  // read components from it.
  return engine::Entity{};
}

// Every joint of the actor's skinned meshes is a target of the player the
// actor plays its clips on, so the clips reach what is drawn.
void expect_player_drives_skins(engine::World& w, std::uint64_t id) {
  // Call this only after actors_playing has returned true for the id, because at() needs the
  // actor's root to be present. A failed ASSERT leaves this helper only, so the remaining actors
  // are still checked.
  const engine::Entity root = w.get_resource<ActorVisuals>()->roots.at(id);
  const Animated* a = w.get<Animated>(root);
  ASSERT_TRUE(a && a->player) << "actor " << id;
  std::size_t skins = 0;
  for (engine::Entity e : below(w, root)) {
    const auto* skin = w.get<engine::SkinnedMesh>(e);
    if (skin == nullptr) continue;
    ++skins;
    for (engine::Entity joint : skin->joints) {
      const auto* target = w.get<engine::AnimationTarget>(joint);
      if (target == nullptr || target->player != *a->player) {
        ADD_FAILURE() << a->model << ": a joint of its skin is not moved by its player";
        // One report per skin is enough; a wrong player would otherwise repeat the same message
        // for every joint.
        break;
      }
    }
  }
  // A model without any skinned mesh would pass the loop above without a single check, so the
  // count has to be asserted as well.
  EXPECT_GT(skins, 0u) << a->model;
}

// True once every listed actor has its model linked and a clip playing.
bool actors_playing(engine::World& w, const std::vector<std::uint64_t>& ids) {
  const ActorVisuals* visuals = w.get_resource<ActorVisuals>();
  if (visuals == nullptr) return false;
  for (std::uint64_t id : ids) {
    auto it = visuals->roots.find(id);
    // A missing root, a missing component and an unset clip all mean "not yet", so this can be
    // polled from the first frame on while files are still loading.
    if (it == visuals->roots.end()) return false;
    const Animated* a = w.get<Animated>(it->second);
    if (a == nullptr || !a->current) return false;
  }
  return true;
}

// Takes a picture, writes it under test-output/assets and checks it is not
// blank; hands it back in `out` when asked.
void save_picture(engine::App& app, const std::string& name, engine::Image* out = nullptr) {
  engine::World& w = app.world();
  // The handler and this function share ownership of the image, so it stays valid for as long as
  // the handler is kept, even if an ASSERT below returns early.
  auto picture = std::make_shared<engine::Image>();
  w.spawn(engine::Screenshot::primary_window(),
          engine::ScreenshotHandler{[picture](const engine::Image& img) { *picture = img; }});
  // The picture must arrive within this single frame, or the size checks fail. The step also
  // advances the game clock and runs all systems, so a caller that wants a fixed pose has to
  // freeze it first.
  step(app, 1);
  ASSERT_EQ(picture->width, W);
  ASSERT_EQ(picture->height, H);
  const auto path = std::filesystem::path(TW_TEST_OUTPUT_DIR) / "assets" / (name + ".png");
  // Written before the colour check, so that a picture judged empty is still on disk to look at.
  // The error is read only when the write failed.
  auto written = engine::write_png_file(path, *picture);
  EXPECT_TRUE(written.has_value()) << written.error();
  // Models stand in front of a sky and a ground: many distinct colours, not one fill.
  std::set<std::uint32_t> colours;
  // Every fourth pixel each way gives 160 * 90 samples. Each channel keeps its top five bits, so
  // close shades count once: 136 and 143 both become 17. The three values are packed into one
  // 15-bit key for the set.
  for (std::uint32_t y = 0; y < H; y += 4) {
    for (std::uint32_t x = 0; x < W; x += 4) {
      if (auto p = picture->pixel_rgba8(x, y)) {
        colours.insert(static_cast<std::uint32_t>(((*p)[0] >> 3) << 10 | ((*p)[1] >> 3) << 5 | ((*p)[2] >> 3)));
      }
    }
  }
  EXPECT_GT(colours.size(), 40u) << name << " looks empty";
  if (out != nullptr) *out = *picture;
}

TEST(AssetPack, EveryCatalogFileLoadsWithItsClipsBonesAndSounds) {
  if (!have_pack()) GTEST_SKIP() << "no asset pack";
  auto app = make_app("asset pack");
  engine::World& w = app->world();
  // make_app sets up neither sounds nor music, so this test adds both resources itself before
  // load_sfx and load_music fill them.
  w.insert_resource(SfxBank{});
  MusicPlayer music;
  music.volume = 1.0f;
  w.insert_resource(std::move(music));
  step(*app, 1);  // start-up: the catalog asks for every file
  load_sfx(w);
  load_music(w);

  // The weapons the heroes carry, and the bones they hang on, for every class and origin.
  auto& server = *w.get_resource_unmarked<engine::AssetServer>();
  struct Hung {
    std::string model;
    std::string bone;
    engine::Handle<engine::Scene> scene;
  };
  // Keeps model, bone and scene together, because the list is used twice: for the load states, and
  // later to look for each bone in its hero's model.
  std::vector<Hung> hung;
  for (catalog::Race race : {catalog::Race::Human, catalog::Race::Orc}) {
    for (catalog::Class cls :
         {catalog::Class::Knight, catalog::Class::Cleric, catalog::Class::Warrior, catalog::Class::Wizard}) {
      // Bare-handed: the knight's sword and shield, the warrior's two-hander, the staves.
      auto choice = model_for_actor(ek::Player{race, cls}, std::nullopt);
      ASSERT_TRUE(choice);
      for (const HeroWeapon& weapon : choice->weapons) {
        hung.push_back(
            {choice->model, std::string(weapon.bone), server.load_scene(std::string(weapon.scene) + "#Scene0")});
      }
    }
  }

  const ModelCache& cache = *w.get_resource<ModelCache>();
  // The cache is keyed by name, so a key that two tables share would be stored once and make the
  // count too small. The check also stops an empty cache from passing the loops below.
  ASSERT_EQ(cache.models.size(), animated_model_table().size() + monster_model_table().size());
  ASSERT_EQ(cache.props.size(), hexagon_prop_table().size() + fernhold_prop_table().size());
  // Pairs a readable label with an asset id, so that one loop can wait for models, prop meshes,
  // prop materials and weapons alike and still name the one that failed.
  std::vector<std::pair<std::string, std::uint64_t>> wanted;
  for (const auto& [key, entry] : cache.models) wanted.emplace_back(entry.path, entry.file);
  for (const auto& [key, prop] : cache.props) {
    wanted.emplace_back(key + " mesh", prop.mesh.id);
    wanted.emplace_back(key + " material", prop.material.id);
  }
  for (const Hung& h : hung) wanted.emplace_back(h.bone + " weapon", h.scene.id);
  const auto settled = [&] {
    for (const auto& [what, id] : wanted) {
      const auto state = server.load_state(id);
      // A failed load counts as settled here; the loop after the wait reports it with its error
      // text. Waiting for Loaded instead would run to the frame limit for any broken file.
      if (state == engine::LoadState::Loading || state == engine::LoadState::NotLoaded) return false;
    }
    for (const auto& [key, entry] : w.get_resource<ModelCache>()->models) {
      // Being loaded is not enough, since the graph is built by a system in a later step. A model
      // that never gets one holds the wait until step_until gives up.
      if (!entry.animation) return false;
    }
    return true;
  };
  EXPECT_TRUE(step_until(*app, settled)) << "every file finished loading and every model has its graph";
  for (const auto& [what, id] : wanted) {
    EXPECT_EQ(server.load_state(id), engine::LoadState::Loaded) << what << ": " << server.load_error(id).value_or("");
  }

  // Every clip the actor code can ask of a model's family exists with a length.
  const auto& files = *w.get_resource<engine::Assets<engine::Gltf>>();
  const auto& clips = *w.get_resource<engine::Assets<engine::AnimationClip>>();
  for (const auto& [key, entry] : w.get_resource<ModelCache>()->models) {
    const engine::Gltf* file = files.get(engine::Handle<engine::Gltf>{entry.file});
    ASSERT_NE(file, nullptr) << entry.path;
    std::vector<ModelFamily> families{model_family(key)};
    // The model key gives a single family, but a hero's clips depend on the fighting style too.
    // All three styles are therefore asked of every hero model, whichever class uses it.
    if (families[0].kind == ModelFamily::Kind::Hero) {
      families = {ModelFamily::hero(HeroStyle::Warden), ModelFamily::hero(HeroStyle::Champion),
                  ModelFamily::hero(HeroStyle::Battlemage)};
    }
    for (std::string_view name : collect_model_clips(families)) {
      auto it = file->named_animations.find(std::string(name));
      if (it == file->named_animations.end()) {
        // A missing clip is recorded and the loop goes on, so one run lists every gap in the pack
        // instead of only the first.
        ADD_FAILURE() << entry.path << " has no clip " << name;
        continue;
      }
      const engine::AnimationClip* clip = clips.get(it->second);
      ASSERT_NE(clip, nullptr) << entry.path << " " << name;
      EXPECT_GT(clip->duration, 0.0f) << entry.path << " " << name;
      ASSERT_TRUE(entry.animation);
      // The file and the graph are checked separately: a clip may exist in the file and still be
      // out of reach for the actor code if the graph does not hold it under the same name.
      EXPECT_TRUE(entry.animation->clips.contains(std::string(name))) << entry.path << " " << name;
    }
  }

  // Every bone a weapon hangs on is a node of the hero's model.
  const auto& scenes = *w.get_resource<engine::Assets<engine::Scene>>();
  for (const Hung& h : hung) {
    const ModelEntry& entry = w.get_resource<ModelCache>()->models.at(h.model);
    const engine::Gltf* file = files.get(engine::Handle<engine::Gltf>{entry.file});
    ASSERT_TRUE(file != nullptr && file->default_scene) << entry.path;
    const engine::Scene* scene = scenes.get(*file->default_scene);
    ASSERT_NE(scene, nullptr) << entry.path;
    bool found = false;
    // Names are compared whole, so the prefix checked below is part of the match. HeroMidWalk
    // builds its leg and hip names from the same prefix.
    for (const engine::SceneNode& node : scene->nodes) found = found || node.name == h.bone;
    EXPECT_TRUE(found) << entry.path << " has no bone " << h.bone;
    EXPECT_TRUE(h.bone.starts_with(BONE_PREFIX)) << h.bone;
  }

  // Every effect and both music loops decode and have a length.
  const auto& audio = *w.get_resource<engine::Assets<engine::AudioClip>>();
  const SfxBank& bank = *w.get_resource<SfxBank>();
  const MusicPlayer& player = *w.get_resource<MusicPlayer>();
  // Equal sizes show that no cue and no track was dropped while loading. The loop over the handles
  // alone would not notice an absent one.
  EXPECT_EQ(bank.clips.size(), sfx_cue_table().size());
  EXPECT_EQ(player.tracks.size(), music_track_paths().size());
  std::vector<engine::Handle<engine::AudioClip>> sounds;
  for (const auto& [cue, h] : bank.clips) sounds.push_back(h);
  for (const auto& [track, h] : player.tracks) sounds.push_back(h);
  for (const auto& h : sounds) {
    const engine::AudioClip* clip = audio.get(h);
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->decodable) << clip->path;
    EXPECT_GT(clip->duration_s, 0.0f) << clip->path;
  }
  // The loop above has already asserted that each of these handles resolves, which is why the
  // clips are dereferenced here without another null check.
  for (const auto& [track, h] : player.tracks) EXPECT_GE(audio.get(h)->duration_s, 30.0f) << audio.get(h)->path;
}

TEST(AssetPackPicture, FourClassesOfBothOrigins) {
  if (!have_pack()) GTEST_SKIP() << "no asset pack";
  auto app = make_app("heroes");
  engine::World& w = app->world();
  set_stage(w, {0.0f, 1.8f, 8.0f}, {0.0f, 1.0f, 0.0f});
  GameState& gs = *w.get_resource_unmarked<GameState>();
  std::vector<std::uint64_t> ids;
  std::uint64_t id = 1;
  // Eight actors 1.2 apart run from -4.2 to 4.2, centred on the camera's axis. The four human
  // classes stand on the left and the four orc classes on the right.
  float x = -4.2f;
  for (catalog::Race race : {catalog::Race::Human, catalog::Race::Orc}) {
    for (catalog::Class cls :
         {catalog::Class::Knight, catalog::Class::Cleric, catalog::Class::Warrior, catalog::Class::Wizard}) {
      stand(gs, id, ek::Player{race, cls}, x, 0.0f, FACING_CAMERA);
      ids.push_back(id++);
      x += 1.2f;
    }
  }
  EXPECT_TRUE(step_until(*app, [&] { return actors_playing(w, ids); }));
  // Eight more frames, about 0.27 s of game clock, move the actors on from the moment their clips
  // start before joints are checked and the picture is taken.
  step(*app, 8);
  for (std::uint64_t i : ids) expect_player_drives_skins(w, i);
  save_picture(*app, "heroes");
}

TEST(AssetPackPicture, EveryMonster) {
  if (!have_pack()) GTEST_SKIP() << "no asset pack";
  auto app = make_app("monsters");
  engine::World& w = app->world();
  set_stage(w, {0.0f, 2.2f, 9.0f}, {0.0f, 0.8f, 0.0f});
  GameState& gs = *w.get_resource_unmarked<GameState>();
  std::vector<std::uint64_t> ids;
  std::uint64_t id = 1;
  // Nine monsters 1.4 apart reach from -5.6 to 5.6. A kind added to the list needs a new start
  // value to keep the row centred.
  float x = -5.6f;
  for (const char* kind :
       {"wolf", "skeleton", "orc_raider", "fen_matron", "troll", "wraith", "kobold", "dire_wolf", "goblin_shaman"}) {
    stand(gs, id, ek::Monster{kind}, x, 0.0f, FACING_CAMERA - 0.9f);  // three-quarters: the wolves show their length
    ids.push_back(id++);
    x += 1.4f;
  }
  EXPECT_TRUE(step_until(*app, [&] { return actors_playing(w, ids); }));
  step(*app, 8);
  for (std::uint64_t i : ids) expect_player_drives_skins(w, i);
  save_picture(*app, "monsters");
}

// Two rows of props from both sets, each fitted to about a metre and a half.
void place_props(engine::Commands commands, engine::Res<ModelCache> cache) {
  // Both rows hold nine props 1.4 apart, from -5.6 to 5.6. The row at z 1.0 is nearer the camera
  // and fitted slightly smaller than the one at -1.5, which it would otherwise hide more.
  float x = -5.6f;
  for (const char* key : {"building_home_A_red", "building_tavern_red", "building_church_red", "tree_single_A",
                          "rock_single_C", "tent", "barrel", "crate_A_big", "watchtower_ruin"}) {
    spawn_prop(commands, *cache, key, {x, 0.0f, -1.5f}, 0.4f, {1.3f, 1.3f, 1.3f}, true, 0.0f);
    x += 1.4f;
  }
  x = -5.6f;
  for (const char* key : {"bush_1", "campfire_tents", "fisher_hut", "hay_cart", "log_pile", "mushrooms", "shrine",
                          "tree_tall_1", "wheelbarrow"}) {
    spawn_prop(commands, *cache, key, {x, 0.0f, 1.0f}, 0.4f, {1.2f, 1.2f, 1.2f}, true, 0.0f);
    x += 1.4f;
  }
}

TEST(AssetPackPicture, ARowOfProps) {
  if (!have_pack()) GTEST_SKIP() << "no asset pack";
  auto app = make_app("props");
  // Has to be added before the first step, as startup systems run then. It is ordered after the
  // catalog because spawn_prop looks its keys up in the cache that the catalog fills.
  app->add_systems(engine::Startup, sys<place_props>.after(sys<load_model_catalog>));
  engine::World& w = app->world();
  set_stage(w, {0.0f, 3.5f, 9.5f}, {0.0f, 0.5f, 0.0f});
  step(*app, 1);
  auto& server = *w.get_resource_unmarked<engine::AssetServer>();
  EXPECT_TRUE(step_until(*app, [&] {
    // Waits for the mesh of every prop in the cache, not just the ones placed. Materials are not
    // waited for.
    for (const auto& [key, prop] : w.get_resource<ModelCache>()->props) {
      if (server.load_state(prop.mesh.id) != engine::LoadState::Loaded) return false;
    }
    return true;
  }));
  step(*app, 3);
  save_picture(*app, "props");
}

// The angle between two rotations, radians.
float angle_between(engine::Quat a, engine::Quat b) {
  // A quaternion and its negative are the same rotation, so the sign of the dot product is
  // dropped. The cap at 1 keeps a rounding error from turning acos into NaN. A quarter turn
  // against no turn gives a dot of 0.7071, and 2 * 0.785 is 1.57 radians.
  const float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
  return 2.0f * std::acos(std::min(dot, 1.0f));
}

// How many pixels of the rectangle differ clearly between two pictures.
std::size_t pixels_changed(const engine::Image& a, const engine::Image& b, std::uint32_t x0, std::uint32_t y0,
                           std::uint32_t x1, std::uint32_t y1) {
  std::size_t n = 0;
  for (std::uint32_t y = y0; y < y1; ++y) {
    for (std::uint32_t x = x0; x < x1; ++x) {
      const auto p = a.pixel_rgba8(x, y);
      const auto q = b.pixel_rgba8(x, y);
      // Pixels outside either picture are skipped and not counted as changed. The right and bottom
      // limits of the rectangle are exclusive.
      if (!p || !q) continue;
      int most = 0;
      for (std::size_t c = 0; c < 3; ++c) most = std::max(most, std::abs(int{(*p)[c]} - int{(*q)[c]}));
      // The largest change in any one colour channel decides, so faint shading differences are
      // ignored. From (100, 100, 100) to (110, 100, 125) the largest is 25, which just counts;
      // alpha is not compared.
      if (most > 24) ++n;
    }
  }
  return n;
}

TEST(AssetPackPicture, HeroMidWalk) {
  if (!have_pack()) GTEST_SKIP() << "no asset pack";
  auto app = make_app("walk");
  engine::World& w = app->world();
  // Named because the same camera is rebuilt at the end of the test to project points into the
  // picture. Both uses must agree, or the compared rectangle misses the legs.
  const engine::Vec3 eye{2.6f, 1.4f, 2.6f};
  const engine::Vec3 look{0.0f, 0.9f, 0.0f};
  set_stage(w, eye, look);
  GameState& gs = *w.get_resource_unmarked<GameState>();
  // Side on to the camera (which looks along the yaw 0.8 diagonal), so the stride shows.
  stand(gs, 1, ek::Player{catalog::Race::Human, catalog::Class::Warrior}, 0.0f, 0.0f, 2.37f).state.flags = 0x01;
  EXPECT_TRUE(step_until(*app, [&] { return actors_playing(w, {1}); }));
  // Let the clip run past its fade-in in real time, into the stride.
  for (int i = 0; i < 20; ++i) {
    step(*app, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(27));
  }
  const engine::Entity root = w.get_resource<ActorVisuals>()->roots.at(1);
  const Animated* a = w.get<Animated>(root);
  ASSERT_TRUE(a && a->current && a->player);
  EXPECT_NE(a->current->clip, clip_for_family(a->family, "Idle")->clip) << "the hero moves";
  // Copied out of the component because it is still needed after the frames that save_picture
  // runs, when the pointer read above may no longer hold.
  const engine::Entity player_entity = *a->player;

  // The player the actor plays its clips on is the one that drives the legs
  // (not, say, one on the body mesh beside the skeleton).
  const engine::Entity left = named_below(w, root, std::string(BONE_PREFIX) + "LeftUpLeg");
  const engine::Entity right = named_below(w, root, std::string(BONE_PREFIX) + "RightUpLeg");
  const engine::Entity hips = named_below(w, root, std::string(BONE_PREFIX) + "Hips");
  ASSERT_TRUE(w.is_alive(left) && w.is_alive(right) && w.is_alive(hips));
  for (engine::Entity bone : {left, right}) {
    const auto* target = w.get<engine::AnimationTarget>(bone);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->player, player_entity) << "the actor's player moves its leg bones";
  }

  // The rest pose: no clip, every node back where the file puts it.
  const ModelEntry& entry = w.get_resource<ModelCache>()->models.at(a->model);
  const ModelClip clip = entry.animation->clips.at(std::string(a->current->clip));
  ASSERT_GT(clip.length_s, 0.0f);
  const engine::Gltf* file =
      w.get_resource<engine::Assets<engine::Gltf>>()->get(engine::Handle<engine::Gltf>{entry.file});
  ASSERT_TRUE(file != nullptr && file->default_scene);
  const engine::Scene* scene = w.get_resource<engine::Assets<engine::Scene>>()->get(*file->default_scene);
  ASSERT_NE(scene, nullptr);
  // Stopping comes before the reset, since a player still running would write its clip over the
  // restored transforms in the next frame.
  w.get_mut<engine::AnimationPlayer>(player_entity)->write().stop_all();
  for (engine::Entity e : below(w, root)) {
    const auto* name = w.get<engine::Name>(e);
    // Only nodes that a clip can move are put back. Everything else below the root, whatever
    // attached or placed it, keeps its transform.
    if (name == nullptr || !w.has<engine::AnimationTarget>(e)) continue;
    for (const engine::SceneNode& node : scene->nodes) {
      if (node.name == name->value) w.get_mut<engine::Transform>(e)->set(node.transform);
    }
  }
  engine::Image rest;
  save_picture(*app, "hero_rest", &rest);
  // Read after the picture, because the frame that takes it also carries the restored local
  // transforms into the global ones. Read earlier, the height would still belong to the walking
  // pose.
  const float hips_y = w.get<engine::GlobalTransform>(hips)->translation().y;
  const engine::Quat left_rest = w.get<engine::Transform>(left)->rotation;

  // The chosen clip held a quarter into its cycle, where the legs are furthest apart.
  auto player = w.get_mut<engine::AnimationPlayer>(player_entity);
  ASSERT_TRUE(player);
  // Speed 0 holds the clip still, so the frame run for the picture does not move the pose on. A
  // clip of 1.2 s, for example, stays at 0.3 s.
  player->write().start(clip.node).seek_to(clip.length_s * 0.25f).set_speed(0.0f).repeat();
  engine::Image walk;
  save_picture(*app, "hero_walk", &walk);
  const engine::Quat left_now = w.get<engine::Transform>(left)->rotation;
  const engine::Quat right_now = w.get<engine::Transform>(right)->rotation;
  // The limits are about 46 degrees between the thighs and 23 degrees from rest. Both rotations
  // are local to the parent bone, so turning the whole actor does not affect them.
  EXPECT_GT(angle_between(left_now, right_now), 0.8f) << "one thigh forward, the other back";
  EXPECT_GT(angle_between(left_now, left_rest), 0.4f) << "the thigh left its rest pose";

  // The pose reaches the picture: the legs (hips down to the ground, a stride
  // either way) look clearly different from the rest pose.
  engine::Camera camera;
  camera.physical_width = W;
  camera.physical_height = H;
  const auto camera_at = engine::GlobalTransform::from(
      engine::Transform::from_xyz(eye.x, eye.y, eye.z).looking_at(look, {0.0f, 1.0f, 0.0f}));
  // The limits start inside out, so the first projected corner replaces them. The eight corners
  // are enough, as the picture of a box never reaches beyond those of its corners.
  float x0 = static_cast<float>(W), y0 = static_cast<float>(H), x1 = 0.0f, y1 = 0.0f;
  for (float x : {-0.7f, 0.7f}) {
    for (float y : {0.0f, hips_y}) {
      for (float z : {-0.7f, 0.7f}) {
        const auto px = engine::world_to_viewport(camera, engine::PerspectiveProjection{}, camera_at, {x, y, z});
        ASSERT_TRUE(px);
        x0 = std::min(x0, px->x);
        x1 = std::max(x1, px->x);
        y0 = std::min(y0, px->y);
        y1 = std::max(y1, px->y);
      }
    }
  }
  const auto clamp_px = [](float v, std::uint32_t size) {
    // Clamped before the cast, because converting a negative float to an unsigned integer is
    // undefined. A corner outside the picture ends up on its edge.
    return static_cast<std::uint32_t>(std::clamp(v, 0.0f, static_cast<float>(size)));
  };
  const std::uint32_t rx0 = clamp_px(x0, W), rx1 = clamp_px(x1, W), ry0 = clamp_px(y0, H), ry1 = clamp_px(y1, H);
  // Besides demanding an area worth comparing, these checks make sure the unsigned subtractions
  // below cannot wrap around.
  ASSERT_GT(rx1, rx0 + 40);
  ASSERT_GT(ry1, ry0 + 40);
  const std::size_t changed = pixels_changed(rest, walk, rx0, ry0, rx1, ry1);
  // At least one pixel in 25 must change, which is 4 percent: a rectangle of 200 by 150 needs more
  // than 1200. The box also takes in background around the legs, so a much higher share cannot be
  // expected.
  EXPECT_GT(changed, std::size_t{(rx1 - rx0) * (ry1 - ry0) / 25})
      << changed << " of " << (rx1 - rx0) * (ry1 - ry0) << " pixels of the leg area changed from the rest pose";
}

}  // namespace
}  // namespace tw::client
