#pragma once
// The ground questions of the evidence tour over the starting town's region
// (0, 0): ground words of grid points, three-texture junctions, the road
// crossings, sample lines of ground names, walkable stand-ins for wanted
// points, and the camera pan.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tw/common/plane.hpp"
#include "tw/world/model.hpp"

namespace tw::client {

// Grid point (i, e) of region (0, 0): "rock" on steep ground, else the word
// of its ground kind; none below the water.
std::optional<std::string> ground_word_at(const world::World& w, int i, int e);
std::string ground_word(world::Ground g);
// The present words other than "rock", in order.
std::vector<std::string> ground_names_without_rock(const std::vector<std::optional<std::string>>& words);
// n + 1 samples from a to b, "x,z=Ground" joined by spaces.
std::string ground_samples_text(const world::World& w, P2 a, P2 b, int n);
std::string region_name_at(const world::World& w, float x, float z);

struct WalkablePick {
  P2 point;
  std::optional<std::string> line;  // the note printed when the point moved
};
// The point itself when walkable, else the first walkable point on rings of
// 1 to 8 m at 16 directions; the point unchanged when none is.
WalkablePick nearest_walkable_point(const world::World& w, P2 p);

std::optional<P2> road_crossing_x(const world::World& w, float x);
float road_z_at_border(const world::World& w);

struct Junction {
  P2 point;
  std::vector<std::string> words;  // sorted, distinct
};
std::optional<Junction> find_texture_junction(const world::World& w, bool exclude_landmarks, bool need_paving);

struct JunctionView {
  P2 hero;
  float yaw = 0.0f;
  std::optional<std::string> line;  // the note about a blocked view, printed once
};
JunctionView junction_camera(const world::World& w, P2 junction);

// N(y / (pi/4)) * (pi/4), N rounding halves away from zero.
float octant_yaw(float yaw);
struct PanStep {
  int frame = 0;
  bool goes_on = false;
};
// Advances the yaw by one frame of a pan from octant - 0.12 to octant + 0.12.
PanStep pan_step(float& yaw);

}  // namespace tw::client
