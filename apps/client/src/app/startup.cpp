/*
 * Takes the client from its command line to the end of the process. The options are read once, the
 * world is loaded and shared as constant data, and a requested map export ends the run at that
 * point. Otherwise the compatibility value is set from the loaded world, the startup values and
 * the player's stored settings are gathered, and the application runs. Its result is logged as
 * code 0, or leaves through exit_with as code 1 or 2.
 */
#include "tw/client/app/startup.hpp"

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>

#include "tw/catalog/fingerprint.hpp"
#include "tw/client/core/compat_value.hpp"
#include "tw/client/core/console.hpp"
#include "tw/client/core/crash_filter.hpp"
#include "tw/client/maps/map_png.hpp"
#include "tw/client/core/game_log.hpp"
#include "tw/client/core/panic.hpp"
#include "tw/client/core/process_info.hpp"
#include "tw/client/palette/palette_load.hpp"
#include "tw/protocol/version.hpp"
#include "tw/world/loader.hpp"
#include "tw/common/utf8_path.hpp"

namespace tw::client {
namespace {

void print_error_line(std::string_view text) { print_err_line(text); }

}  // namespace

bool password_on_command_line(const ArgList& args) {
  if (option_value(args, "--password")) return true;
  for (std::size_t i = 1; i < args.size(); ++i) {
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test: --password=abc matches, x--password=abc does not. The loop begins at 1 to pass over
    // the program name.
    if (args[i].rfind("--password=", 0) == 0) return true;
  }
  return false;
}

void honour_crash_test_switch() {
  auto value = env_value("TW_CRASH_TEST");
  if (!value) return;
  if (*value == "exit") {
    write_log_line("LOG", "TW_CRASH_TEST=exit: leaving with code 3 without an EXIT line");
    // std::_Exit runs no exit handlers and need not flush the C streams, so the line just logged
    // could be lost without these two calls.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(3);
  }
  if (*value == "panic") panic("TW_CRASH_TEST=panic: a test panic at boot");
  if (*value == "abort") {
    write_log_line("LOG", "TW_CRASH_TEST=abort: aborting without an EXIT line");
    abort_without_crash_report();
  }
}

void read_login_and_scenario_values(const ClientOptions& o, StartupValues& v) {
  v.server = o.server;
  v.account = o.account.value_or("");
  v.password = o.password;
  // Both halves are needed: an account without a password still fills v.account but does not log
  // in by itself.
  v.auto_login = o.account.has_value() && o.password.has_value();
  v.scenario = o.scenario;
  v.scenario_ui = v.scenario && *v.scenario == "ui";
  v.character = o.character;
  v.create = o.create;
  v.shots = o.shots;
  v.music_volume = o.music_volume;
  v.input_probe = o.input_probe;
}

ClientResources load_client_resources(const ClientOptions& options) {
  ClientResources r;
  r.assets_folder = options.assets_folder;
  r.palette = load_palette(r.assets_folder);
  r.ignore = load_ignore_list(config_dir());
  r.hotbar = load_hotbar(config_dir());
  r.audio = load_audio_settings(config_dir());
  return r;
}

std::string app_end_debug_text(const AppEnd& end) {
  return end.success ? std::string("Success") : fmt::format("Error({})", end.code);
}

void run_client(const ArgList& args) {
  honour_crash_test_switch();
  // The command line and the environment are read here, once.
  const ClientOptions options = read_client_options(args);

  StartupValues values;
  values.world_folder = options.world_folder;
  {
    auto loaded = tw::world::load_world_without_spawns(values.world_folder);
    if (!loaded) {
      std::string text = fmt::format("cannot load the world from {}: {}", tw::utf8_of(values.world_folder),
                                     tw::world::world_error_text(loaded.error()));
      print_error_line(text);
      // Must not return, since the statement after this block dereferences loaded.
      exit_with(2, text);
    }
    values.world = std::make_shared<const tw::world::World>(std::move(*loaded));
  }
  values.map_png = options.map_png;
  // The export needs nothing but the world, so it comes before the login options are looked at,
  // and it ends the process with the exporter's own code and reason.
  if (values.map_png) {
    const tw::client::maps::MapPngExit run = tw::client::maps::write_map_png(*values.world, *values.map_png);
    exit_with(run.code, run.reason);
  }

  // Has to follow the load, because one of its three parts is the fingerprint of the world just
  // read.
  set_compatibility_value(compatibility_value(values.world->fingerprint, tw::catalog::catalog_fingerprint(),
                                              tw::protocol::PROTOCOL_VERSION));

  values.window_width = options.window_width;
  values.window_height = options.window_height;

  if (options.password_option) {
    print_error_line(PASSWORD_REFUSAL);
    exit_with(2, "--password is not accepted");
  }
  read_login_and_scenario_values(options, values);

  // The values are moved into the application here, so nothing below may read them.
  AppEnd end = run_application(std::move(values), load_client_resources(options));
  if (end.success) {
    write_exit_line(0, fmt::format("clean ({})", app_end_debug_text(end)));
    return;
  }
  // A window that cannot open is a failure of the start, like a world that
  // cannot load (the window's log line already said why on standard error).
  if (end.window_failure) exit_with(2, *end.window_failure);
  exit_with(1, app_end_debug_text(end));
}

}  // namespace tw::client
