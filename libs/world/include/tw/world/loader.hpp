#pragma once
// Loading a world directory: "world.ron", one file per region in "regions"
// and, for the game server, one spawn file per region in "spawns". Every file
// is read once in binary, line endings normalised, hashed into the
// fingerprints and parsed; the records are validated, the regions built and
// the world assembled and checked once more.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tw/common/result.hpp"
#include "tw/common/work_pool.hpp"
#include "tw/world/model.hpp"
#include "tw/world/spawn_spec.hpp"
#include "tw/world/validate.hpp"
#include "tw/world/world_files.hpp"

namespace tw::world {

// The generator version "world.ron" must name.
inline constexpr std::uint32_t GENERATOR_VERSION = 2;

using tw::ThreadStart;

struct LoadOptions {
  LoadOptions() = default;
  LoadOptions(unsigned threads_, ThreadStart start = {}) : threads(threads_), start_thread(std::move(start)) {}

  // Threads that read and build regions at once; 0 = one per core. The
  // result does not depend on it.
  unsigned threads = 0;
  // How the helper threads are started; empty = std::thread. When a thread
  // cannot be started, the threads already running and the loading thread
  // build the rest.
  ThreadStart start_thread;
};

Result<World, WorldError> load_world_without_spawns(const std::filesystem::path& dir);
Result<World, WorldError> load_world_with_spawns(const std::filesystem::path& dir);
Result<World, WorldError> load_world(const std::filesystem::path& dir, bool with_spawns, LoadOptions options = {});

struct SpawnsLoad {
  std::vector<std::optional<SpawnsSpec>> entries;  // one per region entry
  std::uint64_t fingerprint = 0;
};
Result<SpawnsLoad, WorldError> load_spawns(const std::filesystem::path& dir,
                                           const std::vector<RegionFileEntry>& regions);

// Writes the spawn data into the spots; gives the fingerprint back.
std::uint64_t merge_spawns(std::vector<Region>& regions, const std::vector<std::optional<SpawnsSpec>>& spawns,
                           std::uint64_t fingerprint);

World assemble_world(std::vector<Region> regions, float water_level, std::uint64_t fingerprint,
                     std::optional<std::uint64_t> spawns_fingerprint, std::vector<WorldRoad> roads);
// The same with the regions' sight indexes already built, one per region.
World assemble_world(std::vector<Region> regions, std::vector<std::shared_ptr<const SightIndex>> sight,
                     float water_level, std::uint64_t fingerprint, std::optional<std::uint64_t> spawns_fingerprint,
                     std::vector<WorldRoad> roads);

}  // namespace tw::world
