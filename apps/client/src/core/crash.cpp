/*
 * Turns a panic into log lines, a console line and a report file in the crashes folder beside the
 * log data. The hook scrubs the texts, logs them, then writes a report and removes the oldest ones
 * beyond the limit. Reports are named by their time in milliseconds, and that number, read back
 * from the file name, decides their age. Later panics in the same run are still logged, but after
 * a fixed count they write no more files.
 */
#include "tw/client/core/crash.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <system_error>

#include "tw/client/core/file_access.hpp"
#include "tw/client/core/console.hpp"
#include "tw/client/core/game_log.hpp"
#include "tw/client/core/process_info.hpp"
#include "tw/client/core/watchdog.hpp"
#include "tw/protocol/version.hpp"
#include "tw/common/utf8_path.hpp"

#if defined(__has_include)
#if __has_include(<execinfo.h>)
#include <execinfo.h>
#define TW_HAVE_EXECINFO 1
#endif
#endif

namespace tw::client {

std::atomic<std::uint32_t> PANIC_COUNT{0};

namespace {

// 2^128 - 1: report numbers must stay below 2^128.
constexpr std::string_view MAX_REPORT_NUMBER = "340282366920938463463374607431768211455";

// Compares decimal numbers too long for built-in integers. More digits means larger, so 9 comes
// before 10, and equal lengths compare as text. This holds only without leading zeros, which the
// name parser strips.
bool number_less(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

// Expects the thread, location and message already scrubbed by the hook. The arguments, log path
// and backtrace are scrubbed here. Without an open log there is no folder to write to, and an
// error text is returned.
tw::Result<std::filesystem::path, std::string> write_report(const std::string& thread, const std::string& location_text,
                                                            const std::string& message) {
  GameLog* log = game_log();
  if (log == nullptr) return tw::unexpected(std::string("no game.log folder"));
  const auto now = std::chrono::system_clock::now();
  const std::uint64_t ms = unix_millis(now);
  const std::filesystem::path folder = log->data_folder() / "crashes";
  // A link or another user's folder under that name could send the report,
  // and the pruning after it, anywhere.
  if (!make_own_folder(folder)) return tw::unexpected(std::string("crashes is not a folder of this user"));
  CrashReportFields f;
  f.time_stamp = utc_stamp(now);
  f.unix_ms = ms;
  f.pid = process_id();
  f.uptime_s = log->uptime_seconds();
  f.frames = FRAME_COUNTERS.frame_count.load(std::memory_order_relaxed);
  f.stage = std::string(stage_name(FRAME_COUNTERS.stage.load(std::memory_order_relaxed)));
  f.args = log->scrub(log->args_text());
  f.game_log_path = log->scrub(tw::utf8_of(log->log_path_without_waiting()));
  f.thread = thread;
  f.location_text = location_text;
  f.message = message;
  f.backtrace = log->scrub(capture_backtrace());
  // The name must keep the form that the parser below accepts, or pruning would never count the
  // file.
  const std::filesystem::path file = folder / fmt::format("client-{}.txt", ms);
  auto written = write_file_bytes(file, crash_report_text(f));
  if (!written) return tw::unexpected(written.error());
  return file;
}

}  // namespace

std::string crash_report_text(const CrashReportFields& f) {
  return fmt::format(
      "Tarnwick client crash report\ntime: {} (unix ms {})\nversion: 0.1.0 protocol {} {}/{}\n"
      "pid: {}, up {:.1f} s, {} frames, stage {}\nargs: {}\ngame log: {}\nthread: '{}'{}\npanic: {}\n\n"
      "backtrace:\n{}\n",
      f.time_stamp, f.unix_ms, tw::protocol::PROTOCOL_VERSION, os_name(), arch_name(), f.pid, f.uptime_s, f.frames,
      f.stage, f.args, f.game_log_path, f.thread, f.location_text, f.message, f.backtrace);
}

std::string capture_backtrace() {
#ifdef TW_HAVE_EXECINFO
  void* frames[128];
  int n = ::backtrace(frames, 128);
  char** names = ::backtrace_symbols(frames, n);
  std::string out;
  for (int i = 0; i < n; ++i) {
    if (i > 0) out += '\n';
    // The symbol table can be null when memory runs out; the frames are then listed with a
    // question mark.
    out += fmt::format("{:4}: {}", i, names ? names[i] : "?");
  }
  // The names all live in one allocated block, so a single free releases them, and freeing null
  // does nothing.
  std::free(names);
  return out;
#else
  return "(no backtrace on this platform)";
#endif
}

// Accepts only names made of the prefix, a decimal number and the suffix. client-007.txt yields
// the number 7, while client-.txt and client-7a.txt yield nothing.
std::optional<CrashReportEntry> crash_report_entry(const std::filesystem::path& file) {
  const std::string name = tw::utf8_of(file.filename());
  constexpr std::string_view prefix = "client-";
  constexpr std::string_view suffix = ".txt";
  // The length is tested first so that prefix and suffix cannot overlap and the digit count below
  // cannot go under zero.
  if (name.size() < prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
    return std::nullopt;
  }
  std::string_view digits(name);
  digits = digits.substr(prefix.size(), digits.size() - prefix.size() - suffix.size());
  // One leading plus sign is tolerated, but a sign with no digits after it is refused.
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  std::string number(digits);
  if (number_less(std::string(MAX_REPORT_NUMBER), number)) return std::nullopt;
  return CrashReportEntry{number, file};
}

bool crash_report_before(const CrashReportEntry& a, const CrashReportEntry& b) {
  // Different names can carry the same number, such as client-7.txt and client-007.txt, so the
  // path settles the order.
  if (a.number != b.number) return number_less(a.number, b.number);
  return a.path < b.path;
}

std::vector<CrashReportEntry> list_crash_reports(const std::filesystem::path& folder) {
  std::vector<CrashReportEntry> out;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec), end;
  // A folder that cannot be opened gives an empty list, and an error while walking ends the list
  // with what was found so far.
  if (ec) return out;
  for (; it != end; it.increment(ec)) {
    if (ec) break;
    if (auto entry = crash_report_entry(it->path())) out.push_back(std::move(*entry));
  }
  return out;
}

void prune_crash_reports(const std::filesystem::path& folder, std::size_t keep) {
  // Nothing is deleted unless the folder itself passes this check.
  if (!own_real_folder(folder)) return;
  std::vector<CrashReportEntry> reports = list_crash_reports(folder);
  // Only regular files count and are deleted: a folder, link or anything
  // else that merely carries a report's name stays, and takes no place.
  std::erase_if(reports, [](const CrashReportEntry& r) {
    // The status is taken without following links, so a link to a regular file is not mistaken for
    // one.
    std::error_code ec;
    return std::filesystem::symlink_status(r.path, ec).type() != std::filesystem::file_type::regular || ec;
  });
  if (reports.size() <= keep) return;
  std::sort(reports.begin(), reports.end(), crash_report_before);
  // Adding on the left avoids an unsigned subtraction. With 12 reports and 10 to keep, indexes 0
  // and 1 go, which are the oldest after sorting.
  for (std::size_t i = 0; i + keep < reports.size(); ++i) {
    std::error_code ec;
    // A failed removal is ignored, and the remaining old reports are still tried.
    std::filesystem::remove(reports[i].path, ec);
  }
}

void crash_panic_hook(const PanicInfo& info) {
  try {
    // The value before the increment is used, so the first panic sees 0 and the limit equals the
    // number of panics that may write a report.
    const std::uint32_t n = PANIC_COUNT.fetch_add(1);
    GameLog* log = game_log();
    // Without a log the text passes unchanged here; the console printer does its own scrubbing.
    auto scrub = [log](const std::string& s) { return log ? log->scrub(s) : s; };
    const std::string message = scrub(info.payload.value_or("(a non-text panic payload)"));
    const std::string location_text = info.location ? scrub(fmt::format(" at {}", *info.location)) : std::string();
    const std::string thread = scrub(current_thread_name());

    // The panic is logged and printed before any file work, so its message is out even if writing
    // the report fails.
    write_log_line("PANIC", fmt::format("thread '{}'{}: {}", thread, location_text, message), true);
    print_err_line(fmt::format("PANIC in thread '{}'{}: {}", thread, location_text, message));
    if (n >= MAX_CRASH_REPORTS_PER_RUN) return;

    auto written = write_report(thread, location_text, message);
    if (written) {
      // Pruning runs only after a successful write, so a failed report costs no older one.
      prune_crash_reports(written->parent_path());
      const std::string where = scrub(tw::utf8_of(*written));
      write_log_line("CRASH", fmt::format("report written to {}", where), true);
      print_err_line(fmt::format("CRASH: report written to {}", where));
    } else {
      write_log_line("CRASH", fmt::format("could not write a report: {}", written.error()), true);
    }
  } catch (...) {
    // A failing report must never turn one panic into two.
  }
}

}  // namespace tw::client
