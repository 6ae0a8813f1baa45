/*
 * Maps scenario names to kinds and tells which kinds have a time-out of their own.
 */
#include "tw/client/scenario/scenario_names.hpp"

namespace tw::client {

ScenarioKind scenario_kind(std::string_view name) {
  for (const ScenarioName& n : SCENARIO_NAMES) {
    if (n.name == name) return n.kind;
  }
  // An unknown name becomes Other, whereas scenario_kind_of keeps a missing name as no kind.
  return ScenarioKind::Other;
}

std::optional<ScenarioKind> scenario_kind_of(const std::optional<std::string>& name) {
  if (!name) return std::nullopt;
  return scenario_kind(*name);
}

bool has_own_time_out(ScenarioKind kind) {
  // Without a default label, a compiler can warn about a kind left out here.
  switch (kind) {
    case ScenarioKind::Ui:
    case ScenarioKind::Inv:
    case ScenarioKind::Map:
    case ScenarioKind::Move:
    case ScenarioKind::Hero:
      return true;
    case ScenarioKind::Login:
    case ScenarioKind::Tour:
    case ScenarioKind::Beauty:
    case ScenarioKind::Hotbar:
    case ScenarioKind::Other:
      break;
  }
  return false;
}

}  // namespace tw::client
