#pragma once
// The scenario names of `--scenario` and the systems that act on each. A
// name is compared exactly; any other name only logs in, enters the world and
// runs on.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tw::client {

enum class ScenarioKind : std::uint8_t { Login, Tour, Ui, Inv, Map, Hero, Move, Beauty, Hotbar, Other };

struct ScenarioName {
  std::string_view name;
  ScenarioKind kind;
  std::string_view systems;
};

inline constexpr std::array<ScenarioName, 9> SCENARIO_NAMES{{
    {"login", ScenarioKind::Login, "run_login_tour_scenario"},
    {"tour", ScenarioKind::Tour, "run_login_tour_scenario"},
    {"ui", ScenarioKind::Ui, "run_ui_tour"},
    {"inv", ScenarioKind::Inv, "run_inv_tour"},
    {"map", ScenarioKind::Map, "run_map_tour"},
    {"hero", ScenarioKind::Hero, "run_hero_tour, inject_hero_flags"},
    {"move", ScenarioKind::Move, "run_move_tour"},
    {"beauty", ScenarioKind::Beauty, "run_beauty_scenario, hide_ui_for_beauty"},
    {"hotbar", ScenarioKind::Hotbar, "hotbar_tour, hotbar_tour_probe"},
}};

ScenarioKind scenario_kind(std::string_view name);
// None without a scenario.
std::optional<ScenarioKind> scenario_kind_of(const std::optional<std::string>& name);
// The tours with their own time-out need no world check of the login system.
bool has_own_time_out(ScenarioKind kind);

}  // namespace tw::client
