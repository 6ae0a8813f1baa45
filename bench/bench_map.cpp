// The world map of the sample world: drawing the raster, encoding it as a
// PNG, and the whole `--map-png` file as start-up writes it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#ifdef TW_CLIENT_EXE
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "bench_world_sample.hpp"
#include "tw/client/maps/map_png.hpp"
#include "tw/client/maps/map_raster.hpp"
#include "tw/client/maps/region_marks.hpp"
#include "tw/engine/image/png_write.hpp"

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
    auto png = tw::engine::encode_png_rgba8(raster.width, raster.height, raster.pixels);
    benchmark::DoNotOptimize(png->data());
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

#ifdef TW_CLIENT_EXE
// Runs a program to its end; false when it cannot be started or fails.
bool run_program(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // The summary line goes nowhere: standard output carries the figures.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The whole `tw_client --map-png` process on the sample world: start-up,
// loading, drawing, encoding and writing, as a player or a script sees it.
void BM_MapPngProcess(benchmark::State& state) {
  const std::string path = (std::filesystem::temp_directory_path() / "tw_bench_map_process.png").string();
  const std::string world = tw::world::bench::sample_world_dir().string();
  const std::vector<std::string> args = {TW_CLIENT_EXE, "--world", world, "--map-png", path};
  for (auto _ : state) {
    if (!run_program(args)) {
      state.SkipWithError("tw_client --map-png failed");
      break;
    }
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_MapPngProcess)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same start of a process that does nothing: the floor of the figure above.
void BM_ProcessStartFloor(benchmark::State& state) {
  const std::vector<std::string> args = {"/bin/true"};
  for (auto _ : state) {
    if (!run_program(args)) {
      state.SkipWithError("/bin/true failed");
      break;
    }
  }
}
BENCHMARK(BM_ProcessStartFloor)->UseRealTime()->Unit(benchmark::kMillisecond);
#endif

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
