#pragma once
// One region's build cut into stages, so that a world's regions can be built
// together in pieces: the start (roads, town, terrain context), bands of
// height rows, bands of ground rows once the heights around them exist, the
// generated props, and the finish. Run in that order, over whatever split of
// the rows, the stages give exactly what build_region gives.
#include <memory>
#include <optional>
#include <vector>

#include "tw/common/work_pool.hpp"
#include "tw/world/loader.hpp"
#include "tw/world/props.hpp"
#include "tw/world/region_build.hpp"
#include "tw/world/sight.hpp"

namespace tw::world::detail {

struct RegionInMaking {
  const RegionSpec* spec = nullptr;
  RegionId id;
  std::vector<WorldRoad> roads;
  std::optional<TownBuild> town;
  TerrainContext ctx;
  std::vector<float> heights;
  std::vector<Ground> ground;
  std::vector<RoadDistance> road_at;  // nearest road of every grid point
  std::vector<Landmark> props;        // waystones, road rocks, camps, trees, rocks
};

// `spec` and `border_points` must outlive the result.
RegionInMaking start_region(const RegionSpec& spec, float water_level, const std::vector<P2>& border_points);
void region_height_rows(RegionInMaking& r, int begin, int end);
// Needs the height rows begin - 1 to end.
void region_ground_rows(RegionInMaking& r, int begin, int end);
void region_props(RegionInMaking& r);
BuiltRegion finish_region(RegionInMaking&& r);

}  // namespace tw::world::detail

namespace tw::world::detail {

struct RegionsBuilt {
  std::vector<BuiltRegion> regions;
  std::vector<std::shared_ptr<const SightIndex>> sight;  // one per region
};

// Builds every region of the list and its sight index on the crew; the same
// result as build_region and build_sight_index on each in turn, whatever the
// number of threads. The work is split into bands of grid rows across all
// regions, so that every thread stays busy to the end.
RegionsBuilt build_regions(const std::vector<RegionFileEntry>& entries, float water_level,
                           const std::vector<P2>& border_points, WorkPool& crew);

}  // namespace tw::world::detail
