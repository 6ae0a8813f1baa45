// Inventory: building the inventory window body with a full backpack (40
// pieces of gear, every worn slot filled), then the item tooltip of a
// backpack ring with both ring slots worn (three panels with comparison
// lines), with a layout pass over the new nodes, as the window and the
// tooltip are rebuilt in a frame.
#include <benchmark/benchmark.h>

#include "kit_fixture.hpp"
#include "tw/catalog/item.hpp"
#include "tw/client/game/game_state.hpp"
#include "tw/client/inventory/inventory_interaction.hpp"
#include "tw/client/inventory/inventory_windows.hpp"
#include "tw/engine/app/app.hpp"
#include "tw/engine/ui/ui_plugin.hpp"

namespace {

using namespace tw;
using namespace tw::client;

// Measures rebuilding the inventory body and a ring's tooltip under two lasting parent nodes, with
// or without the layout pass. full_backpack makes the state once; build then clears the old
// children, records the new ones into one command queue and applies it on each pass. The parents
// survive, so what is timed is the replacement of their contents, including the removal of the old
// nodes.
GameState full_backpack() {
  GameState gs;
  gs.own_stats.safe = false;
  gs.own_stats.level = 12;
  std::vector<const catalog::ItemDef*> gear;
  for (const catalog::ItemDef& def : catalog::all_items()) {
    // Keeps pointers into the catalogue instead of copies. The modulo below needs at least one
    // gear item here.
    if (inventory::is_gear(def.kind)) gear.push_back(&def);
  }
  for (protocol::ItemId i = 0; i < 40; ++i) {
    // Wraps round when the catalogue has fewer than 40 pieces of gear. Item i = 7 gets id 107,
    // quality 7 % 5 = 2 and 7 % 4 = 3 in the next field.
    const catalog::ItemDef& def = *gear[i % gear.size()];
    gs.inventory_items.push_back(
        ItemView{100 + i, def.id, 1, static_cast<protocol::Quality>(i % 5), static_cast<std::uint8_t>(i % 4), 640});
  }
  // Replaces the last item but keeps its id, 100 + 39 = 139, which build passes to the tooltip.
  // Changing one number means changing the other.
  gs.inventory_items.back() = ItemView{139, "iron_ring", 1, protocol::Quality::Rare, 2, 1000};
  const std::vector<std::pair<protocol::Slot, const char*>> worn{
      {protocol::Slot::Weapon, "iron_greatsword"}, {protocol::Slot::Head, "iron_heavy_head"},
      {protocol::Slot::Body, "iron_heavy_body"},   {protocol::Slot::Legs, "iron_heavy_legs"},
      {protocol::Slot::Feet, "iron_heavy_feet"},   {protocol::Slot::Neck, "iron_necklace"},
      {protocol::Slot::Ring, "worn_ring"},         {protocol::Slot::Ring2, "iron_ring"}};
  // Worn ids run from 1 to 8 and so never meet the backpack's 100 to 139.
  protocol::ItemId id = 1;
  for (const auto& [slot, def] : worn) gs.inventory_worn.emplace_back(slot, ItemView{id++, def, 1, protocol::Quality::Epic, 1, 900});
  return gs;
}

void build(benchmark::State& state, bool layout) {
  engine::App app;
  app.add_plugins(engine::ui::UiPlugin{});
  ui::load_ui_fonts(*app.world().get_resource_unmarked<engine::ui::FontSet>());
  engine::World& world = app.world();
  world.insert_resource(engine::ui::UiTarget{1600, 900, 1.0f});
  const GameState gs = full_backpack();
  const ui::UiImages images = ui::test::full_registry();
  const ui::SkinTextures skin{ui::ImageRef{1}, ui::ImageRef{2}, ui::ImageRef{3}, ui::ImageRef{4}, ui::ImageRef{5}};
  engine::ui::Node frame;
  frame.position_type = engine::ui::PositionType::Absolute;
  frame.width = engine::ui::px(520.0f);
  frame.flex_direction = engine::ui::FlexDirection::Column;
  const engine::Entity root = world.spawn(frame);
  engine::Entity tooltip;
  {
    engine::CommandQueue queue;
    engine::Commands commands(&world, &queue);
    tooltip = inventory::spawn_inv_tooltip(commands);
    // The tooltip entity must really exist before the loop asks for its children, hence a queue of
    // its own applied here.
    queue.apply(world);
  }
  std::size_t nodes = 0;
  for (auto _ : state) {
    for (engine::Entity parent : {root, tooltip}) {
      // The child list is copied first because despawning a child changes the list being walked.
      const std::vector<engine::Entity> old(world.children_of(parent).begin(), world.children_of(parent).end());
      for (engine::Entity e : old) world.despawn_recursive(e);
    }
    // Counted after the clearing, so nodes holds only what this pass adds, without the two
    // parents.
    const std::size_t before = world.entity_count();
    engine::CommandQueue queue;
    ui::WindowSpec spec;
    engine::ChildSpawner body(&world, &queue, root);
    ui::WindowBuilder b{body, skin, images, spec};
    inventory::build_inventory_window(b, gs);
    const std::vector<inventory::ItemTooltip> panels =
        inventory::tooltip_panels(gs, inventory::InvCell::backpack(139));
    engine::ChildSpawner tip(&world, &queue, tooltip);
    for (const inventory::ItemTooltip& panel : panels) inventory::spawn_tooltip_panel(tip, skin, images, panel, false);
    // Body and tooltip share the queue, so one apply creates both before the count and the layout.
    queue.apply(world);
    nodes = world.entity_count() - before;
    if (layout) engine::ui::ui_layout_system(world);
    // Called by hand because this loop never runs app.update().
    world.update_events();
  }
  state.counters["nodes"] = static_cast<double>(nodes);
}

void BM_InventoryBodyAndTooltip(benchmark::State& state) { build(state, true); }
BENCHMARK(BM_InventoryBodyAndTooltip)->Unit(benchmark::kMicrosecond);

// The node building alone.
void BM_InventoryBodyAndTooltipNodesOnly(benchmark::State& state) { build(state, false); }
BENCHMARK(BM_InventoryBodyAndTooltipNodesOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
