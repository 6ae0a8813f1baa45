#pragma once
// The town block of a region file (the value of a region's `town`).
#include <string>
#include <utility>
#include <vector>

#include "tw/common/plane.hpp"
#include "tw/world/region_content.hpp"

namespace tw::world {

// (lower corner, upper corner), region-local.
using TownRect = std::pair<P2, P2>;
// (centre, radius in metres).
using PlazaSpec = std::pair<P2, float>;

struct TownSpec {
  std::string name;
  float height = 0.0f;
  TownRect walls{};
  std::vector<P2> gates;
  TownRect square{};
  std::vector<RoadSpec> streets;
  std::vector<PlazaSpec> plazas;  // absent means empty
  P2 shrine{};
  P2 gatekeeper{};
  P2 grocer{};
  P2 smith{};
  P2 warehouse{};
  std::vector<P2> guards;

  bool operator==(const TownSpec&) const = default;
};

}  // namespace tw::world
