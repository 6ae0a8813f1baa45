/*
 * Brings the process up in a fixed order: refuse a password in the arguments, choose a data folder
 * and open its log, start crash reports and the watchdog, then install stop signals and run the
 * client. Folder candidates are tried in turn, and the first that opens also yields a report on
 * the run before, read from the tail of its log. Without a usable folder the client still runs,
 * but the steps that rest on the log are skipped.
 */
#include "tw/client/app/entry.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <system_error>
#include <thread>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "tw/client/core/crash.hpp"
#include "tw/client/core/crash_filter.hpp"
#include "tw/client/app/game_log_layer.hpp"
#include "tw/client/core/console.hpp"
#include "tw/client/core/file_access.hpp"
#include "tw/client/core/game_log.hpp"
#include "tw/client/core/panic.hpp"
#include "tw/client/core/process_info.hpp"
#include "tw/client/core/stop_signals.hpp"
#include "tw/client/app/startup.hpp"
#include "tw/client/core/watchdog.hpp"
#include "tw/common/utf8.hpp"
#include "tw/protocol/version.hpp"
#include "tw/common/utf8_path.hpp"

namespace tw::client {
namespace {

// A variable set to an empty text counts as unset.
bool non_empty(const std::optional<std::string>& v) { return v && !v->empty(); }

// The report tells of an earlier run found in the same log and is empty when there is nothing to
// tell.
struct OpenedFolder {
  std::filesystem::path folder;
  LogFile file;
  std::optional<std::string> report;
};

// `own` asks for a folder of this user only, created private: the shared
// temporary folder is open to everyone, who could plant a folder or links
// there.
tw::Result<OpenedFolder, std::string> try_folder(const std::filesystem::path& folder, bool own) {
  if (own) {
    if (!make_own_folder(folder)) {
      return tw::unexpected(std::string("it is not a private folder of this user and cannot be made one"));
    }
  } else {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return tw::unexpected(fmt::format("cannot create it ({})", ec.message()));
  }
  OpenedFolder out;
  out.folder = folder;
  out.file.path = folder / LOG_FILE_NAME;
  // Read before rotation and before this run writes its own START line, which would otherwise be
  // taken for the last run's.
  if (auto tail = read_file_tail(out.file.path, PREVIOUS_TAIL_BYTES)) {
    out.report = previous_run_report(collect_lines(tw::utf8_lossy(*tail)));
  }
  auto handle = AppendFile::open(out.file.path, false);
  if (!handle) return tw::unexpected(fmt::format("cannot write {} in it", LOG_FILE_NAME));
  out.file.handle = std::move(*handle);
  // An unknown length counts as 0, so it does not cause a rotation.
  out.file.size = out.file.handle.length().value_or(0);
  // A file of exactly LOG_LIMIT bytes is already rotated.
  if (out.file.size > LOG_LIMIT - 1) rotate_game_log(out.file);
  return out;
}

// Chooses the data folder. A folder that is refused is said on standard
// error, so a run never goes without its log unnoticed.
std::optional<OpenedFolder> open_data_folder(const DataFolderInputs& inputs) {
  std::vector<std::string> refused;
  for (const auto& candidate : data_folder_candidates(inputs)) {
    // Decided by comparing paths, so the private-folder rule also holds when another setting names
    // that same folder.
    auto opened = try_folder(candidate, candidate == temp_data_folder(inputs));
    if (opened) {
      if (!refused.empty()) {
        print_err_line(fmt::format("data folder {} used instead: {}", tw::utf8_of(candidate), fmt::join(refused, "; ")));
      }
      return std::move(*opened);
    }
    const bool named = non_empty(inputs.tw_data_dir) && candidate == std::filesystem::path(*inputs.tw_data_dir);
    refused.push_back(
        fmt::format("{}{} refused: {}", named ? "TW_DATA_DIR " : "", tw::utf8_of(candidate), opened.error()));
  }
  print_err_line(fmt::format("no usable data folder ({}): this run has no log, no crash reports and no watchdog",
                             fmt::join(refused, "; ")));
  return std::nullopt;
}

}  // namespace

// Fields a platform lacks stay empty, and the functions below choose by that: on Windows there is
// no home and no user id.
DataFolderInputs data_folder_inputs() {
  DataFolderInputs in;
  in.tw_data_dir = env_value("TW_DATA_DIR");
#ifdef _WIN32
  in.local_data_home = env_value("LOCALAPPDATA");
#else
  in.local_data_home = env_value("XDG_STATE_HOME");
  in.home = env_value("HOME");
#endif
  in.executable = executable_path();
  in.temp = temp_folder();
#ifndef _WIN32
  in.user_id = static_cast<std::uint32_t>(::geteuid());
#endif
  return in;
}

std::filesystem::path exe_folder_or_temp(const DataFolderInputs& in) {
  if (in.executable && in.executable->has_parent_path()) return in.executable->parent_path();
  return in.temp;
}

// Gives one preferred folder, then the executable's, then the temporary one. With only
// HOME=/home/u set, a program in /opt/tw, user 1000 and temp /tmp, that is
// /home/u/.local/state/tarnwick, /opt/tw and /tmp/tarnwick-1000. Relative base folders are passed
// over, but TW_DATA_DIR may be relative. If no variable fits, the executable's folder stands in
// the list twice.
std::vector<std::filesystem::path> data_folder_candidates(const DataFolderInputs& in) {
  std::vector<std::filesystem::path> out;
  if (non_empty(in.tw_data_dir)) {
    out.push_back(tw::path_from_utf8(*in.tw_data_dir));
  } else if (non_empty(in.local_data_home) && tw::path_from_utf8(*in.local_data_home).is_absolute()) {
    out.push_back(tw::path_from_utf8(*in.local_data_home) / "tarnwick");
  } else if (non_empty(in.home) && tw::path_from_utf8(*in.home).is_absolute()) {
    out.push_back(tw::path_from_utf8(*in.home) / ".local" / "state" / "tarnwick");
  } else {
    out.push_back(exe_folder_or_temp(in));
  }
  out.push_back(exe_folder_or_temp(in));
  out.push_back(temp_data_folder(in));
  return out;
}

// The user id keeps the folders of different users apart in a shared temporary folder.
std::filesystem::path temp_data_folder(const DataFolderInputs& in) {
  if (in.user_id) return in.temp / ("tarnwick-" + std::to_string(*in.user_id));
  return in.temp / "tarnwick";
}

// Splits at line feeds and drops a carriage return right before one: "a\r\nb\n" gives "a" and "b",
// with no empty line for the final line feed.
std::vector<std::string> collect_lines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    std::size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    if (lf == std::string_view::npos) break;
    text.remove_prefix(lf + 1);
  }
  return lines;
}

// Finds the last START line and follows that pid to the end; an EXIT line of the same pid means
// there is nothing to report. Given START of 7, START of 9, EXIT of 7, the report is about 9,
// since the EXIT belongs to another run. Without a START line there is no report.
std::optional<std::string> previous_run_report(const std::vector<std::string>& lines) {
  std::size_t start = lines.size();
  std::string pid;
  // The decrement sits in the test, so the unsigned index reaches 0 without wrapping and an empty
  // list skips the loop.
  for (std::size_t i = lines.size(); i-- > 0;) {
    auto parts = parse_log_line(lines[i]);
    if (parts && parts->tag == "START") {
      start = i;
      pid = parts->pid;
      break;
    }
  }
  if (start == lines.size()) return std::nullopt;
  bool panicked = false;
  const std::string* last = nullptr;
  for (std::size_t i = start; i < lines.size(); ++i) {
    auto parts = parse_log_line(lines[i]);
    if (!parts || parts->pid != pid) continue;
    if (parts->tag == "EXIT") return std::nullopt;
    if (parts->tag == "PANIC") panicked = true;
    last = &lines[i];
  }
  return fmt::format(
      "run of pid {} has no EXIT line: it {}was killed, crashed natively or is still running; its last line: {}", pid,
      panicked ? "panicked, " : "", last ? *last : std::string());
}

// Hides the value of a secret key in both forms: after "=" in the same argument, or as the whole
// next argument, even if that one looks like an option. The key itself stays readable. Arguments
// are joined by blanks without quoting, so one that holds a blank cannot be told from two.
std::string redacted_args_text(const ArgList& args) {
  std::string out;
  bool redact_next = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string shown;
    std::size_t eq = a.find('=');
    if (redact_next) {
      shown = std::string(REDACTED);
      redact_next = false;
    } else if (eq != std::string::npos && eq > 0) {
      std::string key = a.substr(0, eq);
      shown = a.front() == '-' && is_secret_key(key) ? key + "=" + std::string(REDACTED) : a;
    } else {
      shown = a;
      redact_next = !a.empty() && a.front() == '-' && is_secret_key(a);
    }
    if (i > 0) out += ' ';
    out += shown;
  }
  return out;
}

int client_entry(int argc, char** argv) {
  set_current_thread_name("main");
  // Log events before the application is built reach the console scrubbed.
  tw::log::clear_layers();
  tw::log::add_layer(console_log_layer);
  const ArgList args = collect_args(argc, argv);

  // Before anything else: no run may go on with a password in its arguments,
  // which other users of the machine can read.
  if (password_on_command_line(args)) {
    print_err_line(PASSWORD_REFUSAL);
    // Ends the process without running destructors or exit handlers; no log has been opened yet.
    std::_Exit(2);
  }

  std::optional<std::string> secret = env_value("TW_PASSWORD");
  if (secret && secret->empty()) secret.reset();

  const DataFolderInputs inputs = data_folder_inputs();
  std::optional<OpenedFolder> opened = open_data_folder(inputs);

  if (opened) {
    // Path and report are taken out first, because the file is moved into the GameLog below.
    const std::filesystem::path log_path = opened->file.path;
    const std::optional<std::string> report = std::move(opened->report);
    publish_game_log(std::make_unique<GameLog>(opened->folder, redacted_args_text(args), secret,
                                               std::chrono::steady_clock::now(), std::move(opened->file)));
    write_log_line("START", fmt::format("Tarnwick client 0.1.0 protocol {} {}/{}", tw::protocol::PROTOCOL_VERSION,
                                        os_name(), arch_name()));
    if (auto exe = executable_path()) write_log_line("START", fmt::format("exe {}", tw::utf8_of(*exe)));
    write_log_line("START", fmt::format("args {}", game_log()->args_text()));
    write_log_line("START", fmt::format("log {}", tw::utf8_of(log_path)));
    if (report) write_log_line("PREVIOUS", *report);

    install_crash_reports();
    try {
      // Detached, as nothing joins the watchdog. Starting a thread can throw, hence the catch.
      std::thread([] { run_thread_body("tw-heartbeat", watchdog_thread); }).detach();
    } catch (...) {
      // The run goes on without its watchdog.
    }
  }

  install_stop_signals();
  try {
    run_client(args);
  } catch (...) {
    // The exception has to be fetched inside the handler, where it is still current.
    report_escaped_exception(std::current_exception());
    exit_with(101, "panic (see the PANIC line)");
  }
  return 0;
}

}  // namespace tw::client
