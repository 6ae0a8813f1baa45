/*
 * Turns the command line and some environment variables into one ClientOptions value.
 * read_client_options fetches the text after each option name with option_value and hands it to
 * parsers that fall back to defaults when they cannot use it. The two folder options go through a
 * search of the current folder and the folders above the program. Nothing is kept between calls.
 */
#include "tw/client/core/options.hpp"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>
#include <tuple>

#include "tw/client/core/console.hpp"
#include "tw/client/core/process_info.hpp"
#include "tw/common/utf8_path.hpp"

namespace tw::client {

ArgList collect_args(int argc, char** argv) {
  ArgList args;
  for (int i = 0; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
  return args;
}

// The first match decides. A name that stands last has no value, and the next argument is taken
// even if it looks like an option: "--map-png --size" gives "--size".
std::optional<std::string> option_value(const ArgList& args, std::string_view name) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == name) {
      if (i + 1 < args.size()) return args[i + 1];
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// A folder given by the option is returned without looking for the marker. Otherwise the first
// candidate that holds the marker wins: for a program at /a/b/app and the default "world", these
// are world in the current folder, /a/b/world, /a/world and /world. With no match the bare default
// name comes back, which is relative to the current folder.
std::filesystem::path find_option_dir_from(const ArgList& args, std::string_view name, std::string_view default_folder,
                                           std::string_view marker,
                                           const std::optional<std::filesystem::path>& current_folder,
                                           const std::optional<std::filesystem::path>& program_path) {
  if (auto given = option_value(args, name)) return tw::path_from_utf8(*given);
  std::vector<std::filesystem::path> candidates;
  candidates.push_back(current_folder ? *current_folder / default_folder : std::filesystem::path(default_folder));
  if (program_path) {
    std::filesystem::path dir = program_path->parent_path();
    for (;;) {
      candidates.push_back(dir / default_folder);
      std::filesystem::path up = dir.parent_path();
      // The parent of a root is the root itself, and a relative path shrinks to an empty one; both
      // must end the climb, or the loop would not stop.
      if (up.empty() || up == dir) break;
      dir = up;
    }
  }
  for (const auto& c : candidates) {
    std::error_code ec;
    // The error code form keeps an unreadable folder from throwing, so the search moves on. A
    // marker that is a link counts even if its target is gone, as the link is not followed.
    auto st = std::filesystem::symlink_status(c / marker, ec);
    if (!ec && st.type() != std::filesystem::file_type::not_found) return c;
  }
  return std::filesystem::path(default_folder);
}

std::filesystem::path find_option_dir(const ArgList& args, std::string_view name, std::string_view default_folder,
                                      std::string_view marker) {
  std::error_code ec;
  std::filesystem::path cwd = std::filesystem::current_path(ec);
  std::optional<std::filesystem::path> current;
  if (!ec) current = cwd;
  return find_option_dir_from(args, name, default_folder, marker, current, executable_path());
}

// TW_CONFIG_DIR comes first on each platform and is used as it stands, with no subfolder added. A
// variable set to empty text counts as unset.
std::optional<std::filesystem::path> config_dir() {
  auto set = [](const std::optional<std::string>& v) { return v && !v->empty(); };
  auto own = env_value("TW_CONFIG_DIR");
  if (set(own)) return tw::path_from_utf8(*own);
#ifdef _WIN32
  auto appdata = env_value("APPDATA");
  if (set(appdata)) return tw::path_from_utf8(*appdata) / "Tarnwick";
  return std::nullopt;
#else
  auto xdg = env_value("XDG_CONFIG_HOME");
  // A relative path is passed over like an unset one, and the choice falls to HOME.
  if (set(xdg) && tw::path_from_utf8(*xdg).is_absolute()) return tw::path_from_utf8(*xdg) / "Tarnwick";
  auto home = env_value("HOME");
  if (set(home) && tw::path_from_utf8(*home).is_absolute()) {
    return tw::path_from_utf8(*home) / ".config" / "Tarnwick";
  }
  return std::nullopt;
#endif
}

std::optional<std::uint32_t> parse_u32_decimal(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    // Checked after each digit, so the 64-bit value cannot wrap: at most 4294967295 goes into a
    // step and at most 42949672959 comes out.
    if (value > UINT32_MAX) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

// Splits at the first "x" and parses each side alone, so one bad side keeps only its own default:
// "800xabc" gives width 800 and the default height. Zero is accepted.
std::pair<std::uint32_t, std::uint32_t> parse_window_size(const std::optional<std::string>& value) {
  std::uint32_t width = DEFAULT_WINDOW_WIDTH;
  std::uint32_t height = DEFAULT_WINDOW_HEIGHT;
  if (!value) return {width, height};
  std::size_t x = value->find('x');
  if (x == std::string::npos) return {width, height};
  if (auto w = parse_u32_decimal(std::string_view(*value).substr(0, x))) width = *w;
  if (auto h = parse_u32_decimal(std::string_view(*value).substr(x + 1))) height = *h;
  return {width, height};
}

// from_chars takes a leading minus but no plus, so one plus is cut off first. The whole text must
// be used up, so "0.5x" and "0.5 " both give nothing.
std::optional<float> parse_f32(std::string_view text) {
  std::string_view body = text;
  if (!body.empty() && body.front() == '+') {
    body.remove_prefix(1);
    // "+-1" is not a number.
    if (!body.empty() && (body.front() == '-' || body.front() == '+')) return std::nullopt;
  }
  if (body.empty()) return std::nullopt;
  float value = 0.0f;
  auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
  if (ec != std::errc() || end != body.data() + body.size()) return std::nullopt;
  return value;
}

float parse_music_volume(const std::optional<std::string>& value, bool scenario_given) {
  // Without the option a scenario run starts silent; a given value is treated the same with or
  // without a scenario.
  if (!value) return scenario_given ? 0.0f : DEFAULT_MUSIC_VOLUME;
  // from_chars also reads "inf" and "nan", which isfinite turns away to the message below. Finite
  // values are clamped: 1.5 becomes 1 and -2 becomes 0.
  if (auto v = parse_f32(*value); v && std::isfinite(*v)) {
    if (*v < 0.0f) return 0.0f;
    if (*v > 1.0f) return 1.0f;
    return *v;
  }
  print_err_line(fmt::format("--music-volume {}: not a number from 0 to 1, using {}", *value, DEFAULT_MUSIC_VOLUME));
  return DEFAULT_MUSIC_VOLUME;
}

ClientOptions read_client_options(const ArgList& args) {
  ClientOptions o;
  o.world_folder = find_option_dir(args, "--world", "world", "world.ron");
  o.assets_folder = find_option_dir(args, "--assets", "assets", "LICENSES.md");
  o.map_png = option_value(args, "--map-png");
  std::tie(o.window_width, o.window_height) = parse_window_size(option_value(args, "--size"));
  if (auto server = option_value(args, "--server")) o.server = *server;
  o.account = option_value(args, "--account");
  if (auto password = env_value("TW_PASSWORD"); password && !password->empty()) o.password = std::move(password);
  // Records only that a value followed --password; the password field itself is filled from
  // TW_PASSWORD alone.
  o.password_option = option_value(args, "--password").has_value();
  o.scenario = option_value(args, "--scenario");
  o.character = option_value(args, "--character");
  o.create = option_value(args, "--create");
  if (auto shots = option_value(args, "--shots")) o.shots = *shots;
  o.music_volume = parse_music_volume(option_value(args, "--music-volume"), o.scenario.has_value());
  o.input_probe = env_value("TW_INPUT_PROBE") == std::optional<std::string>("1");
  return o;
}

}  // namespace tw::client
