#pragma once
// Command-line options and the per-user configuration folder. An option's
// value is the argument right after the first argument that equals its name;
// there is no "--name=value" form, no usage text and no help option.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tw::client {

using ArgList = std::vector<std::string>;

inline constexpr std::uint32_t DEFAULT_WINDOW_WIDTH = 1600;
inline constexpr std::uint32_t DEFAULT_WINDOW_HEIGHT = 900;
inline constexpr float DEFAULT_MUSIC_VOLUME = 0.35f;

// The process arguments as texts, the program path first.
ArgList collect_args(int argc, char** argv);

// The value of an option, searched from the first argument (the program path
// included); none when the name is absent or is the last argument.
std::optional<std::string> option_value(const ArgList& args, std::string_view name);

// The option's value; else the first candidate folder that holds `marker`:
// the current folder, then the program's folder and each of its ancestors,
// each joined with `default_folder`; else `default_folder` as a relative path.
std::filesystem::path find_option_dir(const ArgList& args, std::string_view name, std::string_view default_folder,
                                      std::string_view marker);
std::filesystem::path find_option_dir_from(const ArgList& args, std::string_view name, std::string_view default_folder,
                                           std::string_view marker,
                                           const std::optional<std::filesystem::path>& current_folder,
                                           const std::optional<std::filesystem::path>& program_path);

// The per-user configuration folder: TW_CONFIG_DIR when set and not empty;
// else, on Linux, $XDG_CONFIG_HOME/Tarnwick (when absolute) or
// ~/.config/Tarnwick; on Windows %APPDATA%\Tarnwick. Nothing is created.
std::optional<std::filesystem::path> config_dir();

// An unsigned 32-bit decimal: optional leading "+", digits only, no overflow.
std::optional<std::uint32_t> parse_u32_decimal(std::string_view text);
// `--size` WIDTHxHEIGHT; a part that does not read keeps its default.
std::pair<std::uint32_t, std::uint32_t> parse_window_size(const std::optional<std::string>& value);
// A 32-bit float in the standard decimal syntax (leading "+" allowed), the
// whole text; none otherwise.
std::optional<float> parse_f32(std::string_view text);
// `--music-volume`: clamped to 0..1; a bad value prints its message and gives
// 0.35; no value gives 0 under a scenario, else 0.35.
float parse_music_volume(const std::optional<std::string>& value, bool scenario_given);

// Everything the command line and the environment say about a run, read
// once when the run starts; the rest of start-up takes this record.
struct ClientOptions {
  std::filesystem::path world_folder;   // `--world`, else found by "world.ron"
  std::filesystem::path assets_folder;  // `--assets`, else found by "LICENSES.md"
  std::optional<std::string> map_png;
  std::uint32_t window_width = DEFAULT_WINDOW_WIDTH;
  std::uint32_t window_height = DEFAULT_WINDOW_HEIGHT;
  std::string server = "127.0.0.1:4000";
  std::optional<std::string> account;
  // TW_PASSWORD when it is set and not empty; never taken from the arguments.
  std::optional<std::string> password;
  // The arguments carry `--password`, which a run refuses.
  bool password_option = false;
  std::optional<std::string> scenario;
  std::optional<std::string> character;
  std::optional<std::string> create;
  std::filesystem::path shots = "target/shots";
  float music_volume = DEFAULT_MUSIC_VOLUME;
  // TW_INPUT_PROBE is "1": the input probe prints what the frame received.
  bool input_probe = false;
};

ClientOptions read_client_options(const ArgList& args);

}  // namespace tw::client
