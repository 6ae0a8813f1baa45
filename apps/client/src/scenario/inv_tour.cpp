/*
 * Stocks a character through dev commands and photographs the inventory in a series of states,
 * from ring comparison and item wear to overload, the destroy prompt and the lock in the field.
 * run_inv_tour keeps its own time: it checks the limit, the phase and next_step_at, then advances
 * the step and runs the matching case. A change and its picture sit in different steps, which
 * gives the server and the interface time to respond. Pointer targets are looked up among the live
 * cells, so they follow the layout instead of relying on fixed coordinates.
 */
#include "tw/client/scenario/inv_tour.hpp"

#include <fmt/format.h>

#include "tw/catalog/item.hpp"
#include "tw/client/core/console.hpp"
#include "tw/client/scenario/report_lines.hpp"
#include "tw/client/scenario/scenario_lookups.hpp"
#include "tw/client/scenario/tour_places.hpp"

namespace tw::client {

namespace {

constexpr double LIMIT_S = 240.0;
// Has to match the highest case in run_inv_tour: a step above it ends the tour before the switch
// is reached.
constexpr std::uint64_t LAST_STEP = 23;
using inventory::InvCell;
using inventory::InvCellKind;

// Names and counts are both text because they are pasted into a "give" command. worn_ring is
// listed twice so that one can be worn while the other stays in the backpack for the comparison in
// step 5.
constexpr const char* GIFTS[][2] = {
    {"worn_ring", "1"},       {"iron_ring", "1"},  {"worn_ring", "1"},    {"worn_necklace", "1"},
    {"worn_greatsword", "1"}, {"iron_sword", "1"}, {"worn_shield", "1"},  {"worn_heavy_head", "1"},
    {"healing_potion", "12"}, {"mana_potion", "4"}, {"iron_ore", "7"},    {"coal", "5"},
};

// Puts the pointer on the centre of the first cell that `match` accepts. If none does, it goes to
// a fallback point 40 % across and halfway down the window, for example 512, 360 at 1280 by 720.
// The caller must have made sure that a primary window exists.
template <class Match>
void point_at_cell(PrimaryWindows& windows, InvCells& cells, Match match) {
  const engine::Window& win = *std::get<1>(*windows.single());
  engine::Vec2 p{0.4f * win.width(), 0.5f * win.height()};
  bool found = false;
  cells.for_each([&](const InvCell& cell, const engine::ui::ComputedNode& node, const engine::ui::UiGlobalTransform& at) {
    if (found || !match(cell)) return;
    found = true;
    p = at.translation() * node.inverse_scale_factor;
  });
  print_out_line(fmt::format("scenario: inv pointer at {:.0f},{:.0f} (cell found: {})", p.x, p.y, found));
  point_at(windows, p);
}

}  // namespace

// Gives the number of packs that lifts the load to at least 70 % of capacity, rounded up. Load
// 100, capacity 1000 and weight 80 give a limit of 700 and room for 600, so (600 + 79) / 80 = 8
// packs and a load of 740. A load already at the limit gives 0, and a weight of 0 counts as 1. The
// 64-bit product keeps large capacities from overflowing.
std::uint32_t packs_to_slow(std::uint32_t load, std::uint32_t capacity, std::uint32_t per) {
  const std::uint64_t limit = std::uint64_t{capacity} * 70 / 100;
  const std::uint64_t room = limit > load ? limit - load : 0;
  const std::uint64_t p = per == 0 ? 1 : per;
  return static_cast<std::uint32_t>((room + p - 1) / p);
}

std::uint32_t ore_pack_weight() {
  const catalog::ItemDef* def = catalog::item_def("iron_ore_pack");
  // An item missing from the catalog is taken to weigh 80, so the tour can go on.
  if (def == nullptr) return 80;
  return def->weight == 0 ? 1 : def->weight;
}

void run_inv_tour(engine::Commands commands, engine::ResMut<ScenarioState> state, engine::ResMut<GameState> game,
                  engine::Res<WorldHandle> world, engine::Res<ServerConnection> connection,
                  engine::Option<engine::Res<CaptureTarget>> capture, PrimaryWindows windows, InvCells cells,
                  engine::EventWriter<engine::MouseButtonInput> buttons, engine::EventWriter<engine::AppExit> exit) {
  if (state->scenario != "inv") return;
  const GameState& seen = *game;
  // Tested before the phase, so a client that never reaches the world also ends in a failure
  // instead of waiting forever.
  if (seen.clock > LIMIT_S) {
    fail_run(exit, fmt::format("scenario: inv tour timed out at step {}", state->step));
    return;
  }
  const std::optional<engine::Entity> window = primary_window(windows);
  if (!window) return;
  apply_capture_scale(windows, capture.get(), false);
  if (seen.phase != GamePhase::World || seen.clock < state->next_step_at) return;
  ScenarioState& st = state.write();
  const std::uint64_t s = st.step;
  // The step advances before its case runs, so a case that finds nothing to do, such as a missing
  // item, is not repeated.
  st.step = s + 1;
  if (s > LAST_STEP) {
    finish_run(exit, "scenario: inv tour done");
    return;
  }
  auto shot = [&](std::string_view name) { take_screenshot(commands, st.shots, capture.get(), name); };
  auto dev = [&](std::string_view c) { send_dev_command(*connection, c); };
  auto equip = [&](std::string_view def) {
    if (auto m = equip_request(seen, def)) {
      send_c2s(*connection, std::move(*m));
    } else {
      print_out_line(fmt::format("scenario: inv tour: no {} in the backpack", def));
    }
  };
  auto open = [&](OpenWindow w) {
    GameState& gs = game.write();
    gs.open_window = std::move(w);
    gs.dirty = true;
  };
  auto item_cell = [&](std::string_view def) {
    const auto hit = find_backpack_item(seen, def);
    point_at_cell(windows, cells, [&](const InvCell& c) {
      // Compares the item's own id, not its kind, so of several equal rings the one that
      // find_backpack_item chose is meant. Without a hit no cell matches and the pointer goes to
      // the fallback point.
      return hit && c.kind == InvCellKind::Item && c.item == hit->item;
    });
  };
  auto worn_cell = [&](protocol::Slot slot) {
    point_at_cell(windows, cells, [&](const InvCell& c) { return c.kind == InvCellKind::Worn && c.worn_slot() == slot; });
  };
  // A match that is always false sends the pointer to the fallback point, which takes it off the
  // cell it was on.
  auto neutral = [&] { point_at_cell(windows, cells, [](const InvCell&) { return false; }); };
  auto left = [&](engine::ButtonState b) {
    buttons.send(engine::MouseButtonInput{engine::MouseButton::left(), b, *window});
  };
  double wait = 0.5;
  switch (s) {
    case 0: {
      dev("level 12");
      dev("money 1240");
      dev("scroll 3");
      for (const auto& g : GIFTS) dev(fmt::format("give {} {}", g[0], g[1]));
      dev("tp 545 520");
      wait = 4.0;
      break;
    }
    case 1:
      equip("worn_shield");
      equip("worn_ring");
      equip("worn_necklace");
      wait = 1.5;
      break;
    case 2:
      // Sent 1.5 s after the first ring, so that one can be in place before the second request.
      equip("iron_ring");
      wait = 2.0;
      break;
    case 3:
      print_out_line(report_inventory("rings", seen));
      open(open_window::Inventory{});
      wait = 1.5;
      break;
    case 4:
      shot("01_inventory_town");
      wait = 0.5;
      break;
    case 5:
      item_cell("worn_ring");
      wait = 0.8;
      break;
    case 6:
      shot("02_compare_ring");
      item_cell("iron_sword");
      wait = 0.8;
      break;
    case 7:
      shot("03_tooltip_compare_weapon");
      point_at_cell(windows, cells, [](const InvCell& c) { return c.kind == InvCellKind::Reserved && c.slot == 1; });
      wait = 0.8;
      break;
    case 8: {
      shot("04_unmade_gloves");
      GameState& gs = game.write();
      // Changes the client's copy alone; nothing is sent to the server. Durability counts in
      // tenths of a percent here, so 620 is the 62 % printed below.
      for (ItemView& item : gs.inventory_items) {
        if (item.def == "iron_sword") {
          item.enchant = 3;
          item.durability = 620;
        }
      }
      print_out_line("scenario: inv picture-only: iron_sword +3, durability 62 % (client side)");
      neutral();
      gs.dirty = true;
      wait = 0.8;
      break;
    }
    case 9:
      shot("05_grid_enchant_durability");
      equip("worn_greatsword");
      wait = 2.0;
      break;
    case 10:
      print_out_line(report_inventory("two-hander", seen));
      game.write().dirty = true;
      worn_cell(protocol::Slot::Offhand);
      wait = 1.0;
      break;
    case 11:
      shot("06_twohander_ghost");
      neutral();
      // The number of packs follows from the load and capacity at this moment, so the gifts and
      // worn gear are already counted.
      dev(fmt::format("give iron_ore_pack {}",
                      packs_to_slow(seen.own_stats.load, seen.own_stats.capacity, ore_pack_weight())));
      wait = 2.0;
      break;
    case 12:
      print_out_line(report_inventory("loaded", seen));
      game.write().dirty = true;
      wait = 1.0;
      break;
    case 13:
      shot("07_weight_slowed");
      // Opens the prompt without confirming it; step 14 replaces it with the character window, so
      // this tour destroys no coal.
      if (const auto coal = find_backpack_item(seen, "coal")) open(open_window::Destroy{coal->item, coal->count});
      wait = 1.0;
      break;
    case 14:
      shot("08_trash_confirm");
      open(open_window::Character{});
      wait = 1.5;
      break;
    case 15: {
      shot("09_character");
      GameState& gs = game.write();
      gs.open_window.reset();
      gs.dirty = true;
      const P2 spot = first_hunting_spot(*world->world);
      dev(tp_command(spot.x, spot.z));
      wait = 4.0;
      break;
    }
    case 16:
      print_out_line(report_inventory("field", seen));
      open(open_window::Inventory{});
      wait = 1.5;
      break;
    case 17:
      shot("10_field_lock");
      worn_cell(protocol::Slot::Weapon);
      wait = 0.8;
      break;
    case 18:
      shot("11_field_lock_tooltip");
      wait = 0.5;
      break;
    case 19:
      // The pointer still rests on the weapon cell from step 17. Press and release are separate
      // steps, 0.1 s apart, so the button is seen as held in between.
      left(engine::ButtonState::Pressed);
      wait = 0.1;
      break;
    case 20:
      left(engine::ButtonState::Released);
      wait = 0.6;
      break;
    case 21:
    case 22:
      // Runs in two steps, 0.8 s apart, and looks the empty cell up anew each time, so the second
      // pass corrects the pointer if the grid has moved since the first.
      point_at_cell(windows, cells, [](const InvCell& c) { return c.kind == InvCellKind::Empty; });
      wait = 0.8;
      break;
    case 23:
      shot("12_selected_weapon_hover_empty");
      wait = 0.5;
      break;
    default:
      break;
  }
  st.next_step_at = seen.clock + wait;
}

}  // namespace tw::client
