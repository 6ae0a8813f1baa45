#pragma once
// The map image file of `--map-png`: the world map of the world description,
// drawn without any server states, written as a PNG, and a one-line summary
// with a digest of the picture.
#include <cstdint>
#include <string>

#include "tw/client/maps/map_raster.hpp"
#include "tw/common/result.hpp"
#include "tw/world/model.hpp"

namespace tw::client::maps {

// FNV-1a 64 over the width and height (8 bytes little-endian each) and the
// raster's RGBA bytes.
std::uint64_t map_digest(const MapRaster& raster);

// "{path}: {w}x{h} px, 4 m/px, base digest {digest:016x}, world hash {fp:016x}"
std::string map_summary(const std::string& path, const MapRaster& raster, std::uint64_t world_fingerprint);

// Writes the bytes to the path in one go (created or truncated); the error
// text of a failed write.
Result<void, std::string> write_file_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Draws, encodes and writes the map; the summary, or why nothing was written
// (the I/O error, or a world without regions, which has no map to draw).
Result<std::string, std::string> encode_map_png(const tw::world::World& world, const std::string& path);

// `--map-png` as start-up serves it: prints the summary on standard output,
// or "cannot write {path}: {error}" on standard error, and gives the exit code
// with the text of the EXIT line.
struct MapPngExit {
  int code = 0;
  std::string reason;
};
MapPngExit write_map_png(const tw::world::World& world, const std::string& path);

}  // namespace tw::client::maps
