#pragma once
// The client's process entry: refuses a password on the command line, finds
// the data folder, reports how the previous run ended, opens the diagnostic
// log, installs the panic hook, starts the watchdog and runs the client.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tw/client/core/options.hpp"

namespace tw::client {

inline constexpr std::uint64_t PREVIOUS_TAIL_BYTES = 65536;

// What the data-folder candidates are worked out from.
struct DataFolderInputs {
  std::optional<std::string> tw_data_dir;
  // LOCALAPPDATA on Windows; XDG_STATE_HOME on Linux.
  std::optional<std::string> local_data_home;
  // HOME on Linux (for ~/.local/state); unused on Windows.
  std::optional<std::string> home;
  std::optional<std::filesystem::path> executable;
  std::filesystem::path temp;
  // The user running the client, where the system has numeric users.
  std::optional<std::uint32_t> user_id;
};
DataFolderInputs data_folder_inputs();
// The primary folder, the fallback folder and the last resort in the
// temporary folder (temp_data_folder).
std::vector<std::filesystem::path> data_folder_candidates(const DataFolderInputs& in);
// "tarnwick-{user id}" in the temporary folder, so that every user has a
// folder of their own there ("tarnwick" where there are no user ids). It is
// used only when it is a real folder owned by the user, created with mode
// 0700.
std::filesystem::path temp_data_folder(const DataFolderInputs& in);
// The folder of the executable, or the temporary folder.
std::filesystem::path exe_folder_or_temp(const DataFolderInputs& in);

// Lines split at line feeds; a carriage return before a line feed is dropped.
std::vector<std::string> collect_lines(std::string_view text);
// The PREVIOUS text for the lines of the previous log's tail, when the last
// run there has no EXIT line.
std::optional<std::string> previous_run_report(const std::vector<std::string>& lines);

// The arguments with secrets replaced, joined by single blanks.
std::string redacted_args_text(const ArgList& args);

// The whole entry; returns the exit code for a normal end (0).
int client_entry(int argc, char** argv);

}  // namespace tw::client
