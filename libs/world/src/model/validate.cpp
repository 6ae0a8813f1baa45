/*
 * Checks region specs, spawn specs and the built world, and collects problems as text lines
 * instead of stopping at the first. validate_world runs REGION_RULES on each region, then the
 * checks that need the whole list: roads that meet across borders, and homes that name a town.
 * validate_spawns pairs spawns with regions by index, and validate_placement asks the built world
 * whether its key points are walkable. An empty list means that no rule objected. join_messages
 * and join_capped turn a list into one text, and short_name bounds the names quoted in it.
 */
#include "tw/world/validate.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "tw/common/float_order.hpp"
#include "tw/world/lines.hpp"
#include "tw/world/number_text.hpp"
#include "tw/world/queries.hpp"

namespace tw::world {

namespace {

// Spec coordinates run from 0 to SIDE within a region; check_border_roads adds SIDE times the
// region id to get world coordinates.
constexpr float SIDE = 1024.0f;
constexpr float EDGE_EPS = 0.01f;
constexpr float CORNER_MIN_M = 100.0f;
constexpr float SPOT_BORDER_MIN_M = 200.0f;
constexpr float SPOT_INTERSECTION_MIN_M = 150.0f;
constexpr float SPOT_INTERSECTION_MAX_M = 300.0f;
constexpr float WALLS_BORDER_MIN_M = 80.0f;
constexpr float SPAWN_BORDER_MIN_M = 150.0f;
// A literal, so it has to be changed by hand together with FORD_DEPTH_M.
constexpr float FEN_DEPTH_MIN = 1.2f;  // FORD_DEPTH_M + 0.5
constexpr float FEN_ISLAND_MIN = 16.0f;
constexpr std::uint64_t SPOT_MONSTERS_MIN = 8;
constexpr std::uint64_t SPOT_MONSTERS_MAX = 20;

using IdPair = std::pair<std::int32_t, std::int32_t>;

template <class Id>
IdPair id_pair(const Id& id) {
  return {static_cast<std::int32_t>(id.first), static_cast<std::int32_t>(id.second)};
}

std::string pair_text(const IdPair& id) { return region_pair_text(id.first, id.second); }

struct IdPairHash {
  std::size_t operator()(const IdPair& id) const noexcept {
    // Both halves pass through uint32_t first. A negative second widened directly would set the
    // upper 32 bits and wipe out first; this way (-1, 2) gives 0xFFFFFFFF00000002.
    const std::uint64_t key = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(id.first)) << 32) |
                              static_cast<std::uint32_t>(id.second);
    return std::hash<std::uint64_t>{}(key);
  }
};
using IdFiles = std::unordered_map<IdPair, std::string, IdPairHash>;
using IdSet = std::unordered_set<IdPair, IdPairHash>;

// One coordinate near 0 or SIDE is enough; the other is not looked at. Road points outside the
// region are reported by rule_roads.
bool on_edge(P2 p) {
  return std::fabs(p.x) < EDGE_EPS || std::fabs(p.z) < EDGE_EPS || std::fabs(p.x - SIDE) < EDGE_EPS ||
         std::fabs(p.z - SIDE) < EDGE_EPS;
}

// Distance along the edge to the nearer corner, meaningful only for points on_edge accepts, so
// callers test that first. The coordinate that is not on the edge is the one that runs along it:
// (0, 80) gives min(80, 944) = 80.
float corner_distance(P2 p) {
  const bool x_edge = std::fabs(p.x) < EDGE_EPS || std::fabs(p.x - SIDE) < EDGE_EPS;
  const float a = x_edge ? p.z : p.x;
  return min_ignore_nan(a, SIDE - a);
}

// Goes negative outside the region, so (-10, 500) gives -10 and falls short of any minimum.
float border_distance(P2 p) { return min_ignore_nan(min_ignore_nan(min_ignore_nan(p.x, p.z), SIDE - p.x), SIDE - p.z); }

bool finite_positive(float v) { return std::isfinite(v) && v > 0.0f; }

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// Stays 0 for a region without roads; rule_pass then asks for a 4 m corridor and rule_fen for a 2
// m causeway.
float max_road_half_width(const RegionSpec& spec) {
  float h = 0.0f;
  for (const RoadSpec& r : spec.roads) h = max_ignore_nan(h, r.width / 2.0f);
  return h;
}

// What every per-region rule sees: the entry, the world-wide id tables the
// rules fill as they go, and where messages go.
struct RegionCheck {
  const RegionFileEntry& entry;
  const RegionSpec& spec;
  std::string file;  // short name, the prefix of every message
  IdPair id;
  float road_half;  // widest road half-width of the region
  // id_files and text_ids belong to validate_world and are the same for each region of a run,
  // which is how repeats across the world are found.
  IdFiles& id_files;
  // Holds views of the id text, not copies, so the region list must stay unchanged while the rules
  // run.
  std::unordered_set<std::string_view>& text_ids;
  std::vector<std::string>& out;

  void say(const std::string& m) const { out.push_back(file + ": " + m); }
};

// Region ids are unique.
void rule_unique_region_id(const RegionCheck& c) {
  auto it = c.id_files.find(c.id);
  if (it != c.id_files.end()) {
    c.say("region id " + pair_text(c.id) + " already used by " + it->second);
    // Remembers the latest file, so a third region with the same id is reported against the
    // second, not the first.
    it->second = c.file;
  } else {
    c.id_files.emplace(c.id, c.file);
  }
}

// The file is named for its id.
void rule_file_named_for_id(const RegionCheck& c) {
  const std::string expected = std::to_string(c.id.first) + "_" + std::to_string(c.id.second) + ".ron";
  const std::string& full = c.entry.file;
  // Compares only the end of the path, so a folder may stand before the name. The size test has to
  // come first, because the subtraction would wrap for a shorter path.
  if (full.size() < expected.size() || full.compare(full.size() - expected.size(), expected.size(), expected) != 0) {
    c.say("file name must be " + expected + " for id " + pair_text(c.id));
  }
}

// Intersection and spot ids share one namespace over the world.
void rule_text_ids_unique(const RegionCheck& c) {
  auto claim = [&](const std::string& tid) {
    if (!c.text_ids.insert(tid).second) c.say("id " + quoted(short_name(tid)) + " is used twice in the world");
  };
  for (const IntersectionSpec& i : c.spec.intersections) claim(i.id);
  for (const SpotSpec& s : c.spec.spots) claim(s.id);
}

// Landmarks have finite placement and positive finite sizes.
void rule_landmarks_finite(const RegionCheck& c) {
  for (std::size_t k = 0; k < c.spec.landmarks.size(); ++k) {
    const LandmarkSpec& lm = c.spec.landmarks[k];
    const bool ok = std::isfinite(lm.yaw) && std::isfinite(lm.pos.x) && std::isfinite(lm.pos.z) &&
                    finite_positive(lm.size[0]) && finite_positive(lm.size[1]) && finite_positive(lm.size[2]);
    if (!ok) {
      c.say("landmark #" + std::to_string(k) + " (" + lm.kind + ") at " + local_point_text(lm.pos) +
            ": yaw, position and size must be finite and sizes > 0 (yaw " + display_number(lm.yaw) + ", size " +
            size_text(lm.size) + ")");
    }
  }
}

// What the role demands.
void rule_role_demands(const RegionCheck& c) {
  const RegionSpec& spec = c.spec;
  // Each role yields one message at most. A Hunting region without a level_band hears about
  // missing intersections only once the band is there.
  switch (spec.role) {
    case RegionRole::Town:
      if (!spec.town) {
        c.say("role Town needs a `town` block");
      } else if (!spec.spots.empty()) {
        c.say("role Town may not have monster spots");
      }
      break;
    case RegionRole::Road:
      if (!spec.spots.empty()) c.say("role Road may not have monster spots");
      break;
    case RegionRole::Hunting:
      if (!spec.level_band) {
        c.say("role Hunting needs a `level_band`");
      } else if (spec.intersections.empty()) {
        c.say("a hunting region needs at least one intersection");
      }
      break;
  }
}

// Towns belong to Town regions.
void rule_town_only_in_town_region(const RegionCheck& c) {
  // The opposite case, a Town region without the block, is reported by rule_role_demands.
  if (c.spec.town && c.spec.role != RegionRole::Town) c.say("only a Town region may have a `town` block");
}

// The level band.
void rule_level_band(const RegionCheck& c) {
  if (!c.spec.level_band) return;
  const unsigned lo = c.spec.level_band->first;
  const unsigned hi = c.spec.level_band->second;
  if (lo == 0 || lo > hi || hi > 60) {
    c.say("level_band (" + std::to_string(lo) + ", " + std::to_string(hi) + ") must satisfy 1 <= lo <= hi <= 60");
  }
}

// A mountain pass must be climbable only along its corridor.
void rule_pass(const RegionCheck& c) {
  if (!c.spec.terrain.pass) return;
  const PassSpec& p = *c.spec.terrain.pass;
  if (p.wall_slope <= MAX_SLOPE) {
    c.say("pass.wall_slope " + display_number(p.wall_slope) + " must exceed MAX_SLOPE " + display_number(MAX_SLOPE));
  }
  // With a widest road of 10 m the corridor must be at least 5 + 4 = 9 m.
  if (p.corridor < c.road_half + 4.0f) {
    c.say("pass.corridor " + display_number(p.corridor) + " must be at least road half-width + 4 m");
  }
}

// A fen must be too deep to wade, with room on causeways and islands.
void rule_fen(const RegionCheck& c) {
  if (!c.spec.terrain.fen) return;
  const FenSpec& f = *c.spec.terrain.fen;
  if (c.spec.terrain.pass) c.say("terrain may set `pass` or `fen`, not both");
  // The isfinite test is needed because NaN compares false and infinity would pass as deep enough.
  if (!std::isfinite(f.depth) || f.depth <= FEN_DEPTH_MIN) {
    c.say("fen.depth " + display_number(f.depth) + " must exceed FORD_DEPTH_M + 0.5 m (" +
          display_number(FEN_DEPTH_MIN) + " m) so the water cannot be waded");
  }
  // Written as negated >= so that NaN fails too. A widest road of 8 m asks for a causeway of 4 + 2
  // = 6 m.
  if (!(f.causeway >= c.road_half + 2.0f) || !(f.island >= FEN_ISLAND_MIN)) {
    c.say("fen.causeway " + display_number(f.causeway) + " must be >= road half-width + 2 m and fen.island " +
          display_number(f.island) + " >= " + display_number(FEN_ISLAND_MIN) + " m");
  }
}

// Roads: two points or more, wide enough, inside the region, and crossing
// the river away from the corners.
void rule_roads(const RegionCheck& c) {
  for (std::size_t k = 0; k < c.spec.roads.size(); ++k) {
    const RoadSpec& road = c.spec.roads[k];
    const std::string label = "road #" + std::to_string(k);
    if (road.points.size() < 2 || road.width < 4.0f) c.say(label + " needs >= 2 points and width >= 4 m");
    for (const P2& p : road.points) {
      // The negated form also reports NaN coordinates.
      if (!(p.x >= 0.0f && p.x <= SIDE && p.z >= 0.0f && p.z <= SIDE)) {
        c.say(label + " point " + local_point_text(p) + " lies outside the region (0..1024)");
      }
    }
    // An empty road was reported above but the rule goes on, and front() and back() need at least
    // one point.
    if (!road.points.empty()) {
      for (const P2& p : {road.points.front(), road.points.back()}) {
        // Only the two ends are tested, as check_border_roads also treats just the ends as
        // crossings.
        if (on_edge(p) && corner_distance(p) < CORNER_MIN_M) {
          c.say(label + " crosses the river at " + local_point_text(p) + ", closer than " +
                display_number(CORNER_MIN_M) + " m to a corner");
        }
      }
    }
  }
}

// Fords lie on an edge, away from the corners.
void rule_fords(const RegionCheck& c) {
  for (const P2& f : c.spec.fords) {
    if (!on_edge(f) || corner_distance(f) < CORNER_MIN_M) {
      c.say("ford " + local_point_text(f) + " must lie on an edge and >= " + display_number(CORNER_MIN_M) +
            " m from a corner");
    }
  }
}

// Intersections lie on a road.
void rule_intersections_on_roads(const RegionCheck& c) {
  std::vector<RoadLine> lines;
  lines.reserve(c.spec.roads.size());
  for (const RoadSpec& road : c.spec.roads) {
    // A zero origin keeps the lines in region coordinates, the same as the intersections they are
    // compared with.
    lines.push_back(make_road_line(road.points, P2{0.0f, 0.0f}, road.width, 0.0f, false));
  }
  for (const IntersectionSpec& is : c.spec.intersections) {
    bool on_road = false;
    for (std::size_t k = 0; k < lines.size() && !on_road; ++k) {
      // The box growth of 50 m must cover the accepted distance below, half the width + 2 m, which
      // it does for roads up to 96 m wide.
      const float d = distance_to_polyline(lines[k], is.pos.x, is.pos.z, 50.0f);
      // lines[k] was built from roads[k], so the index fits both. On an 8 m road an intersection
      // may lie up to 6 m from the centre line.
      on_road = d <= c.spec.roads[k].width / 2.0f + 2.0f;
    }
    if (!on_road) c.say("intersection " + quoted(is.id) + " at " + local_point_text(is.pos) + " is not on a road");
  }
}

// Spots keep away from the borders and near an intersection.
void rule_spots(const RegionCheck& c) {
  for (const SpotSpec& s : c.spec.spots) {
    const float bd = border_distance(s.center);
    if (bd < SPOT_BORDER_MIN_M) {
      c.say("spot " + quoted(s.id) + " centre is " + whole_number(bd) +
            " m from a border; needs >= " + display_number(SPOT_BORDER_MIN_M) + " m");
    }
    // Starts at the largest float, so a spot in a region without intersections ends above the
    // maximum and is reported.
    float nearest = 3.4028235e38f;
    for (const IntersectionSpec& is : c.spec.intersections) {
      nearest = min_ignore_nan(nearest, ground_distance(s.center, is.pos));
    }
    if (nearest < SPOT_INTERSECTION_MIN_M || nearest > SPOT_INTERSECTION_MAX_M) {
      c.say("spot " + quoted(s.id) + " is " + whole_number(nearest) + " m from the nearest intersection; needs " +
            display_number(SPOT_INTERSECTION_MIN_M) + "..=" + display_number(SPOT_INTERSECTION_MAX_M) + " m");
    }
  }
}

// The town sits inside its walls, away from the borders.
void rule_town_inside_walls(const RegionCheck& c) {
  if (!c.spec.town) return;
  const TownSpec& t = *c.spec.town;
  const P2 a = t.walls.first;
  const P2 b = t.walls.second;
  // Two opposite corners are enough, since the other two share their coordinates. The tests below
  // take first as the corner with the lower x and z.
  if (min_ignore_nan(border_distance(a), border_distance(b)) < WALLS_BORDER_MIN_M) {
    c.say("town walls must stay >= " + display_number(WALLS_BORDER_MIN_M) + " m from the borders");
  }
  const std::pair<const char*, P2> points[] = {{"shrine", t.shrine},
                                               {"gatekeeper", t.gatekeeper},
                                               {"grocer", t.grocer},
                                               {"smith", t.smith},
                                               {"warehouse", t.warehouse}};
  for (const auto& [name, p] : points) {
    // Strict comparisons: a point exactly on the wall line counts as outside, and so does NaN.
    if (!(a.x < p.x && p.x < b.x && a.z < p.z && p.z < b.z)) {
      c.say(std::string("town ") + name + " " + local_point_text(p) + " must be inside the walls");
    }
  }
  for (const P2& g : t.gates) {
    // The 1 m tolerance matches place_side, which gives a gate to a side by the same distance. The
    // gate must also lie strictly between the ends of that side, so one exactly on a corner is
    // refused.
    const bool on_x_side = (std::fabs(g.x - a.x) < 1.0f || std::fabs(g.x - b.x) < 1.0f) && a.z < g.z && g.z < b.z;
    const bool on_z_side = (std::fabs(g.z - a.z) < 1.0f || std::fabs(g.z - b.z) < 1.0f) && a.x < g.x && g.x < b.x;
    if (!on_x_side && !on_z_side) c.say("town gate " + local_point_text(g) + " must lie on the wall line");
  }
}

// The per-region rules, in the order their messages are reported.
constexpr void (*REGION_RULES[])(const RegionCheck&) = {
    rule_unique_region_id,
    rule_file_named_for_id,
    rule_text_ids_unique,
    rule_landmarks_finite,
    rule_role_demands,
    rule_town_only_in_town_region,
    rule_level_band,
    rule_pass,
    rule_fen,
    rule_roads,
    rule_fords,
    rule_intersections_on_roads,
    rule_spots,
    rule_town_inside_walls,
};

void check_region(const RegionFileEntry& entry, IdFiles& id_files, std::unordered_set<std::string_view>& text_ids,
                  std::vector<std::string>& out) {
  // Filled by position, so the values must keep the order of RegionCheck's fields. The widest road
  // is worked out once here for rule_pass and rule_fen.
  const RegionCheck check{
      entry,    entry.spec, short_name(entry.file), id_pair(entry.spec.id), max_road_half_width(entry.spec), id_files,
      text_ids, out};
  // Each rule runs even when an earlier one complained, so no rule may rely on another having
  // passed.
  for (const auto rule : REGION_RULES) rule(check);
}

// A road end on a region's edge, held in world coordinates so that ends from neighbouring regions
// can be compared directly.
struct BorderEnd {
  P2 world;
  IdPair region;
  std::size_t file;  // index of the region entry
};

// Road ends are matched through a grid of cells as wide as the matching
// distance, so each end looks at its own and the eight neighbouring cells
// only. Ends repeated exactly (a region listed twice) are matched once.
constexpr float MATCH_DISTANCE_M = 2.0f;

struct CellHash {
  std::size_t operator()(const std::pair<std::int64_t, std::int64_t>& c) const noexcept {
    // Multiplying one coordinate keeps the order significant. A plain xor would give (a, b) and
    // (b, a) the same value, and 0 to each cell on the diagonal.
    return std::hash<std::uint64_t>{}(static_cast<std::uint64_t>(c.first) * 0x9E3779B97F4A7C15ull ^
                                      static_cast<std::uint64_t>(c.second));
  }
};

std::int64_t cell_of(float v) {
  // floor instead of truncation keeps the cells around 0 equally wide: 0.5 falls in cell 0 and
  // -0.5 in cell -1. The limits below keep the cast to int64_t defined and leave room for the
  // neighbour offsets.
  const float c = std::floor(v / MATCH_DISTANCE_M);
  // World coordinates of a region file stay far inside this range; anything
  // beyond (or NaN) lands in the edge cells, which only costs time.
  if (!(c > -1e15f)) return -1000000000000000;
  if (!(c < 1e15f)) return 1000000000000000;
  return static_cast<std::int64_t>(c);
}

// Bit patterns make equality and hash agree for NaN as well; 0.0 and -0.0 count as two ends, which
// only costs an extra match. The region is part of the key because ends of two regions at the same
// point must stay apart: merged, they would look like one end without a partner.
struct EndKey {
  std::uint32_t x_bits;
  std::uint32_t z_bits;
  IdPair region;
  bool operator==(const EndKey&) const = default;
};

struct EndKeyHash {
  std::size_t operator()(const EndKey& k) const noexcept {
    const std::uint64_t a = (static_cast<std::uint64_t>(k.x_bits) << 32) | k.z_bits;
    return std::hash<std::uint64_t>{}(a) ^ (IdPairHash{}(k.region) * 31u);
  }
};

EndKey key_of(const BorderEnd& e) {
  EndKey k{0, 0, e.region};
  // memcpy reads the bits of the float without breaking the aliasing rules.
  std::memcpy(&k.x_bits, &e.world.x, sizeof k.x_bits);
  std::memcpy(&k.z_bits, &e.world.z, sizeof k.z_bits);
  return k;
}

// Gathers the road ends on region edges, folds exact repeats together, looks for a partner from
// another region within 2 m, and reports the ends left over in the order they were gathered.
void check_border_roads(const std::vector<RegionFileEntry>& regions, std::vector<std::string>& out) {
  std::vector<BorderEnd> ends;
  for (std::size_t i = 0; i < regions.size(); ++i) {
    const RegionFileEntry& e = regions[i];
    const IdPair id = id_pair(e.spec.id);
    const float ox = SIDE * static_cast<float>(id.first);
    const float oz = SIDE * static_cast<float>(id.second);
    for (const RoadSpec& road : e.spec.roads) {
      if (road.points.empty()) continue;
      for (const P2& p : {road.points.front(), road.points.back()}) {
        // Local (1024, 300) in region (0, 0) and local (0, 300) in region (1, 0) both become world
        // (1024, 300), so a road that continues has coinciding ends.
        if (on_edge(p)) ends.push_back(BorderEnd{P2{p.x + ox, p.z + oz}, id, i});
      }
    }
  }

  // Distinct ends, and per grid cell the distinct ends in it grouped by region.
  std::vector<std::size_t> rep_of(ends.size());
  // Points into ends, so nothing may be added to ends from here on.
  std::vector<const BorderEnd*> reps;
  {
    std::unordered_map<EndKey, std::size_t, EndKeyHash> distinct;
    for (std::size_t i = 0; i < ends.size(); ++i) {
      // reps.size() is the index a new end is about to take. For a repeat, emplace leaves the
      // stored index alone and it->second refers to the earlier copy.
      auto [it, fresh] = distinct.emplace(key_of(ends[i]), reps.size());
      if (fresh) reps.push_back(&ends[i]);
      rep_of[i] = it->second;
    }
  }
  using Cell = std::pair<std::int64_t, std::int64_t>;
  // Grouping by region lets the search pass over the ends of its own region in one step, however
  // many share the cell.
  struct Group {
    IdPair region;
    std::vector<std::size_t> reps;
  };
  std::unordered_map<Cell, std::vector<Group>, CellHash> grid;
  for (std::size_t r = 0; r < reps.size(); ++r) {
    std::vector<Group>& groups = grid[Cell{cell_of(reps[r]->world.x), cell_of(reps[r]->world.z)}];
    Group* group = nullptr;
    for (Group& g : groups) {
      if (g.region == reps[r]->region) group = &g;
    }
    if (group == nullptr) group = &groups.emplace_back(Group{reps[r]->region, {}});
    group->reps.push_back(r);
  }
  // One flag for each distinct end. A match sets only the flag of the end being looked at; its
  // partner finds the same match on its own turn.
  std::vector<bool> matched(reps.size(), false);
  for (std::size_t r = 0; r < reps.size(); ++r) {
    const BorderEnd& e = *reps[r];
    const std::int64_t cx = cell_of(e.world.x);
    const std::int64_t cz = cell_of(e.world.z);
    // A partner is less than one cell width away, so it is at most one cell off on each axis. For
    // instance x = 1023.9 lies in cell 511 and 1024.1 in cell 512, although they are 0.2 m apart.
    for (std::int64_t dx = -1; dx <= 1 && !matched[r]; ++dx) {
      for (std::int64_t dz = -1; dz <= 1 && !matched[r]; ++dz) {
        const auto cell = grid.find(Cell{cx + dx, cz + dz});
        if (cell == grid.end()) continue;
        for (const Group& g : cell->second) {
          // Two roads of one region that meet at the border do not continue each other.
          if (g.region == e.region) continue;
          for (const std::size_t o : g.reps) {
            if (ground_distance(reps[o]->world, e.world) < MATCH_DISTANCE_M) {
              matched[r] = true;
              break;
            }
          }
          if (matched[r]) break;
        }
      }
    }
  }

  IdSet ids;
  for (const RegionFileEntry& e : regions) ids.insert(id_pair(e.spec.id));
  for (std::size_t i = 0; i < ends.size(); ++i) {
    // Goes over ends, not reps, so a repeated end still gets a message for each road that has it.
    if (matched[rep_of[i]]) continue;
    const BorderEnd& e = ends[i];
    const std::string file = short_name(regions[e.file].file);
    const float cx = SIDE * static_cast<float>(e.region.first) + 512.0f;
    const float cz = SIDE * static_cast<float>(e.region.second) + 512.0f;
    // Steps 1 m outward from the region's centre to see which region lies beyond. For region (0,
    // 0) and an end at (1024, 512) the direction is (512, 0) and the probe (1025, 512).
    const P2 d{e.world.x - cx, e.world.z - cz};
    const float len = ground_length(d.x, d.z);
    P2 probe = e.world;
    // Guards the division; without a usable direction the probe stays at the end itself.
    if (len > 1e-6f) {
      const float r = 1.0f / len;
      probe = P2{e.world.x + d.x * r, e.world.z + d.z * r};
    }
    const RegionId beyond = region_id_of(probe.x, probe.z);
    const IdPair nb{beyond.x, beyond.z};
    // A probe that is still in the end's own region counts as having nothing beyond, so the
    // message does not name the region as its own neighbour.
    if (ids.count(nb) != 0 && nb != e.region) {
      out.push_back(file + ": road ends on the border at world " + p2_text(e.world) + " but region " +
                    region_id_text(nb.first, nb.second) + " does not continue it from there");
    } else {
      out.push_back(file + ": road ends on the outer river at world " + p2_text(e.world) + " (no region beyond)");
    }
  }
}

void check_homes(const std::vector<RegionFileEntry>& regions, std::vector<std::string>& out) {
  // The towns are collected in a pass of their own, because a home may name a region that comes
  // later in the list.
  IdSet towns;
  for (const RegionFileEntry& e : regions) {
    if (e.spec.role == RegionRole::Town) towns.insert(id_pair(e.spec.id));
  }
  for (const RegionFileEntry& e : regions) {
    // home is optional, and a region without one gets no message here.
    if (!e.spec.home) continue;
    const std::string file = short_name(e.file);
    if (e.spec.role == RegionRole::Town) {
      out.push_back(file + ": a Town region wakes at its own shrine; remove `home`");
      continue;
    }
    const IdPair home = id_pair(*e.spec.home);
    if (towns.count(home) == 0)
      out.push_back(file + ": home " + pair_text(home) + " is not a Town region of this world");
  }
}

std::string known_kinds_text() {
  std::string s = "[";
  for (std::size_t i = 0; i < KNOWN_MONSTER_KINDS.size(); ++i) {
    if (i != 0) s += ", ";
    s += "\"";
    s += KNOWN_MONSTER_KINDS[i];
    s += "\"";
  }
  return s + "]";
}

bool known_kind(const std::string& kind) {
  for (const char* k : KNOWN_MONSTER_KINDS) {
    if (kind == k) return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> validate_world(const std::vector<RegionFileEntry>& regions) {
  std::vector<std::string> out;
  IdFiles id_files;
  std::unordered_set<std::string_view> text_ids;
  // The messages of one region stay together, followed by those about borders and then homes.
  for (const RegionFileEntry& e : regions) check_region(e, id_files, text_ids, out);
  check_border_roads(regions, out);
  check_homes(regions, out);
  return out;
}

std::vector<std::string> validate_spawns(const std::vector<RegionFileEntry>& regions,
                                         const std::vector<std::optional<SpawnsSpec>>& spawns) {
  std::vector<std::string> out;
  // The two lists are paired by index, so they must be in the same order; extra entries at the end
  // of the longer one are not looked at.
  const std::size_t n = std::min(regions.size(), spawns.size());
  for (std::size_t i = 0; i < n; ++i) {
    const RegionFileEntry& e = regions[i];
    const std::string file = short_name(e.file);
    const std::string label = "spawns/" + file + ": ";
    auto say = [&](const std::string& m) { out.push_back(label + m); };
    // Missing spawns are a problem only when the region has spots to fill.
    if (!spawns[i]) {
      if (!e.spec.spots.empty()) {
        say("missing; regions/" + file + " has " + std::to_string(e.spec.spots.size()) + " spot(s)");
      }
      continue;
    }
    // The keys are views and the values pointers into e.spec.spots, which does not change during
    // the call.
    std::unordered_map<std::string_view, const SpotSpec*> spots_by_id;
    for (const SpotSpec& candidate : e.spec.spots) spots_by_id.emplace(candidate.id, &candidate);  // first one wins
    std::unordered_set<std::string_view> seen;
    for (const SpotSpawnSpec& s : spawns[i]->spots) {
      const std::string id = quoted(short_name(s.id));
      // A repeated spot is reported and then checked like the others.
      if (!seen.insert(s.id).second) say("spot " + id + " is listed twice");
      const auto found = spots_by_id.find(s.id);
      // An unknown id leaves spot null. The remaining checks still run, except the border
      // distance, which needs the spot's centre.
      const SpotSpec* spot = found == spots_by_id.end() ? nullptr : found->second;
      if (spot == nullptr) say("spot " + id + " is not a spot of regions/" + file);
      if (!finite_positive(s.respawn_s)) say("spot " + id + " needs respawn_s > 0");
      if (finite_positive(s.radius)) {
        if (spot != nullptr) {
          // What is left between the edge of the spawn circle and the nearest border. A centre 250
          // m in with a radius of 120 m leaves 130 m and is reported.
          const float r = border_distance(spot->center) - s.radius;
          if (r < SPAWN_BORDER_MIN_M) {
            say("spot " + id + " reaches " + whole_number(r) + " m from a border (radius " + display_number(s.radius) +
                "); monsters need >= " + display_number(SPAWN_BORDER_MIN_M) + " m");
          }
        }
      } else {
        say("spot " + id + " needs a finite radius > 0");
      }
      // Summed over the kinds in 64 bits, so large counts do not wrap back into the accepted
      // range. A spot without monsters totals 0 and is reported.
      std::uint64_t total = 0;
      for (const MonsterEntry& m : s.monsters) total += m.count;
      if (total < SPOT_MONSTERS_MIN || total > SPOT_MONSTERS_MAX) {
        say("spot " + id + " has " + std::to_string(total) + " monsters; needs " + std::to_string(SPOT_MONSTERS_MIN) +
            "..=" + std::to_string(SPOT_MONSTERS_MAX));
      }
      for (const MonsterEntry& m : s.monsters) {
        if (!known_kind(m.kind)) {
          say("spot " + id + ": unknown monster kind " + quoted(m.kind) + " (known: " + known_kinds_text() + ")");
        }
        // Levels are compared only when the region has a band, with both ends included.
        if (e.spec.level_band) {
          const unsigned lo = e.spec.level_band->first;
          const unsigned hi = e.spec.level_band->second;
          if (m.level < lo || m.level > hi) {
            say("spot " + id + ": " + m.kind + " level " + std::to_string(m.level) + " is outside the region band " +
                std::to_string(lo) + "..=" + std::to_string(hi));
          }
        }
      }
    }
    // The reverse direction: spots of the region that the spawns never listed.
    for (const SpotSpec& spot : e.spec.spots) {
      if (seen.count(spot.id) == 0) say("spot " + quoted(short_name(spot.id)) + " has no spawns");
    }
  }
  return out;
}

std::vector<std::string> validate_placement(const World& world) {
  std::vector<std::string> out;
  for (const Region& r : world.regions) {
    for (const Intersection& i : r.intersections) {
      // Runs on the built world because walkability is a question about the world, which a
      // region's spec alone does not answer.
      if (!is_walkable(world, i.pos.x, i.pos.z)) {
        out.push_back(r.name + ": intersection " + quoted(i.id) + " is not on walkable ground");
      }
    }
    for (const Spot& s : r.spots) {
      if (!is_walkable(world, s.center.x, s.center.z)) {
        out.push_back(r.name + ": spot " + quoted(s.id) + " centre is not walkable");
      }
    }
    if (!r.town) continue;
    const TownLayout& t = *r.town;
    // A vector, since the gates and guards, whose number varies, are appended to the five fixed
    // points.
    std::vector<std::pair<const char*, P2>> points = {{"shrine", t.shrine},
                                                      {"gatekeeper", t.gatekeeper},
                                                      {"grocer", t.grocer},
                                                      {"smith", t.smith},
                                                      {"warehouse", t.warehouse}};
    for (const P2& g : t.gates) points.emplace_back("gate", g);
    for (const P2& g : t.guards) points.emplace_back("guard", g);
    for (const auto& [label, p] : points) {
      if (!is_walkable(world, p.x, p.z)) {
        out.push_back(r.name + ": town " + label + " at " + p2_text(p) + " is not walkable");
      }
    }
  }
  return out;
}

std::string join_messages(const std::vector<std::string>& messages) {
  std::string s;
  for (std::size_t i = 0; i < messages.size(); ++i) {
    // Line breaks go between messages only, so the text does not end in one and an empty list
    // gives an empty string.
    if (i != 0) s.push_back('\n');
    s += messages[i];
  }
  return s;
}

std::string join_capped(const std::vector<std::string>& messages) {
  // A list exactly at the limit is shown whole. Two messages over it, the text has the first
  // MESSAGE_LINES_MAX messages and a last one that ends in "and 2 more".
  if (messages.size() <= MESSAGE_LINES_MAX) return join_messages(messages);
  std::vector<std::string> shown(messages.begin(), messages.begin() + static_cast<std::ptrdiff_t>(MESSAGE_LINES_MAX));
  shown.push_back("\xE2\x80\xA6 and " + std::to_string(messages.size() - MESSAGE_LINES_MAX) + " more");
  return join_messages(shown);
}

std::string short_name(std::string_view name) {
  if (name.size() <= NAME_SHOWN_MAX) return std::string(name);
  // UTF-8 continuation bytes have the form 10xxxxxx. The head cut moves back and the tail cut
  // forward past them, so no character of a valid name is split and neither move makes the result
  // longer.
  auto continuation = [&](std::size_t i) { return (static_cast<unsigned char>(name[i]) & 0xC0u) == 0x80u; };
  // The beginning names the folder, the end the file; keep both.
  std::size_t head = NAME_SHOWN_MAX * 2 / 3;
  while (head > 0 && continuation(head)) --head;
  // The 3 is the byte length of the ellipsis. If NAME_SHOWN_MAX were 60, head would be 40 and the
  // tail the last 17 bytes, and 40 + 3 + 17 = 60. When head moved back, the tail gets the freed
  // bytes.
  std::size_t tail = name.size() - (NAME_SHOWN_MAX - head - 3);
  while (tail < name.size() && continuation(tail)) ++tail;
  return std::string(name.substr(0, head)) + "\xE2\x80\xA6" + std::string(name.substr(tail));
}

}  // namespace tw::world
