// The world map of the sample world: drawing the raster, encoding it as a
// PNG, and the whole `--map-png` file as start-up writes it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "bench_world_sample.hpp"
#include "tw/client/maps/map_png.hpp"
#include "tw/client/maps/map_raster.hpp"
#include "tw/client/maps/png_writer.hpp"
#include "tw/client/maps/region_marks.hpp"

namespace tw::client::maps {
namespace {

using tw::world::bench::sample_world;

void BM_RasterizeWorldMap(benchmark::State& state) {
  const tw::world::World& w = sample_world();
  for (auto _ : state) {
    MapRaster r = rasterize_world_map(w, {});
    benchmark::DoNotOptimize(r.pixels.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(rasterize_world_map(w, {}).pixels.size()));
}
BENCHMARK(BM_RasterizeWorldMap)->Unit(benchmark::kMillisecond);

void BM_EncodePng(benchmark::State& state) {
  const MapRaster raster = rasterize_world_map(sample_world(), {});
  for (auto _ : state) {
    std::vector<std::uint8_t> png = encode_png(raster);
    benchmark::DoNotOptimize(png.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(raster.pixels.size()));
}
BENCHMARK(BM_EncodePng)->Unit(benchmark::kMillisecond);

void BM_EncodeMapPngFile(benchmark::State& state) {
  const tw::world::World& w = sample_world();
  const std::string path = (std::filesystem::temp_directory_path() / "tw_bench_map.png").string();
  for (auto _ : state) {
    auto summary = encode_map_png(w, path);
    benchmark::DoNotOptimize(summary);
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_EncodeMapPngFile)->Unit(benchmark::kMillisecond);

void BM_RegionMarks(benchmark::State& state) {
  const tw::world::World& w = sample_world();
  for (auto _ : state) {
    std::vector<MapPoi> marks = region_marks(w.regions, {});
    benchmark::DoNotOptimize(marks.data());
  }
}
BENCHMARK(BM_RegionMarks)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tw::client::maps
