#pragma once
// The operating system's last chance for a crash the program did not catch
// itself, reported like a panic, with a crash report, before the process
// ends as it would have without it: on Windows an access violation and the
// like, through the unhandled-exception filter; elsewhere a fatal signal
// (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT) on any thread, stack overflows
// included. Installed once the diagnostic log is on.
#include <cstdint>
#include <string>

namespace tw::client {

void install_crash_filter();

// The panic hook, the report of std::terminate and the crash filter: every
// way a run can fail leaves its PANIC line and crash report.
void install_crash_reports();

// Ends the process at once through abort, with no crash report of its own:
// for an abort that has been reported already, or is meant to leave none.
[[noreturn]] void abort_without_crash_report();

// The panic text of an uncaught system exception: its code, its name where
// known, and the address it happened at.
std::string system_exception_text(std::uint32_t code, std::uintptr_t address);

}  // namespace tw::client
