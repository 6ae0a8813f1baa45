#pragma once
// The small records a region file places in its region: roads, named road
// points, monster spots, forest discs and hand-placed objects. All points are
// region-local metres: x and z from the region's corner with the smallest
// world coordinates.
#include <array>
#include <string>
#include <vector>

#include "tw/common/plane.hpp"

namespace tw::world {

// A road of a region file, or a street of a town block.
struct RoadSpec {
  float width = 0.0f;
  float round = 0.0f;  // corner radius; absent means 0
  std::vector<P2> points;

  bool operator==(const RoadSpec&) const = default;
};

// A named point on a road.
struct IntersectionSpec {
  std::string id;
  std::string name;
  P2 pos{};

  bool operator==(const IntersectionSpec&) const = default;
};

// A monster spot; its monsters come from the spawn file entry of the same id.
struct SpotSpec {
  std::string id;
  std::string name;
  P2 center{};
  bool camp = false;  // absent means false

  bool operator==(const SpotSpec&) const = default;
};

// A disc of forest; density is trees per hectare.
struct ForestSpec {
  P2 center{};
  float radius = 0.0f;
  float density = 0.0f;

  bool operator==(const ForestSpec&) const = default;
};

// One placed object. size is (extent along own x, height, extent along own z).
struct LandmarkSpec {
  std::string kind;
  P2 pos{};
  float yaw = 0.0f;  // radians; absent means 0
  std::array<float, 3> size{};
  bool blocks = false;

  bool operator==(const LandmarkSpec&) const = default;
};

}  // namespace tw::world
