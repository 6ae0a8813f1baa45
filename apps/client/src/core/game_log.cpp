/*
 * Builds log lines and appends them to a file that is rotated when the next line would pass its
 * limit. One log is published through an atomic pointer; the free functions load that pointer and
 * do without a log until it is set. A line's text is scrubbed of the secret, folded to one line
 * and cut before the lock is taken, so only the size test, rotation and write run under it. Stamps
 * come in two forms: utc_stamp returns a string, while write_utc_stamp allocates nothing and so
 * suits a signal handler.
 */
#include "tw/client/core/game_log.hpp"

#include <fmt/format.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>

#include "tw/client/core/process_info.hpp"
#include "tw/client/core/watchdog.hpp"
#include "tw/common/unicode.hpp"
#include "tw/common/utf8.hpp"

namespace tw::client {
namespace {

// Set at most once, by publish_game_log, and never cleared, so a pointer read from it stays valid.
std::atomic<GameLog*> g_game_log{nullptr};

struct CivilDate {
  std::int64_t year;
  unsigned month;
  unsigned day;
};

// Proleptic Gregorian date of a day count since 1970-01-01.
CivilDate civil_from_days(std::int64_t z) {
  // Counts from 0000-03-01 instead, which puts the leap day at the end of a counted year. Day 0
  // becomes 719468: era 4, day 135080 of the era, year 369, day 306 of that year, month index 10,
  // which gives 1 January; the step past the year's end below then turns 1969 into 1970.
  z += 719468;
  // Division rounds towards zero, so a negative count is shifted first to get the era below it and
  // keep doe within 0 to 146096.
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<std::uint64_t>(z - era * 146097);
  // Takes the leap days out before dividing by 365. The last term matters only on day 146096, the
  // final day of an era, which would otherwise land in year 400 instead of 399.
  const std::uint64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const std::uint64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Five months from March on have 153 days together, so this finds the month, with 0 for March,
  // without a table.
  const std::uint64_t mp = (5 * doy + 2) / 153;
  const auto d = static_cast<unsigned>(doy - (153 * mp + 2) / 5 + 1);
  const auto m = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
  if (m <= 2) ++y;
  return {y, m, d};
}

// Byte offset just past the last character of `line` that is not white space.
std::size_t end_without_trailing_space(std::string_view line) {
  std::size_t pos = 0;
  std::size_t keep = 0;
  while (pos < line.size()) {
    std::size_t at = pos;
    auto c = tw::utf8_next(line, pos);
    if (!c) {
      // An invalid byte is kept as it is and counts as text.
      pos = at + 1;
      keep = pos;
      continue;
    }
    if (!tw::unicode::is_white_space(*c)) keep = pos;
  }
  return keep;
}

}  // namespace

std::uint64_t unix_millis(std::chrono::system_clock::time_point t) {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
  // A time before 1970 becomes 0 rather than wrapping to a huge unsigned value.
  return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

std::uint64_t unix_millis() { return unix_millis(std::chrono::system_clock::now()); }

std::string utc_stamp(std::chrono::system_clock::time_point t) {
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
  if (ns < 0) ns = 0;
  const std::int64_t secs = ns / 1000000000;
  const std::int64_t millis = (ns % 1000000000) / 1000000;
  const std::int64_t days = secs / 86400;
  const std::int64_t rem = secs % 86400;
  const CivilDate date = civil_from_days(days);
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", date.year, date.month, date.day, rem / 3600,
                     (rem / 60) % 60, rem % 60, millis);
}

// Writes exactly 24 characters with no terminating zero; the caller's buffer must have room for
// them.
void write_utc_stamp(std::uint64_t unix_ms, char* out) {
  const std::uint64_t secs = unix_ms / 1000;
  const CivilDate date = civil_from_days(static_cast<std::int64_t>(secs / 86400));
  const std::uint64_t rem = secs % 86400;
  // Fills a field from its last digit backwards, padding with zeros, then moves out past it.
  // Digits beyond count are dropped.
  auto digits = [&out](std::uint64_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
      out[i] = static_cast<char>('0' + value % 10);
      value /= 10;
    }
    out += count;
  };
  auto mark = [&out](char c) { *out++ = c; };
  digits(static_cast<std::uint64_t>(date.year), 4);
  mark('-');
  digits(date.month, 2);
  mark('-');
  digits(date.day, 2);
  mark('T');
  digits(rem / 3600, 2);
  mark(':');
  digits((rem / 60) % 60, 2);
  mark(':');
  digits(rem % 60, 2);
  mark('.');
  digits(unix_ms % 1000, 3);
  mark('Z');
}

// Looks for the words anywhere in the key, ignoring ASCII case: "DB_PASSWORD" matches through
// "pass", and so does "compass".
bool is_secret_key(std::string_view key) {
  std::string lowered(key);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (std::string_view word : {"pass", "pwd", "secret", "token"}) {
    if (lowered.find(word) != std::string::npos) return true;
  }
  return false;
}

std::string scrub_text(std::string_view text, std::string_view secret) {
  // An empty secret must leave here: it would be found at every position without moving pos, and
  // the loop below would never end.
  if (secret.empty() || text.find(secret) == std::string_view::npos) return std::string(text);
  std::string out;
  std::size_t pos = 0;
  for (;;) {
    std::size_t hit = text.find(secret, pos);
    if (hit == std::string_view::npos) break;
    out.append(text.substr(pos, hit - pos));
    out.append(REDACTED);
    pos = hit + secret.size();
  }
  out.append(text.substr(pos));
  return out;
}

// Joins the non-blank lines with " | ", so "a  \r\n\nb\n" becomes "a | b". Text without a line
// break is returned unchanged, trailing space included.
std::string fold_log_text(std::string_view text) {
  if (text.find_first_of("\r\n") == std::string_view::npos) return std::string(text);
  std::string out;
  std::size_t start = 0;
  bool first = true;
  for (;;) {
    std::size_t lf = text.find('\n', start);
    std::string_view line = text.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start);
    if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = line.substr(0, end_without_trailing_space(line));
    if (!line.empty()) {
      if (!first) out.append(" | ");
      out.append(line);
      first = false;
    }
    if (lf == std::string_view::npos) break;
    start = lf + 1;
  }
  return out;
}

std::string cut_log_text(std::string text) {
  if (text.size() <= MAX_LOG_TEXT_BYTES) return text;
  std::size_t end = MAX_LOG_TEXT_BYTES;
  // Never split a character: back up to the start of the one that is cut.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0u) == 0x80u) --end;
  const std::size_t dropped = text.size() - end;
  text.resize(end);
  // The marker is added after the cut, so the result can be longer than MAX_LOG_TEXT_BYTES.
  text += fmt::format(" [cut: {} more bytes]", dropped);
  return text;
}

// Splits "T [42] LOG hello" into pid "42", tag "LOG" and rest "hello"; the stamp is not returned.
// A line lacking either bracket mark gives nullopt.
std::optional<LogLineParts> parse_log_line(std::string_view line) {
  std::size_t open = line.find(" [");
  if (open == std::string_view::npos) return std::nullopt;
  std::size_t close = line.find("] ", open + 2);
  if (close == std::string_view::npos) return std::nullopt;
  LogLineParts parts;
  parts.pid = std::string(line.substr(open + 2, close - open - 2));
  std::string_view rest = line.substr(close + 2);
  std::size_t blank = rest.find(' ');
  if (blank == std::string_view::npos) {
    parts.tag = std::string(rest);
  } else {
    parts.tag = std::string(rest.substr(0, blank));
    parts.rest = std::string(rest.substr(blank + 1));
  }
  return parts;
}

// The caller must hold the log's lock, as write_line does, because path, handle and size change
// together.
void rotate_game_log(LogFile& file) {
  std::filesystem::path target = file.path.parent_path() / PREVIOUS_LOG_FILE_NAME;
  std::error_code ec;
  std::filesystem::rename(file.path, target, ec);
  if (ec) {
    // Windows does not move a file that is open: close it and try once more,
    // rather than start the log afresh and lose what it held.
    file.handle = AppendFile();
    ec.clear();
    std::filesystem::rename(file.path, target, ec);
  }
  // Truncates only if the last rename failed too; after a successful one the path is free for a
  // new file.
  auto reopened = AppendFile::open(file.path, /*truncate=*/static_cast<bool>(ec));
  // If the first rename worked, the old handle is still open on the moved file, and this
  // assignment closes it.
  if (reopened) file.handle = std::move(*reopened);
  file.size = 0;
}

GameLog::GameLog(std::filesystem::path data_folder, std::string args_text, std::optional<std::string> secret,
                 std::chrono::steady_clock::time_point start, LogFile file)
    : data_folder_(std::move(data_folder)),
      args_text_(std::move(args_text)),
      secret_(std::move(secret)),
      start_(start),
      file_(std::move(file)) {}

std::string GameLog::scrub(std::string_view text) const {
  if (!secret_) return std::string(text);
  return scrub_text(text, *secret_);
}

std::chrono::steady_clock::duration GameLog::uptime() const { return std::chrono::steady_clock::now() - start_; }

double GameLog::uptime_seconds() const { return std::chrono::duration<double>(uptime()).count(); }

std::filesystem::path GameLog::log_path_without_waiting() const {
  // If another thread has the lock, the standard path in the data folder is returned instead of
  // waiting.
  if (lock_.try_lock()) {
    std::filesystem::path p = file_.path;
    lock_.unlock();
    return p;
  }
  return data_folder_ / LOG_FILE_NAME;
}

// Scrubbing must come first: folding or cutting could alter or halve the secret, and scrub_text
// finds it only whole.
void GameLog::write_line(std::string_view tag, std::string_view text, bool bounded_wait) {
  // Everything but the size test and the write happens before the lock.
  std::string body = cut_log_text(fold_log_text(scrub(text)));
  std::string line =
      fmt::format("{} [{}] {} {}\n", utc_stamp(std::chrono::system_clock::now()), process_id(), tag, body);

  std::unique_lock<std::mutex> guard(lock_, std::defer_lock);
  if (bounded_wait) {
    // The panicking thread may hold the lock itself: never wait forever.
    bool taken = false;
    // Fifty tries 10 ms apart: after about half a second the line is given up.
    for (int attempt = 0; attempt < 50; ++attempt) {
      if (guard.try_lock()) {
        taken = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!taken) return;
  } else {
    guard.lock();
  }
  // With a limit of 1000 and 950 bytes held, a line of 60 rotates first. An empty file takes a
  // line of any length, since rotating it would gain no room.
  if (file_.size != 0 && file_.size + line.size() > file_.limit) rotate_game_log(file_);
  if (file_.handle.write(line)) file_.size += line.size();
}

bool publish_game_log(std::unique_ptr<GameLog> log) {
  GameLog* expected = nullptr;
  GameLog* raw = log.get();
  // If a log is already published, it stays, and the rejected one is destroyed with the unique_ptr
  // on return. The release order lets game_log hand out a fully built object.
  if (!g_game_log.compare_exchange_strong(expected, raw, std::memory_order_acq_rel)) return false;
  // Lives until the process ends: threads still write while the process exits.
  log.release();
  return true;
}

GameLog* game_log() { return g_game_log.load(std::memory_order_acquire); }

void write_log_line(std::string_view tag, std::string_view text, bool bounded_wait) {
  if (GameLog* log = game_log()) log->write_line(tag, text, bounded_wait);
}

std::string exit_line_text(std::int32_t code, std::string_view reason) {
  GameLog* log = game_log();
  // Before a log is published there is no start time, so the uptime reads 0.0.
  double up = log ? log->uptime_seconds() : 0.0;
  return fmt::format("code {} {} (up {:.1f} s, {} frames)", code, reason, up,
                     FRAME_COUNTERS.frame_count.load(std::memory_order_relaxed));
}

void write_exit_line(std::int32_t code, std::string_view reason) {
  write_log_line("EXIT", exit_line_text(code, reason));
}

void exit_with(std::int32_t code, std::string_view reason) {
  write_exit_line(code, reason);
  // _Exit need not flush stdio buffers, so it is done by hand. The log needs no flush, as
  // AppendFile writes straight to its descriptor.
  std::fflush(stdout);
  std::fflush(stderr);
  // No destructors: other threads may still be running.
  std::_Exit(code);
}

std::string scrub_secret(std::string_view text) {
  if (GameLog* log = game_log()) return log->scrub(text);
  return std::string(text);
}

bool input_trace_enabled() {
  // The environment is read on the first call only; later changes have no effect, and only the
  // exact value "1" enables the trace.
  static const bool enabled = [] {
    const char* v = std::getenv("TW_INPUT_TRACE");
    return v != nullptr && std::string_view(v) == "1";
  }();
  return enabled;
}

// Message fields come first wherever they stand, the others follow in their order: message
// "joined" and id 7 give "INFO net: joined id=7".
std::string log_event_text(std::string_view level_upper, std::string_view target,
                           const std::vector<LogEventField>& fields) {
  std::string message;
  std::string rest;
  for (const auto& f : fields) {
    if (f.name == "message") {
      message += f.value;
    } else {
      rest += fmt::format(" {}={}", f.name, f.value);
    }
  }
  return fmt::format("{} {}: {}{}", level_upper, target, message, rest);
}

void game_log_layer_event(std::string_view level_upper, std::string_view target,
                          const std::vector<LogEventField>& fields) {
  write_log_line("LOG", log_event_text(level_upper, target, fields));
}

}  // namespace tw::client
