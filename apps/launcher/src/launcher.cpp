#include "launcher.hpp"

#include <chrono>
#include <string>
#include <system_error>
#include <thread>

#include "log_tail.hpp"
#include "platform.hpp"
#include "probe.hpp"

namespace tw::launcher {
namespace {

constexpr auto WATCH_TIME = std::chrono::seconds(5);
constexpr auto WATCH_INTERVAL = std::chrono::milliseconds(200);

std::filesystem::path beside(const std::filesystem::path& folder, const char* name) {
  return folder.empty() ? std::filesystem::path(name) : folder / name;
}

bool regular_file_exists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

struct OpenLog {
  std::filesystem::path path;
  std::optional<NativeHandle> handle;
  std::string refused;  // why the files tried were not used
};

// The launcher's folder first; a folder the player cannot write to (or a
// link planted there) sends the log to the temporary folder instead.
OpenLog open_log(const std::filesystem::path& launcher_folder, const std::filesystem::path& temp_folder) {
  std::filesystem::path first = beside(launcher_folder, LOG_FILE_NAME);
  auto opened = open_log_file(first);
  if (opened) return {first, *opened, {}};
  std::string refused = opened.error();
  if (!temp_folder.empty()) {
    std::filesystem::path second = temp_folder / LOG_FILE_NAME;
    auto again = open_log_file(second);
    if (again) return {second, *again, {}};
    refused += "; " + again.error();
  }
  return {first, std::nullopt, refused};
}

long long unix_seconds() {
  auto since = std::chrono::system_clock::now().time_since_epoch();
  long long seconds = std::chrono::duration_cast<std::chrono::seconds>(since).count();
  return seconds < 0 ? 0 : seconds;
}

std::string log_header(const std::string& server_address, const std::string& build_id, long long epoch) {
  return "[launcher] server " + server_address + ", build " + build_id + ", started epoch " + std::to_string(epoch) +
         "\n";
}

}  // namespace

int launcher_main(const LauncherSetup& setup, const Dialogs& dialogs) {
  // The client beside the launcher.
  std::filesystem::path self = setup.self_path.empty() ? std::filesystem::path(".") : setup.self_path;
  std::filesystem::path folder = self.parent_path();
  std::filesystem::path client = beside(folder, CLIENT_FILE_NAME);
  if (!regular_file_exists(client)) {
    dialogs.show_error(std::string("The game (") + CLIENT_FILE_NAME + ") was not found next to the launcher:\n" +
                       path_text(client) +
                       "\n\nExtract the whole zip into one folder and start the launcher from there.");
    return 1;
  }

  // The server probe; the player may start anyway.
  if (auto problem = probe_server(setup.server_address)) {
    std::string question = "The game server " + setup.server_address + " does not answer (" + *problem +
                           ").\n\nCheck this computer's internet connection, and that outgoing connections to\n"
                           "port 4000 are not blocked (firewall). Otherwise the server may be down: try later.\n\n"
                           "Start the game anyway?";
    if (!dialogs.ask_yes_no(question)) return 1;
  }

  // The log that catches the client's output.
  OpenLog log = open_log(folder, setup.temp_folder);
  if (log.handle) {
    // A log without its header is still worth having: a failed write is ignored.
    (void)write_file(*log.handle, log_header(setup.server_address, setup.build_id, unix_seconds()));
  }

  // Start the client.
  ClientLaunch launch;
  launch.program = client;
  launch.arguments = {"--server", setup.server_address};
  launch.working_folder = folder;
  launch.log = log.handle;
  auto started = start_client(launch);
  if (!started) {
    if (log.handle) close_handle(*log.handle);
    dialogs.show_error("The game could not be started: " + started.error() + "\n" + path_text(client));
    return 1;
  }
  ClientProcess process = *started;
  // The client holds its own copies of the log now.
  if (log.handle) close_handle(*log.handle);

  // Watch the first seconds for an immediate failure.
  auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < WATCH_TIME) {
    ClientPoll poll = poll_client(process);
    if (poll.state == ClientState::EndedOk || poll.state == ClientState::QueryFailed) break;
    if (poll.state == ClientState::EndedFailed) {
      release_client(process);
      std::string tail = log.handle ? log_tail(log.path) : "(no log was kept: " + log.refused + ")";
      dialogs.show_error("The game ended at once (" + poll.status + ").\n\nLast lines of " + path_text(log.path) +
                         ":\n" + tail);
      return 1;
    }
    std::this_thread::sleep_for(WATCH_INTERVAL);
  }

  // The client runs on by itself.
  release_client(process);
  return 0;
}

LauncherSetup default_setup() {
  LauncherSetup setup;
  setup.self_path = own_executable_path();
  setup.server_address = TW_LAUNCHER_SERVER;
  setup.build_id = TW_LAUNCHER_BUILD_ID;
  setup.temp_folder = system_temp_folder();
  return setup;
}

Dialogs system_dialogs() { return Dialogs{system_ask_yes_no, system_show_error}; }

int launcher_main() { return launcher_main(default_setup(), system_dialogs()); }

}  // namespace tw::launcher
