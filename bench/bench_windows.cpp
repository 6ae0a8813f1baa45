// Windows: a full rebuild of the busiest windows through the window
// framework (the old content despawned, the new one built, then a layout
// pass over new nodes, as after a real rebuild), and the per-frame cost of
// the framework when nothing changed.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "kit_fixture.hpp"
#include "tw/catalog/recipe.hpp"
#include "tw/client/screens/windows_system.hpp"
#include "tw/client/ui/windows/window_frame.hpp"
#include "tw/engine/app/app.hpp"
#include "tw/engine/ui/ui_plugin.hpp"

namespace {

using namespace tw;
using namespace tw::client;
using namespace tw::client::ui;

// Fills the list with all recipes and gives the bag an entry for each input of each recipe, so an
// input shared by several recipes appears several times.
void fill_craft(GameState& gs, LoginForm&) {
  gs.phase = GamePhase::World;
  gs.open_window = open_window::Craft{};
  gs.own_stats.crafts = 100000;  // every recipe level open: the longest list
  for (const catalog::RecipeDef& r : catalog::all_recipes()) gs.known_recipes.push_back(r.id);
  for (const catalog::RecipeDef& r : catalog::all_recipes()) {
    // Integer division leaves the stock short: an input of 3 gives 1 in the bag, and an input of 1
    // gives an entry with count 0.
    for (const auto& [id, count] : r.inputs) gs.inventory_items.push_back(ItemView{1, id, count / 2, {}, 0, 1000});
  }
}

void fill_creation(GameState& gs, LoginForm& form) {
  gs.phase = GamePhase::Characters;
  form.last_phase = 1;
  form.creating = true;
  form.texts[FIELD_HERO_NAME] = "Grusk";
}

void fill_hero_list(GameState& gs, LoginForm& form) {
  gs.phase = GamePhase::Characters;
  form.last_phase = 1;
  for (int i = 0; i < 7; ++i) {
    gs.characters.push_back(
        protocol::CharSummary{"Hero" + std::to_string(i), catalog::Race::Orc, catalog::Class::Cleric, 9, "Hearthwick"});
  }
}

// Sets up a world with the window system and runs one update, so the first build of the window
// falls outside the timed loops. The order matters: resources first, then the window root and
// scrim, then the fill, and last the update that reads them all.
struct Frame {
  engine::App app;
  explicit Frame(bool layout, const std::function<void(GameState&, LoginForm&)>& fill) {
    if (layout) {
      // The plugin has to come before the font loading, which dereferences the FontSet resource.
      app.add_plugins(engine::ui::UiPlugin{});
      load_ui_fonts(*app.world().get_resource_unmarked<engine::ui::FontSet>());
      app.world().insert_resource(engine::ui::UiTarget{1600, 900, 1.0f});
    }
    engine::World& world = app.world();
    world.insert_resource(GameState{});
    world.insert_resource(LoginForm{});
    world.insert_resource(ShopPlan{});
    world.insert_resource(WindowPlaces{});
    world.insert_resource(WindowFade{});
    world.insert_resource(test::full_registry());
    world.insert_resource(SkinTextures{ImageRef{1}, ImageRef{2}, ImageRef{3}, ImageRef{4}, ImageRef{5}});
    engine::CommandQueue queue;
    engine::Commands commands(&world, &queue);
    spawn_window_root(commands, ImageRef{1});
    spawn_scrim(commands, UiImages{});
    // The spawns are only queued until this point; applying them puts the root and scrim in the
    // world before the first update.
    queue.apply(world);
    fill(*world.get_resource_unmarked<GameState>(), *world.get_resource_unmarked<LoginForm>());
    app.add_systems(engine::Update, engine::sys<windows_system>);
    // Asks for a build of the state that fill has just written.
    gs().dirty = true;
    app.update();
  }
  GameState& gs() { return *app.world().get_resource_unmarked<GameState>(); }
};

// Raises the dirty flag before every update, so each iteration pays for a rebuild and its layout
// pass instead of an idle frame.
void rebuild(benchmark::State& state, const std::function<void(GameState&, LoginForm&)>& fill) {
  Frame f(true, fill);
  for (auto _ : state) {
    f.gs().dirty = true;
    f.app.update();
  }
  // Counts every entity in the world after the last rebuild, the window root and scrim included,
  // and not just the window's content.
  state.counters["nodes"] = static_cast<double>(f.app.world().entity_count());
}

void BM_RebuildCraftWindow(benchmark::State& state) { rebuild(state, fill_craft); }
BENCHMARK(BM_RebuildCraftWindow)->Unit(benchmark::kMicrosecond);
void BM_RebuildHeroCreation(benchmark::State& state) { rebuild(state, fill_creation); }
BENCHMARK(BM_RebuildHeroCreation)->Unit(benchmark::kMicrosecond);
void BM_RebuildHeroList(benchmark::State& state) { rebuild(state, fill_hero_list); }
BENCHMARK(BM_RebuildHeroList)->Unit(benchmark::kMicrosecond);

// The framework's frame with nothing changed (no layout plugin: its own cost).
void BM_WindowsSystemIdle(benchmark::State& state) {
  // Without the plugin no fonts are loaded and no UI target is set. The craft window is built once
  // in the constructor, and the loop never raises dirty again.
  Frame f(false, fill_craft);
  for (auto _ : state) f.app.update();
}
BENCHMARK(BM_WindowsSystemIdle)->Unit(benchmark::kMicrosecond);

}  // namespace
