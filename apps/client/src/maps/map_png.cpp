/*
 * Draws a world's map and writes it to a PNG file. write_map_png calls encode_map_png, which
 * checks the size, rasterises, encodes, writes the bytes and returns a summary line. The first
 * step that fails ends the chain, and its error travels back as text; only write_map_png prints
 * and chooses the exit code.
 */
#include "tw/client/maps/map_png.hpp"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include <fmt/format.h>

#include "tw/client/core/console.hpp"
#include "tw/common/fnv.hpp"
#include "tw/engine/image/png_write.hpp"

#ifdef _WIN32
#include <filesystem>
#endif

namespace tw::client::maps {

namespace {

std::string errno_text(int err) { return std::error_code(err, std::generic_category()).message(); }

std::FILE* open_for_writing(const std::string& path) {
#ifdef _WIN32
  // The path is UTF-8; the wide call reaches every file name.
  return _wfopen(std::filesystem::u8path(path).c_str(), L"wb");
#else
  return std::fopen(path.c_str(), "wb");
#endif
}

}  // namespace

// Width and height go into the hash ahead of the pixels, so the same bytes laid out as 2 x 8 and
// as 4 x 4 give different digests.
std::uint64_t map_digest(const MapRaster& raster) {
  tw::Fnv1a h;
  h.u64_le(raster.width);
  h.u64_le(raster.height);
  h.bytes(raster.pixels.data(), raster.pixels.size());
  return h.h;
}

std::string map_summary(const std::string& path, const MapRaster& raster, std::uint64_t world_fingerprint) {
  return fmt::format("{}: {}x{} px, {} m/px, base digest {:016x}, world hash {:016x}", path, raster.width,
                     raster.height, METRES_PER_PIXEL, map_digest(raster), world_fingerprint);
}

// Creates or overwrites the file and returns the system's error text on failure. errno is cleared
// before each call and read right after it, so an older error is not reported; if a failing call
// leaves it at 0, EIO stands in.
Result<void, std::string> write_file_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  errno = 0;
  std::FILE* f = open_for_writing(path);
  if (f == nullptr) return tw::unexpected(errno_text(errno != 0 ? errno : EIO));
  errno = 0;
  // With no bytes the write is skipped, as data() may then be null; the file is still created,
  // empty.
  const std::size_t written = bytes.empty() ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), f);
  const int write_err = errno;
  const bool write_ok = written == bytes.size();
  errno = 0;
  // Runs after a failed write too, so the handle is not leaked. Its result matters because
  // buffered bytes may reach the disk only now. If both steps fail, the write error is the one
  // reported.
  const bool close_ok = std::fclose(f) == 0;
  const int close_err = errno;
  if (!write_ok) return tw::unexpected(errno_text(write_err != 0 ? write_err : EIO));
  if (!close_ok) return tw::unexpected(errno_text(close_err != 0 ? close_err : EIO));
  return {};
}

Result<std::string, std::string> encode_map_png(const tw::world::World& world, const std::string& path) {
  const MapSize size = map_raster_size(world);
  // Checked before the raster is allocated, since regions far apart make a huge, mostly empty
  // image. A world without regions gives 0 here, passes, and is refused further down.
  if (size.width * size.height > MAX_MAP_FILE_PIXELS) {
    return tw::unexpected(
        fmt::format("the map of this world would be {}x{} px, more than the {} px this program draws; its regions lie "
                    "too far apart",
                    size.width, size.height, MAX_MAP_FILE_PIXELS));
  }
  // Without server states every region shows the state its own rule gives.
  const MapRaster raster = rasterize_world_map(world, {});
  if (raster.width == 0 || raster.height == 0) {
    // A 0 x 0 image has no scanlines and no stored block; refuse it rather
    // than write a file few readers accept.
    return tw::unexpected(std::string("the world has no regions, so there is no map to draw"));
  }
  auto png = tw::engine::encode_png_rgba8(raster.width, raster.height, raster.pixels);
  if (!png) return tw::unexpected(png.error());
  auto written = write_file_bytes(path, *png);
  if (!written) return tw::unexpected(written.error());
  return map_summary(path, raster, world.fingerprint);
}

// Success prints the summary to the output and gives code 0; failure prints the reason to the
// error output and gives code 2 with the same text.
MapPngExit write_map_png(const tw::world::World& world, const std::string& path) {
  auto result = encode_map_png(world, path);
  if (result) {
    print_out_line(*result);
    return MapPngExit{0, "--map-png written"};
  }
  std::string text = fmt::format("cannot write {}: {}", path, result.error());
  print_err_line(text);
  return MapPngExit{2, std::move(text)};
}

}  // namespace tw::client::maps
