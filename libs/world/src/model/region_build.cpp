/*
 * Turns a region's specification into the finished region, moving local positions into world
 * coordinates by adding the region origin. The work runs in stages that share one RegionInMaking:
 * start, heights, ground, props and finish. The ground stage reads what the height stage wrote,
 * while the props need just the terrain context made at the start. build_region runs the stages
 * one after another over the whole grid. The finish moves the data out, so it has to come last.
 */
#include "tw/world/region_build.hpp"

#include <cmath>
#include <utility>

#include "tw/common/float_env.hpp"
#include "tw/world/props.hpp"
#include "region_stages.hpp"
#include "terrain_detail.hpp"

namespace tw::world {
namespace {

// Expects region-local coordinates and allows 1 cm of error. One coordinate near 0 or 1024 is
// enough; the other is not checked.
bool on_region_border(P2 p) {
  return std::fabs(p.x) < 0.01f || std::fabs(p.z) < 0.01f || std::fabs(p.x - 1024.0f) < 0.01f ||
         std::fabs(p.z - 1024.0f) < 0.01f;
}

RegionId to_region_id(const std::pair<std::int16_t, std::int16_t>& id) { return RegionId{id.first, id.second}; }

}  // namespace

// Collects, in world coordinates, the road ends that touch a region border, and all fords.
// Neighbouring regions describe the same crossing twice: local (1024, 300) in one and (0, 300) in
// the next are the same world point, so the second is dropped.
std::vector<P2> road_border_points(const std::vector<RegionSpec>& specs) {
  std::vector<P2> out;
  for (const RegionSpec& spec : specs) {
    const P2 origin = detail::spec_origin(spec);
    auto offer = [&](P2 local) {
      const P2 w{local.x + origin.x, local.z + origin.z};
      for (const P2& q : out) {
        // Anything within 2 m of a point already kept counts as the same crossing. The first one
        // offered stays, so the order of the specs decides which position is used.
        if (ground_distance(P2{q.x, q.z}, P2{w.x, w.z}) < 2.0f) return;
      }
      out.push_back(w);
    };
    for (const RoadSpec& road : spec.roads) {
      if (road.points.empty()) continue;
      if (on_region_border(road.points.front())) offer(road.points.front());
      if (on_region_border(road.points.back())) offer(road.points.back());
    }
    for (const P2& ford : spec.fords) offer(ford);
  }
  return out;
}

Landmark new_landmark(std::string kind, float x, float z, float yaw, std::array<float, 3> size, bool blocks) {
  return Landmark{std::move(kind), P2{x, z}, yaw, size, blocks};
}

std::vector<Landmark> landmarks_from_spec(const std::vector<LandmarkSpec>& specs, P2 origin) {
  std::vector<Landmark> out;
  out.reserve(specs.size());
  for (const LandmarkSpec& s : specs) {
    out.push_back(new_landmark(s.kind, s.pos.x + origin.x, s.pos.z + origin.z, s.yaw, s.size, s.blocks));
  }
  return out;
}

// Each camp gets a fire at the spot centre and two tents beside it. They are made non-blocking, so
// build_sight_index passes over them and they stop neither sight nor walking.
std::vector<Landmark> camp_landmarks(const TerrainContext& ctx) {
  std::vector<Landmark> out;
  for (const SpotSpec& s : ctx.spec->spots) {
    if (!s.camp) continue;
    const float cx = s.center.x + ctx.origin.x;
    const float cz = s.center.z + ctx.origin.z;
    out.push_back(new_landmark("campfire", cx, cz, 0.0f, {2.0f, 1.0f, 2.0f}, false));
    out.push_back(new_landmark("tent", cx + -7.0f, cz + -5.0f, 0.6f, {4.0f, 3.0f, 4.0f}, false));
    out.push_back(new_landmark("tent", cx + 6.0f, cz + -6.0f, -0.5f, {4.0f, 3.0f, 4.0f}, false));
  }
  return out;
}

namespace detail {

// The town is placed before the terrain context is made, because the context takes the town's
// terrain. The result keeps a pointer to the spec.
RegionInMaking start_region(const RegionSpec& spec, float water_level, const std::vector<P2>& border_points) {
  RegionInMaking r;
  r.spec = &spec;
  r.id = to_region_id(spec.id);
  const P2 origin = region_origin(r.id);

  std::vector<RoadLine> roads;
  roads.reserve(spec.roads.size());
  for (const RoadSpec& road : spec.roads) {
    roads.push_back(make_road_line(road.points, origin, road.width, road.round, true));
  }
  // Must run before the road lines are moved into the context below, which leaves the local list
  // without them.
  for (const RoadLine& line : roads) r.roads.push_back(WorldRoad{line.points, r.id, line.half_width * 2.0f});

  if (spec.town) r.town = place_town_props(origin, *spec.town, spec.landmarks);
  r.ctx = terrain_context(spec, water_level, std::move(roads),
                          r.town ? std::optional<TownTerrain>(r.town->terrain) : std::nullopt, border_points);
  // Sized in full here, so that the row stages can write by index and separate bands can be filled
  // at the same time without the vectors growing.
  r.heights.resize(GRID_POINTS);
  r.ground.resize(GRID_POINTS);
  r.road_at.resize(GRID_POINTS);
  return r;
}

void region_height_rows(RegionInMaking& r, int begin, int end) {
  fill_height_rows(r.ctx, begin, end, r.heights, r.road_at);
}

void region_ground_rows(RegionInMaking& r, int begin, int end) {
  fill_ground_rows(r.ctx, begin, end, r.heights, r.road_at, r.ground);
}

// Reads the context and writes r.props alone, so it can run beside the height and ground stages.
// The order of the calls fixes the order of the landmarks.
void region_props(RegionInMaking& r) {
  std::vector<Landmark>& lm = r.props;
  auto append = [&lm](std::vector<Landmark> more) {
    lm.insert(lm.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
  };
  append(place_waystones(r.ctx));
  append(place_road_rocks(r.ctx));
  append(camp_landmarks(r.ctx));
  append(place_forest_trees(r.ctx));
  append(scatter_rocks(r.ctx));
}

// Empties r, so no other stage may use it afterwards. Landmarks are joined in a fixed order: those
// of the spec, the town's, then the generated ones; the sight index numbers its blockers in this
// order.
BuiltRegion finish_region(RegionInMaking&& r) {
  BuiltRegion built;
  Region& region = built.region;
  const RegionSpec& spec = *r.spec;
  const P2 origin = region_origin(r.id);
  built.roads = std::move(r.roads);

  std::vector<Landmark>& lm = region.landmarks;
  auto append = [&lm](std::vector<Landmark> more) {
    lm.insert(lm.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
  };
  append(landmarks_from_spec(spec.landmarks, origin));
  if (r.town) append(std::move(r.town->props));
  append(std::move(r.props));

  region.name = spec.name;
  for (const IntersectionSpec& is : spec.intersections) {
    region.intersections.push_back(Intersection{is.id, is.name, P2{is.pos.x + origin.x, is.pos.z + origin.z}});
  }
  for (const SpotSpec& s : spec.spots) {
    Spot spot;
    spot.id = s.id;
    spot.name = s.name;
    spot.center = P2{s.center.x + origin.x, s.center.z + origin.z};
    region.spots.push_back(std::move(spot));
  }
  region.heights = std::move(r.heights);
  region.ground = std::move(r.ground);
  // The town's props were moved out above, but its layout is a separate member and is still whole
  // here.
  if (r.town) region.town = std::move(r.town->layout);
  region.open = spec.open;
  region.id = r.id;
  if (spec.home) region.home = to_region_id(*spec.home);
  region.level_band = spec.level_band;
  region.role = spec.role;
  return built;
}

}  // namespace detail

// The row ranges exclude their end, so 0 to GRID_SIDE covers the grid in one band. All heights are
// done before the first ground row, which satisfies that stage's need for the rows around it.
BuiltRegion build_region(const RegionSpec& spec, float water_level, const std::vector<P2>& border_points) {
  detail::RegionInMaking r = detail::start_region(spec, water_level, border_points);
  detail::region_height_rows(r, 0, GRID_SIDE);
  detail::region_ground_rows(r, 0, GRID_SIDE);
  detail::region_props(r);
  return detail::finish_region(std::move(r));
}

}  // namespace tw::world
