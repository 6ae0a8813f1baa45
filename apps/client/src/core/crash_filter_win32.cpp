/*
 * Hands an exception that nothing else handled to the shared panic report, by way of a
 * process-wide filter that turns the exception record into a panic payload.
 */
#include <windows.h>

#include "tw/client/core/crash_filter.hpp"
#include "tw/client/core/panic.hpp"

namespace tw::client {
namespace {

LONG WINAPI report_unhandled(EXCEPTION_POINTERS* info) {
  const EXCEPTION_RECORD* record = info ? info->ExceptionRecord : nullptr;
  // Without a record, code and address are both reported as 0.
  const auto code = record ? static_cast<std::uint32_t>(record->ExceptionCode) : 0u;
  const auto address = record ? reinterpret_cast<std::uintptr_t>(record->ExceptionAddress) : 0u;
  PanicInfo panic_info;
  panic_info.payload = system_exception_text(code, address);
  report_panic(panic_info);
  // The process ends with the exception's code, as without the filter.
  return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

void install_crash_filter() { ::SetUnhandledExceptionFilter(report_unhandled); }

}  // namespace tw::client
