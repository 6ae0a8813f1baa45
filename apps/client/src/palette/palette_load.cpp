/*
 * Loads the palette file and turns hex text into colour values. load_palette reads the file,
 * checks its encoding and parses it; a failure in any of these steps is printed and logged, and
 * the built-in palette is returned instead. palette_color picks the day sky colour and also works
 * without a palette.
 */
#include "tw/client/palette/palette_load.hpp"

#include <fmt/format.h>

#include <cstdio>

#include "tw/client/core/console.hpp"
#include "tw/client/core/file_access.hpp"
#include "tw/client/core/game_log.hpp"
#include "tw/engine/assets/asset_file.hpp"
#include "tw/common/utf8.hpp"
#include "tw/common/utf8_path.hpp"

namespace tw::client {
namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Takes 3, 4, 6 or 8 hex digits after an optional single '#'. Alpha is 255 when it is not given,
// and one bad digit rejects the whole text.
std::optional<std::array<float, 4>> parse_hex_color(std::string_view text) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  const std::size_t n = text.size();
  if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
  int digits[8] = {};
  for (std::size_t i = 0; i < n; ++i) {
    digits[i] = hex_digit(text[i]);
    if (digits[i] < 0) return std::nullopt;
  }
  int channels[4] = {0, 0, 0, 255};
  if (n <= 4) {
    // One digit counts as if it were doubled: 8 gives 8 * 17 = 136, the same as 88.
    for (std::size_t i = 0; i < n; ++i) channels[i] = digits[i] * 17;
  } else {
    // F2 gives 15 * 16 + 2 = 242, which becomes about 0.949 below.
    for (std::size_t i = 0; i < n / 2; ++i) channels[i] = digits[2 * i] * 16 + digits[2 * i + 1];
  }
  std::array<float, 4> out{};
  for (std::size_t i = 0; i < 4; ++i) out[i] = static_cast<float>(channels[i]) / 255.0f;
  return out;
}

std::array<float, 3> palette_color(const Palette* palette) {
  const std::string sky = palette ? palette->day.sky : default_palette().day.sky;
  if (auto c = parse_hex_color(sky)) return {(*c)[0], (*c)[1], (*c)[2]};
  // Magenta, reached when the sky text is not a hex colour; parse_palette reads colours as plain
  // text and does not check them.
  return {1.0f, 0.0f, 1.0f};
}

Palette load_palette(const std::filesystem::path& assets_folder) {
  const std::filesystem::path path = assets_folder / std::filesystem::path(std::string(PALETTE_FILE));
  std::string error;
  // Through the guarded reader of asset files: a folder, a pipe or a device
  // in its place is refused at once instead of stalling the start.
  auto read = tw::engine::read_asset_file_problem(path, MAX_PALETTE_FILE_BYTES);
  if (!read) {
    error = read.error();
  } else {
    const std::string_view text(reinterpret_cast<const char*>(read->data()), read->size());
    if (!tw::utf8_valid(text)) {
      error = "the data is not valid UTF-8";
    } else {
      auto parsed = parse_palette(text);
      if (parsed) return std::move(*parsed);
      error = parsed.error();
    }
  }
  const std::string message =
      fmt::format("{} not used ({}); the built-in colours apply", tw::utf8_of(path), error);
  print_err_line("palette: " + message);
  // The log keeps it too: a player's report shows the colours were not theirs.
  game_log_layer_event("WARN", "palette", {{"message", message}});
  return default_palette();
}

}  // namespace tw::client
