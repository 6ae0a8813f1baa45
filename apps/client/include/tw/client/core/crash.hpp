#pragma once
// Crash reports: the panic hook writes a PANIC line for every panic and, for
// the first three panics of the process, a report file in the "crashes"
// folder of the data folder, keeping the ten newest reports.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tw/client/core/panic.hpp"

namespace tw::client {

extern std::atomic<std::uint32_t> PANIC_COUNT;
inline constexpr std::uint32_t MAX_CRASH_REPORTS_PER_RUN = 3;
inline constexpr std::size_t KEPT_CRASH_REPORTS = 10;

// The process's panic hook.
void crash_panic_hook(const PanicInfo& info);

// A report file "client-[+]DIGITS.txt" with its number (decimal digits
// without leading zeros; below 2^128).
struct CrashReportEntry {
  std::string number;
  std::filesystem::path path;
};
std::optional<CrashReportEntry> crash_report_entry(const std::filesystem::path& file);
// Orders by number, then by path.
bool crash_report_before(const CrashReportEntry& a, const CrashReportEntry& b);
// The report entries of a folder in listing order; unreadable entries skipped.
std::vector<CrashReportEntry> list_crash_reports(const std::filesystem::path& folder);
// Deletes all but the `keep` highest-numbered reports; errors are ignored.
void prune_crash_reports(const std::filesystem::path& folder, std::size_t keep = KEPT_CRASH_REPORTS);

struct CrashReportFields {
  std::string time_stamp;
  std::uint64_t unix_ms = 0;
  std::uint64_t pid = 0;
  double uptime_s = 0.0;
  std::uint64_t frames = 0;
  std::string stage;
  std::string args;
  std::string game_log_path;
  std::string thread;
  std::string location_text;  // " at file:line:column" or empty
  std::string message;
  std::string backtrace;
};
std::string crash_report_text(const CrashReportFields& f);

// A backtrace of the calling thread, one frame per line.
std::string capture_backtrace();

}  // namespace tw::client
