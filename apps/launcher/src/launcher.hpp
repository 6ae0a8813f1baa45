#pragma once
// The launcher: finds the client beside itself, probes the game server,
// starts the client with the server address and reports an early failure.
#include <filesystem>
#include <functional>
#include <string>

namespace tw::launcher {

inline constexpr const char* LOG_FILE_NAME = "tw_client.log";
inline constexpr const char* CAPTION = "Tarnwick \u2014 playtest launcher";

// Questions and errors reach the player only through these two; tests put a
// recorded answer in their place so no test waits for a click.
struct Dialogs {
  std::function<bool(const std::string&)> ask_yes_no;
  std::function<void(const std::string&)> show_error;
};

// What the launcher reads from its surroundings before the flow starts.
struct LauncherSetup {
  std::filesystem::path self_path;  // the launcher's own executable; empty when unknown
  std::string server_address;       // "host:port"
  std::string build_id;
  std::filesystem::path temp_folder;  // where the log goes when the launcher's folder refuses it
};

// The setup of the real program: its own path, the compiled-in server
// address and build identifier, the system's temporary folder.
LauncherSetup default_setup();

// The system's message boxes (or standard error where there is no display).
Dialogs system_dialogs();

// The whole flow; returns the process exit code (0 started, 1 failure).
int launcher_main(const LauncherSetup& setup, const Dialogs& dialogs);

// The program's entry: the flow with the real setup and message boxes.
int launcher_main();

}  // namespace tw::launcher
