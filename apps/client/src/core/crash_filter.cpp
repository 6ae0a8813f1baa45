/*
 * Connects the crash report hook to panics, terminate and system faults, and words the system
 * fault codes. It also offers an abort that bypasses those reports.
 */
#include "tw/client/core/crash_filter.hpp"

#include <fmt/format.h>

#include <csignal>
#include <cstdlib>

#include "tw/client/core/crash.hpp"
#include "tw/client/core/panic.hpp"

namespace tw::client {

void install_crash_reports() {
  install_panic_hook(crash_panic_hook);
  install_terminate_report();
  install_crash_filter();
}

void abort_without_crash_report() {
  // Restoring the default action first keeps an installed abort handler from running.
  std::signal(SIGABRT, SIG_DFL);
  std::abort();
}

std::string system_exception_text(std::uint32_t code, std::uintptr_t address) {
  const char* name = nullptr;
  switch (code) {
    case 0xC0000005u: name = "access violation"; break;
    case 0xC00000FDu: name = "stack overflow"; break;
    case 0xC0000094u: name = "integer division by zero"; break;
    case 0xC000001Du: name = "illegal instruction"; break;
    case 0xC0000006u: name = "in-page error"; break;
    case 0x80000003u: name = "breakpoint"; break;
    default: break;
  }
  // Unlisted codes are printed without a name. A listed one reads like: unhandled exception
  // 0xC0000005 (access violation) at 0x10.
  if (name == nullptr) return fmt::format("unhandled exception 0x{:08X} at 0x{:X}", code, address);
  return fmt::format("unhandled exception 0x{:08X} ({}) at 0x{:X}", code, name, address);
}

}  // namespace tw::client
