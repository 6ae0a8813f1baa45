#pragma once
// The body of the client after the process entry: the crash-test switch, the
// options, the world, the compatibility value, the per-user files, then the
// application, whose end becomes the EXIT line and the exit code.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "tw/client/core/audio_settings.hpp"
#include "tw/client/core/hotbar_store.hpp"
#include "tw/client/core/ignore_list.hpp"
#include "tw/client/core/options.hpp"
#include "tw/client/palette/palette.hpp"
#include "tw/world/model.hpp"

namespace tw::client {

inline constexpr std::string_view PASSWORD_REFUSAL =
    "--password is not accepted; set the environment variable TW_PASSWORD instead";

// Values that start-up derives from the options and the environment; the
// application takes them over.
struct StartupValues {
  std::shared_ptr<const tw::world::World> world;
  std::filesystem::path world_folder;
  std::optional<std::string> map_png;
  std::uint32_t window_width = DEFAULT_WINDOW_WIDTH;
  std::uint32_t window_height = DEFAULT_WINDOW_HEIGHT;
  std::string server = "127.0.0.1:4000";
  std::string account;
  std::optional<std::string> password;
  bool auto_login = false;
  std::optional<std::string> scenario;
  bool scenario_ui = false;
  std::optional<std::string> character;
  std::optional<std::string> create;
  std::filesystem::path shots = "target/shots";
  float music_volume = DEFAULT_MUSIC_VOLUME;
  bool input_probe = false;
};

// True when the arguments carry a password: "--password" followed by a
// value, or any "--password=..." argument.
bool password_on_command_line(const ArgList& args);

// TW_CRASH_TEST: "exit" leaves with code 3 without an EXIT line, "panic"
// panics, "abort" aborts at once; anything else does nothing.
void honour_crash_test_switch();

// The login values, scenario values, music volume and probe switch of the
// options.
void read_login_and_scenario_values(const ClientOptions& options, StartupValues& values);

// What the application's resources are built from besides the start-up
// values: the assets folder, the palette and the per-user files.
struct ClientResources {
  std::filesystem::path assets_folder;
  Palette palette;
  IgnoreList ignore;
  HotbarStore hotbar;
  AudioSettings audio;
};
ClientResources load_client_resources(const ClientOptions& options);

// How the application ended.
struct AppEnd {
  bool success = true;
  std::int32_t code = 0;  // the engine's error code when not a success
  // Why the window did not open, when that ended the run.
  std::optional<std::string> window_failure;
};
std::string app_end_debug_text(const AppEnd& end);

// Builds the engine application from the start-up values and runs it until
// it ends.
AppEnd run_application(StartupValues values, ClientResources resources);

void run_client(const ArgList& args);

}  // namespace tw::client
