/*
 * Loads a world directory into a World, or returns the first kind of error it meets. world.ron is
 * checked first, then the region files are read and parsed in parallel but evaluated in listed
 * order, which keeps errors and the fingerprint independent of thread timing. Validation, optional
 * spawn files, region building, merging of spawns and a final placement check follow in that
 * order, each step relying on the one before. Parse and validation problems are gathered and
 * reported together, while a read failure ends the load at once.
 */
#include "tw/world/loader.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "tw/common/fnv.hpp"
#include "tw/common/utf8.hpp"
#include "tw/world/parse.hpp"
#include "tw/world/region_build.hpp"
#include "tw/world/sight.hpp"
#include "region_stages.hpp"

namespace tw::world {

namespace fs = std::filesystem;

namespace {

// Both fingerprints begin with the generator version, so a new generator changes them even when
// the files stay the same.
void start_fingerprint(Fnv1a& h) { h.u32_le(GENERATOR_VERSION); }

}  // namespace

// Entries stay parallel to regions: a region without a spawns file gets an empty optional instead
// of being skipped, because merge_spawns pairs the two by index.
Result<SpawnsLoad, WorldError> load_spawns(const fs::path& dir, const std::vector<RegionFileEntry>& regions) {
  Fnv1a h;
  start_fingerprint(h);
  SpawnsLoad load;
  std::vector<std::string> messages;
  for (const RegionFileEntry& e : regions) {
    // The name is hashed even when the file is missing, the text only when it has been read.
    h.text(e.file);
    std::error_code ec;
    // An error from the existence check counts as a missing file, not as a failed load.
    if (!fs::exists(dir / "spawns" / e.file, ec) || ec) {
      load.entries.emplace_back();
      continue;
    }
    auto text = read_world_text_inside(dir / "spawns", e.file);
    if (!text) return unexpected(std::move(text.error()));
    h.text(*text);
    auto parsed = parse_spawns_file("spawns/" + e.file, *text);
    if (parsed) {
      load.entries.emplace_back(std::move(*parsed));
    } else {
      messages.push_back(std::move(parsed.error()));
      load.entries.emplace_back();
    }
  }
  // Parse errors are returned before validation, which would otherwise see empty entries standing
  // in for broken files.
  if (!messages.empty()) return unexpected(WorldError::parse(join_capped(messages)));
  const auto problems = validate_spawns(regions, load.entries);
  if (!problems.empty()) return unexpected(WorldError::invalid(join_capped(problems)));
  load.fingerprint = h.h;
  return load;
}

// Overwrites radius, respawn time and monsters of spots whose id appears in the spawns entry at
// the same index. Spots without a match keep what they had, and ids that fit no spot are ignored.
// The fingerprint is handed back unchanged.
std::uint64_t merge_spawns(std::vector<Region>& regions, const std::vector<std::optional<SpawnsSpec>>& spawns,
                           std::uint64_t fingerprint) {
  const std::size_t n = std::min(regions.size(), spawns.size());
  for (std::size_t i = 0; i < n; ++i) {
    Region& r = regions[i];
    if (r.spots.empty() || !spawns[i]) continue;
    for (Spot& spot : r.spots) {
      for (const SpotSpawnSpec& s : spawns[i]->spots) {
        if (s.id != spot.id) continue;
        spot.radius = s.radius;
        spot.respawn_s = s.respawn_s;
        spot.monsters.clear();
        for (const MonsterEntry& m : s.monsters) spot.monsters.push_back(SpotMonster{m.kind, m.count, m.level});
        // The first entry with this id wins; a later duplicate has no effect.
        break;
      }
    }
  }
  return fingerprint;
}

World assemble_world(std::vector<Region> regions, float water_level, std::uint64_t fingerprint,
                     std::optional<std::uint64_t> spawns_fingerprint, std::vector<WorldRoad> roads) {
  std::vector<std::shared_ptr<const SightIndex>> sight;
  sight.reserve(regions.size());
  // Has to finish before regions is moved from in the call below.
  for (const Region& r : regions) sight.push_back(std::make_shared<const SightIndex>(build_sight_index(r)));
  return assemble_world(std::move(regions), std::move(sight), water_level, fingerprint, spawns_fingerprint,
                        std::move(roads));
}

// Takes sight indexes that are already built; sight[i] must belong to regions[i], which is not
// checked here.
World assemble_world(std::vector<Region> regions, std::vector<std::shared_ptr<const SightIndex>> sight,
                     float water_level, std::uint64_t fingerprint, std::optional<std::uint64_t> spawns_fingerprint,
                     std::vector<WorldRoad> roads) {
  World world;
  world.regions = std::move(regions);
  world.sight = std::move(sight);
  world.roads = std::move(roads);
  world.fingerprint = fingerprint;
  world.spawns_fingerprint = spawns_fingerprint;
  world.water_level = water_level;
  return world;
}

Result<World, WorldError> load_world(const fs::path& dir, bool with_spawns, LoadOptions options) {
  auto world_text = read_world_text(dir / "world.ron");
  if (!world_text) return unexpected(std::move(world_text.error()));
  auto world_spec = parse_world_file("world.ron", *world_text);
  if (!world_spec) return unexpected(WorldError::parse(std::move(world_spec.error())));
  // Refused early: the same files under another generator version would not stand for the same
  // world.
  if (world_spec->generator != GENERATOR_VERSION) {
    return unexpected(WorldError::invalid("world.ron: generator " + std::to_string(world_spec->generator) +
                                          " but this build generates version " + std::to_string(GENERATOR_VERSION)));
  }
  // A listed name must stay inside "regions": refuse anything else before a
  // single region file is opened.
  for (const std::string& name : world_spec->regions) {
    if (!relative_name_inside(name)) {
      return unexpected(WorldError::invalid("world.ron: region file name \"" + short_name(name) +
                                            "\" must be a plain file name inside regions/"));
    }
  }

  Fnv1a h;
  start_fingerprint(h);
  h.text(*world_text);

  // Every file once, read and parsed on the crew, whose helpers start with
  // this first round; a name listed again is hashed the same and left to
  // validation to refuse.
  struct RegionFile {
    // Points into world_spec->regions, which must stay alive and unchanged while files is in use.
    const std::string* name = nullptr;
    std::optional<Result<std::string, WorldError>> text;
    std::optional<Result<RegionSpec, std::string>> spec;
    std::optional<std::size_t> entry;    // once taken: the parsed record, or
    std::optional<std::size_t> message;  // the parse message
  };
  unsigned threads = options.threads;
  // hardware_concurrency may return 0; the floor of 1 keeps threads - 1 from wrapping round to a
  // huge number.
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  WorkPool crew(threads - 1, options.start_thread);
  std::vector<RegionFile> files;
  // For each listed name, its index in files. The list a, b, a gives files {a, b} and file_of {0,
  // 1, 0}.
  std::vector<std::size_t> file_of;
  file_of.reserve(world_spec->regions.size());
  {
    std::unordered_map<std::string_view, std::size_t> first;
    for (const std::string& name : world_spec->regions) {
      // emplace leaves an existing key alone, so at->second is the index of the first occurrence
      // either way.
      const auto [at, fresh] = first.emplace(name, files.size());
      if (fresh) files.push_back(RegionFile{&name, std::nullopt, std::nullopt, std::nullopt, std::nullopt});
      file_of.push_back(at->second);
    }
  }
  // Each call writes only to its own element and the vector does not grow meanwhile, so no lock is
  // needed.
  crew.parallel_for(files.size(), [&](std::size_t i) {
    RegionFile& f = files[i];
    f.text = read_world_text_inside(dir / "regions", *f.name);
    if (f.text->has_value()) f.spec = parse_region_file(short_name(*f.name), **f.text);
  });

  // Then in the listed order, as if each were read there: the first file
  // that cannot be read ends the load.
  std::vector<RegionFileEntry> entries;
  std::vector<std::string> messages;
  for (std::size_t i = 0; i < file_of.size(); ++i) {
    RegionFile& f = files[file_of[i]];
    if (!f.text->has_value()) return unexpected(std::move(f.text->error()));
    // The first visit moved the spec or the error out of f, so a repeated name has to copy it from
    // where it went.
    if (f.entry) {
      RegionFileEntry again = entries[*f.entry];
      entries.push_back(std::move(again));
    } else if (f.message) {
      std::string again = messages[*f.message];
      messages.push_back(std::move(again));
    } else if (f.spec->has_value()) {
      f.entry = entries.size();
      entries.push_back(RegionFileEntry{*f.name, std::move(**f.spec)});
    } else {
      f.message = messages.size();
      messages.push_back(std::move(f.spec->error()));
    }
    // Name and text are hashed in listed order, repeats included, so swapping two regions in
    // world.ron changes the fingerprint.
    h.text(*f.name);
    h.text(**f.text);
  }
  if (!messages.empty()) return unexpected(WorldError::parse(join_capped(messages)));
  const auto problems = validate_world(entries);
  if (!problems.empty()) return unexpected(WorldError::invalid(join_capped(problems)));

  std::optional<SpawnsLoad> spawns;
  if (with_spawns) {
    auto loaded = load_spawns(dir, entries);
    if (!loaded) return unexpected(std::move(loaded.error()));
    spawns = std::move(*loaded);
  }

  std::vector<RegionSpec> specs;
  specs.reserve(entries.size());
  // Copied rather than moved, since build_regions still needs the entries.
  for (const RegionFileEntry& e : entries) specs.push_back(e.spec);
  const std::vector<P2> border_points = road_border_points(specs);

  const float water_level = world_spec->water_level;
  detail::RegionsBuilt built = detail::build_regions(entries, water_level, border_points, crew);
  std::vector<Region> regions;
  std::vector<WorldRoad> roads;
  regions.reserve(built.regions.size());
  for (BuiltRegion& b : built.regions) {
    regions.push_back(std::move(b.region));
    for (WorldRoad& r : b.roads) roads.push_back(std::move(r));
  }

  std::optional<std::uint64_t> spawns_fingerprint;
  // Runs after the build because it edits the spots of finished regions. Without spawns the
  // optional stays empty, which tells such a world from one loaded with them.
  if (spawns) spawns_fingerprint = merge_spawns(regions, spawns->entries, spawns->fingerprint);

  World world = assemble_world(std::move(regions), std::move(built.sight), water_level, h.h, spawns_fingerprint,
                               std::move(roads));
  // Comes last because it looks at the assembled world, including the merged spawns.
  const auto placement = validate_placement(world);
  if (!placement.empty()) return unexpected(WorldError::invalid(join_capped(placement)));
  return world;
}

Result<World, WorldError> load_world_without_spawns(const fs::path& dir) { return load_world(dir, false); }

Result<World, WorldError> load_world_with_spawns(const fs::path& dir) { return load_world(dir, true); }

}  // namespace tw::world
