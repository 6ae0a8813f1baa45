#pragma once
// The diagnostic log "game.log": single tagged lines with a UTC time stamp and
// the process id, appended by any thread, folded to one line, scrubbed of the
// account password, and moved aside to "game.previous.log" before it would
// pass 5 MiB. While no log has been published every writer does nothing.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tw/client/core/file_access.hpp"

namespace tw::client {

inline constexpr std::uint64_t LOG_LIMIT = 5242880;  // 5 MiB
inline constexpr std::string_view LOG_FILE_NAME = "game.log";
inline constexpr std::string_view PREVIOUS_LOG_FILE_NAME = "game.previous.log";
inline constexpr std::string_view REDACTED = "<redacted>";

// "YYYY-MM-DDTHH:MM:SS.mmmZ" in UTC; times before 1970 read as 1970-01-01T00:00:00.000Z.
std::string utc_stamp(std::chrono::system_clock::time_point t);
// The same stamp of a time in milliseconds since 1970, written into `out`
// (UTC_STAMP_CHARS characters, no terminating zero) without allocating, for
// code that may not allocate: a fatal-signal handler. Years up to 9999.
inline constexpr std::size_t UTC_STAMP_CHARS = 24;
void write_utc_stamp(std::uint64_t unix_ms, char* out);
// Milliseconds since 1970-01-01T00:00:00Z, 0 before that.
std::uint64_t unix_millis(std::chrono::system_clock::time_point t);
std::uint64_t unix_millis();

// True when the key, with ASCII letters lowered, holds "pass", "pwd",
// "secret" or "token".
bool is_secret_key(std::string_view key);

// Every non-overlapping occurrence of `secret` replaced by "<redacted>"; an
// empty secret changes nothing.
std::string scrub_text(std::string_view text, std::string_view secret);

// A text with line breaks as one line: lines without trailing white space,
// empty ones dropped, joined with " | ". A text without CR or LF is kept as is.
std::string fold_log_text(std::string_view text);

// The longest text a log line carries. A message holding a whole file (a
// data URI in a model's error) would otherwise make one line of megabytes.
inline constexpr std::size_t MAX_LOG_TEXT_BYTES = 4096;
// The text cut at MAX_LOG_TEXT_BYTES (on a character boundary), with a
// marker saying how much was left out; shorter texts unchanged.
std::string cut_log_text(std::string text);

struct LogLineParts {
  std::string pid;
  std::string tag;
  std::string rest;
};
// Splits "stamp [pid] TAG rest"; nothing when " [" or a following "] " is missing.
std::optional<LogLineParts> parse_log_line(std::string_view line);

// The log file, reached only under the log lock.
struct LogFile {
  std::filesystem::path path;
  AppendFile handle;
  std::uint64_t size = 0;
  std::uint64_t limit = LOG_LIMIT;
};

// Moves "game.log" to "game.previous.log" and starts a new one; when the move
// fails the log is truncated instead; when the reopen fails the old handle is
// kept. The size is 0 afterwards.
void rotate_game_log(LogFile& file);

class GameLog {
 public:
  GameLog(std::filesystem::path data_folder, std::string args_text, std::optional<std::string> secret,
          std::chrono::steady_clock::time_point start, LogFile file);

  // Appends one line. With `bounded_wait` the lock is tried up to 50 times
  // 10 ms apart and the line is dropped when it stays busy.
  void write_line(std::string_view tag, std::string_view text, bool bounded_wait);

  std::string scrub(std::string_view text) const;
  double uptime_seconds() const;
  std::chrono::steady_clock::duration uptime() const;
  const std::filesystem::path& data_folder() const { return data_folder_; }
  const std::string& args_text() const { return args_text_; }
  const std::optional<std::string>& secret() const { return secret_; }
  // The log file's path, read under the lock when it is free, else formed
  // from the data folder; never waits.
  std::filesystem::path log_path_without_waiting() const;

 private:
  std::filesystem::path data_folder_;
  std::string args_text_;
  std::optional<std::string> secret_;
  std::chrono::steady_clock::time_point start_;
  mutable std::mutex lock_;
  LogFile file_;
};

// Publishes the process-wide log; only the first call succeeds. The log then
// lives until the process ends.
bool publish_game_log(std::unique_ptr<GameLog> log);
// The published log, or null while the log is off.
GameLog* game_log();

void write_log_line(std::string_view tag, std::string_view text, bool bounded_wait = false);
// "code {} {} (up {:.1} s, {} frames)".
std::string exit_line_text(std::int32_t code, std::string_view reason);
void write_exit_line(std::int32_t code, std::string_view reason);
// The EXIT line, then the process ends at once with `code`.
[[noreturn]] void exit_with(std::int32_t code, std::string_view reason);
// The published secret scrubbed from the text; unchanged while the log is off.
std::string scrub_secret(std::string_view text);

// True exactly when TW_INPUT_TRACE is "1"; decided on first use.
bool input_trace_enabled();

// One field of a structured logging event, its value already in text form
// (a text value unchanged, any other value in its debug form).
struct LogEventField {
  std::string name;
  std::string value;
};
// The LOG text of an event: "{LEVEL} {target}: {message}{ name=value...}".
std::string log_event_text(std::string_view level_upper, std::string_view target,
                           const std::vector<LogEventField>& fields);
// What the game log layer does with each event the logging facility offers.
void game_log_layer_event(std::string_view level_upper, std::string_view target,
                          const std::vector<LogEventField>& fields);

}  // namespace tw::client
