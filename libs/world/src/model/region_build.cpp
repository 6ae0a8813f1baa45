#include "tw/world/region_build.hpp"

#include <cmath>
#include <utility>

#include "tw/common/float_env.hpp"
#include "tw/world/props.hpp"
#include "terrain_detail.hpp"

namespace tw::world {
namespace {

bool on_region_border(P2 p) {
  return std::fabs(p.x) < 0.01f || std::fabs(p.z) < 0.01f || std::fabs(p.x - 1024.0f) < 0.01f ||
         std::fabs(p.z - 1024.0f) < 0.01f;
}

RegionId to_region_id(const std::pair<std::int16_t, std::int16_t>& id) { return RegionId{id.first, id.second}; }

}  // namespace

std::vector<P2> road_border_points(const std::vector<RegionSpec>& specs) {
  std::vector<P2> out;
  for (const RegionSpec& spec : specs) {
    const P2 origin = detail::spec_origin(spec);
    auto offer = [&](P2 local) {
      const P2 w{local.x + origin.x, local.z + origin.z};
      for (const P2& q : out) {
        if (detail::plain_distance(q.x, q.z, w.x, w.z) < 2.0f) return;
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

BuiltRegion build_region(const RegionSpec& spec, float water_level, const std::vector<P2>& border_points) {
  BuiltRegion built;
  Region& region = built.region;
  const RegionId id = to_region_id(spec.id);
  const P2 origin = region_origin(id);

  std::vector<RoadLine> roads;
  roads.reserve(spec.roads.size());
  for (const RoadSpec& r : spec.roads) roads.push_back(make_road_line(r.points, origin, r.width, r.round, true));
  for (const RoadLine& line : roads) built.roads.push_back(WorldRoad{line.points, id, line.half_width * 2.0f});

  std::optional<TownBuild> town;
  if (spec.town) town = place_town_props(origin, *spec.town, spec.landmarks);

  const TerrainContext ctx = terrain_context(spec, water_level, std::move(roads),
                                             town ? std::optional<TownTerrain>(town->terrain) : std::nullopt,
                                             border_points);
  HeightGrid grid = fill_height_grid(ctx);

  std::vector<Landmark>& lm = region.landmarks;
  auto append = [&lm](std::vector<Landmark> more) {
    lm.insert(lm.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
  };
  append(landmarks_from_spec(spec.landmarks, origin));
  if (town) append(std::move(town->props));
  append(place_waystones(ctx));
  append(place_road_rocks(ctx));
  append(camp_landmarks(ctx));
  append(place_forest_trees(ctx));
  append(scatter_rocks(ctx));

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
  region.heights = std::move(grid.heights);
  region.ground = std::move(grid.ground);
  if (town) region.town = std::move(town->layout);
  region.open = spec.open;
  region.id = id;
  if (spec.home) region.home = to_region_id(*spec.home);
  region.level_band = spec.level_band;
  region.role = spec.role;
  return built;
}

}  // namespace tw::world
