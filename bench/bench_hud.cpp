// The HUD: its per-frame systems (texts, bars, hotbar, unit frames) over a
// busy game state when nothing changed and when every text changes; the
// whole in-world frame on the renderer at 1600 x 900 with the HUD beside the
// same frame without it; and the world map window's first open with the map
// raster already drawn.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <thread>

#include "bench_world_sample.hpp"
#include "bench_world_view.hpp"
#include "kit_fixture.hpp"
#include "tw/client/core/app_resources.hpp"
#include "tw/client/game/game_state.hpp"
#include "tw/client/hud/hotbar_slots.hpp"
#include "tw/client/hud/hud_gauges.hpp"
#include "tw/client/hud/hud_setup.hpp"
#include "tw/client/hud/hud_update.hpp"
#include "tw/client/hud/map_image_store.hpp"
#include "tw/client/hud/region_banner.hpp"
#include "tw/client/hud/unit_frames.hpp"
#include "tw/client/hud/world_map.hpp"
#include "tw/client/maps/region_marks.hpp"
#include "tw/client/models/model_cache.hpp"
#include "tw/client/palette/palette_load.hpp"
#include "tw/client/terrain/sky.hpp"
#include "tw/client/terrain/veil_and_mips.hpp"
#include "tw/client/terrain/water.hpp"
#include "tw/client/terrain/world_scenery.hpp"
#include "tw/client/ui/skin/skin.hpp"
#include "tw/engine/app/app.hpp"
#include "tw/engine/default_plugins.hpp"
#include "tw/engine/render/render_plugin.hpp"
#include "tw/engine/ui/font_set.hpp"
#include "tw/engine/ui/ui_gl.hpp"
#include "tw/engine/ui/ui_plugin.hpp"

namespace {

using namespace tw;
using namespace tw::client;
namespace ek = protocol::entity_kind;
using engine::sys;

// Times HUD work at three levels over hand-filled game states. hud_frame runs the Update schedule
// alone in a small kit world, world_frame runs complete app updates with a renderer, and the map
// benchmark builds and lays out its marks by direct calls. The first two share fill_busy_state and
// add_hud_systems, so they work on the same kind of state with the same system order. Setup and
// first-run costs come before the timed loops to keep them out of the averages.
constexpr EntityId OWN{1};
// The target, the attacking field and the entity entry all use this id. It has to differ from OWN
// and from the party ids 10 to 17.
constexpr EntityId FOE{2};

// A hero in a party of eight with a target, a cast, cooldowns, effects, worn
// gear, potions and a full chat ring.
void fill_busy_state(GameState& gs) {
  gs.phase = GamePhase::World;
  gs.own_id = OWN;
  gs.entities[OWN] = new_entity_entry(EntityInfo{OWN, ek::Player{}, "Alda", 20});
  gs.target = FOE;
  gs.entities[FOE] = new_entity_entry(EntityInfo{FOE, ek::Monster{}, "Marsh Troll", 24});
  // Written after the entry is assigned above, because assigning it later would replace the whole
  // state and lose these values.
  gs.entities[FOE].state.hp = 300;
  gs.entities[FOE].state.max_hp = 420;
  SelfStats& s = gs.own_stats;
  s.level = 20;
  s.hp = 400;
  s.max_hp = 520;
  s.mp = 90;
  s.max_mp = 200;
  s.xp = 12345;
  s.xp_next = 40000;
  s.region_name = "Hearthwick";
  s.stamina = 62.0f;
  s.load = 70;
  s.capacity = 100;
  s.attacking = FOE;
  s.casting = std::tuple{std::string("heal"), 0.4f, 1.5f};
  s.cooldowns = {{"heal", 3.0f}, {"smite", 1.0f}};
  s.active_effects = {protocol::EffectView{"Haste", 12.0f}, protocol::EffectView{"Ward", 30.0f}};
  // Ids run from 10 to 17, clear of OWN and FOE. The hero is not pushed, so the eight are all
  // other members.
  for (std::uint64_t i = 0; i < 8; ++i) {
    s.party.push_back(protocol::PartyMember{EntityId{10 + i}, "Member" + std::to_string(i), 18, 200, 300, i == 0});
  }
  gs.inventory_items = {protocol::ItemView{1, "healing_potion", 5}, protocol::ItemView{2, "mana_potion", 3}};
  for (int i = 0; i < 200; ++i) push_chat_line(gs, ChatChannel::Say, "Bo", "line " + std::to_string(i));
  gs.players_online = 42;
  gs.debug_overlay = true;
}

// Shared by hud_frame and world_frame. The chain fixes the order of the six systems, so a run does
// not vary with scheduling.
void add_hud_systems(engine::App& app) {
  app.add_systems(engine::Update,
                  engine::chain(sys<hud::update_hud>, sys<hud::update_hotbar_slots>, sys<hud::update_target_frame>,
                                sys<hud::update_stamina_bar>, sys<hud::update_sit_chip>, sys<hud::update_swing_bar>));
}

void hud_frame(benchmark::State& state, bool change_every_text) {
  ui::test::KitWorld kit;
  engine::App& app = kit.app;
  kit.world().insert_resource(ui::test::full_registry());
  engine::CommandQueue queue;
  engine::Commands commands(&kit.world(), &queue);
  const ui::SkinTextures skin{ui::ImageRef{1}, ui::ImageRef{2}, ui::ImageRef{3}, ui::ImageRef{4}, ui::ImageRef{5}};
  hud::spawn_hud(commands, skin, ui::ImageRef{6});
  // spawn_hud only has the command queue to work through, so the queue is applied before the
  // systems look for the HUD's entities.
  queue.apply(kit.world());
  add_hud_systems(app);
  fill_busy_state(kit.gs());
  // Full updates let first-time work settle, so the unchanged run measures a steady HUD rather
  // than its first fill.
  for (int i = 0; i < 5; ++i) app.update();
  // Only the HUD systems are timed: the layout pass after them is the engine's.
  std::uint32_t n = 0;
  for (auto _ : state) {
    // These writes are part of the timed loop, so the changing run also pays for them and for
    // building the chat string. The unchanged run skips the branch and leaves the state alone.
    if (change_every_text) {
      GameState& gs = kit.gs();
      ++n;
      // The values stay within the maxima set in fill_busy_state: hp runs from 100 to 499 of 520,
      // mp from 0 to 199 of 200. With n = 450, hp is 150 and mp is 50.
      gs.own_stats.hp = 100 + n % 400;
      gs.own_stats.mp = n % 200;
      gs.own_stats.xp += 1;
      gs.own_stats.stamina = static_cast<float>(n % 100);
      gs.own_pos = P2{static_cast<float>(n), 3.0f};
      gs.entities[FOE].state.hp = n % 420;
      gs.server_tick += 1;
      gs.own_stats.party[0].hp = n % 300;
      gs.own_stats.cooldowns[0].second = static_cast<float>(n % 9);
      push_chat_line(gs, ChatChannel::Say, "Bo", "line " + std::to_string(n));
      // Alternates on odd and even n, so from the second pass on the name differs from the one
      // before.
      gs.own_stats.region_name = n % 2 ? "Hearthwick" : "Old Road";
    }
    app.schedule(engine::Update).run(app.world());
  }
}

void BM_HudSystemsNothingChanged(benchmark::State& state) { hud_frame(state, false); }
BENCHMARK(BM_HudSystemsNothingChanged)->Unit(benchmark::kMicrosecond);
void BM_HudSystemsEveryTextChanges(benchmark::State& state) { hud_frame(state, true); }
BENCHMARK(BM_HudSystemsEveryTextChanges)->Unit(benchmark::kMicrosecond);

void spawn_view(engine::Commands commands, engine::ResMut<engine::Assets<engine::Mesh>> meshes,
                engine::ResMut<engine::Assets<engine::StandardMaterial>> materials) {
  // The two points line up with the hero in world_frame: 600 and -120 add up to 480, the second
  // coordinate of own_pos, and both use 512 for the first.
  bench::spawn_camera_view(commands, meshes.write(), materials.write(), engine::Vec3{512.0f, 30.0f, 600.0f},
                           engine::Vec3{0.0f, -20.0f, -120.0f});
}

// The in-world frame on the renderer, with or without the HUD over it.
void world_frame(benchmark::State& state, bool with_hud) {
  // The final 0 keeps a value already set in the environment, so a caller can pick another driver.
  // It must run before the window plugins start SDL.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  engine::App app;
  app.add_plugins(bench::world_view_window("in-world frame"));
  app.add_plugins(engine::ui::UiPlugin{}, engine::ui::UiRenderPlugin{});
  if (auto* fonts = app.world().get_resource_unmarked<engine::ui::FontSet>()) ui::load_ui_fonts(*fonts);
  bench::add_world_view(app);
  GameState gs = make_game_state({}, {}, {});
  fill_busy_state(gs);
  gs.own_pos = P2{512.0f, 480.0f};
  // The state is moved into the app, so gs must not be used past this point; own_pos is set before
  // for that reason.
  app.insert_resource(std::move(gs));
  app.insert_resource(OverUi{});
  app.insert_resource(OverUiOrChat{});
  // Added with or without the HUD, so both variants draw the same world and their difference is
  // the HUD's share.
  app.add_systems(engine::Startup, engine::chain(sys<spawn_view>, sys<build_world_scenery>));
  if (with_hud) {
    app.add_systems(engine::Startup, engine::chain(sys<hud::setup_hud>, sys<hud::draw_map_icons>));
    add_hud_systems(app);
  }
  // Runs before the clock is read, so start-up systems and scene loading do not count as frames.
  bench::settle_world_view(app);
  // llvmpipe rasterises on its own threads: processor time per frame is the work done.
  const std::clock_t cpu_start = std::clock();
  for (auto _ : state) app.update();
  // clock() adds up the time of all threads, so this can exceed the wall time: four threads busy
  // for 10 ms each give about 40 ms.
  const double cpu_ms = 1000.0 * static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;
  state.counters["process_cpu_ms"] = cpu_ms / static_cast<double>(state.iterations());
}

void BM_InWorldFrameWithoutHud(benchmark::State& state) { world_frame(state, false); }
BENCHMARK(BM_InWorldFrameWithoutHud)->Unit(benchmark::kMillisecond)->Iterations(20);
void BM_InWorldFrameWithHud(benchmark::State& state) { world_frame(state, true); }
BENCHMARK(BM_InWorldFrameWithHud)->Unit(benchmark::kMillisecond)->Iterations(20);

// The world map's first open: its marks built under a fresh viewport and
// laid out, with the raster already drawn for the current region states.
void BM_WorldMapFirstOpen(benchmark::State& state) {
  const tw::world::World& world = tw::world::bench::sample_world();
  ui::test::KitWorld kit;
  engine::World& w = kit.world();
  const ui::UiImages registry = ui::test::full_registry();
  auto& store = *w.get_resource_unmarked<ui::ImageStore>();
  hud::MapImages images = hud::make_map_images(&registry, store);
  GameState gs;
  gs.phase = GamePhase::World;
  gs.own_pos = P2{512.0f, 512.0f};
  // Draws the raster once for these region states. They do not change later, so the call inside
  // the loop meets the already drawn case.
  hud::upload_map_image(images, store, world, gs.region_states);
  std::size_t nodes = 0;
  for (auto _ : state) {
    // Taken before the viewport is spawned, so the nodes counter includes the viewport itself.
    const std::size_t before = w.entity_count();
    const engine::Entity viewport = w.spawn(engine::ui::Node{});
    engine::CommandQueue queue;
    engine::Commands commands(&w, &queue);
    const std::vector<maps::MapPoi> pois = maps::region_marks(world.regions, gs.region_states);
    commands.entity(viewport).with_children(
        [&](engine::ChildSpawner& s) { hud::build_map_marks(s, gs, world, images, &registry, pois); });
    const bool redrawn = hud::upload_map_image(images, store, world, gs.region_states);
    benchmark::DoNotOptimize(redrawn);
    // Applied while pois and the other captured locals are still alive, and before the count and
    // the layout, which both need the nodes to exist.
    queue.apply(w);
    nodes = w.entity_count() - before;
    engine::ui::ui_layout_system(w);
    // Removing the viewport with its marks is not part of opening the map, so it is untimed. It
    // also returns the world to the same size for the next pass.
    state.PauseTiming();
    w.despawn_recursive(viewport);
    w.update_events();
    state.ResumeTiming();
  }
  state.counters["nodes"] = static_cast<double>(nodes);
}
BENCHMARK(BM_WorldMapFirstOpen)->Unit(benchmark::kMicrosecond);

}  // namespace
