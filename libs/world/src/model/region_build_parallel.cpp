#include <algorithm>
#include <thread>

#include "region_stages.hpp"
#include "work_crew.hpp"

namespace tw::world::detail {

namespace {

// Rows per task: small enough that the last tasks end close together, large
// enough that a row's shared noise set-up is not repeated too often.
constexpr int BAND_ROWS = 8;

struct Band {
  std::size_t region = 0;
  int begin = 0;
  int end = 0;
};

std::vector<Band> bands_of(std::size_t regions) {
  std::vector<Band> out;
  for (std::size_t r = 0; r < regions; ++r) {
    for (int begin = 0; begin < GRID_SIDE; begin += BAND_ROWS) {
      out.push_back(Band{r, begin, std::min(GRID_SIDE, begin + BAND_ROWS)});
    }
  }
  return out;
}

}  // namespace

std::vector<BuiltRegion> build_regions(const std::vector<RegionFileEntry>& entries, float water_level,
                                       const std::vector<P2>& border_points, const LoadOptions& options) {
  const std::size_t n = entries.size();
  unsigned threads = options.threads;
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  WorkCrew crew(threads - 1, options.start_thread);

  std::vector<std::optional<RegionInMaking>> making(n);
  crew.run(n, [&](std::size_t i) { making[i] = start_region(entries[i].spec, water_level, border_points); });

  // Heights and props: the props do not look at the grids. Props first, as
  // they are the longest single tasks.
  const std::vector<Band> bands = bands_of(n);
  crew.run(n + bands.size(), [&](std::size_t t) {
    if (t < n) {
      region_props(*making[t]);
      return;
    }
    const Band& b = bands[t - n];
    region_height_rows(*making[b.region], b.begin, b.end);
  });
  // The ground looks one row beyond its band, so it waits for all heights.
  crew.run(bands.size(), [&](std::size_t t) {
    const Band& b = bands[t];
    region_ground_rows(*making[b.region], b.begin, b.end);
  });

  std::vector<BuiltRegion> built;
  built.reserve(n);
  for (std::optional<RegionInMaking>& m : making) built.push_back(finish_region(std::move(*m)));
  return built;
}

}  // namespace tw::world::detail
