/*
 * Brings explicit panics, exceptions that escape a thread body and calls to std::terminate to one
 * report function, which runs the installed hook or, without one, prints a plain message. A panic
 * is reported before its exception is thrown, so whoever catches it later must know the Panic type
 * and not report it twice. The hook is one atomic pointer for the whole process, so it can be set
 * while other threads report.
 */
#include "tw/client/core/panic.hpp"

#include <fmt/format.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "tw/client/core/game_log.hpp"
#include "tw/client/core/console.hpp"
#include "tw/client/core/crash_filter.hpp"
#include "tw/client/core/process_info.hpp"
#include "tw/common/signal_stack.hpp"

namespace tw::client {
namespace {

std::atomic<PanicHook> g_hook{nullptr};

void plain_report(const PanicInfo& info) {
  // No diagnostic log: still keep the password off standard error.
  std::string secret = env_value("TW_PASSWORD").value_or("");
  std::string message = scrub_text(info.payload.value_or("(a non-text panic payload)"), secret);
  std::string where = info.location ? fmt::format(" at {}", *info.location) : std::string();
  print_err_line(fmt::format("thread '{}' panicked{}:\n{}", current_thread_name(), where, message));
}

// Rethrowing is how the type behind the pointer is found. A Panic only sets the flag; a type that
// no handler names leaves the payload empty, and plain_report then prints its own text for it.
PanicInfo info_of(const std::exception_ptr& error, bool& already_reported) {
  already_reported = false;
  try {
    std::rethrow_exception(error);
  } catch (const Panic&) {
    already_reported = true;
  } catch (const std::exception& e) {
    return PanicInfo{std::string(e.what()), std::nullopt};
  } catch (const std::string& s) {
    return PanicInfo{s, std::nullopt};
  } catch (const char* s) {
    return PanicInfo{std::string(s ? s : ""), std::nullopt};
  } catch (...) {
  }
  return PanicInfo{std::nullopt, std::nullopt};
}

[[noreturn]] void on_terminate() {
  // In a terminate handler this is the uncaught exception; it is null if terminate was called with
  // none being handled.
  if (std::exception_ptr error = std::current_exception()) {
    report_escaped_exception(error);
  } else {
    report_panic(PanicInfo{std::string("std::terminate was called"), std::nullopt});
  }
  std::fflush(stderr);
  // Reported above: the abort must not report it a second time.
  abort_without_crash_report();
}

}  // namespace

void install_panic_hook(PanicHook hook) { g_hook.store(hook, std::memory_order_release); }

void report_panic(const PanicInfo& info) {
  if (PanicHook hook = g_hook.load(std::memory_order_acquire)) {
    hook(info);
  } else {
    plain_report(info);
  }
}

void panic(std::string message, SourcePlace where) {
  // The message is copied here because the throw below still needs it.
  report_panic(PanicInfo{message, fmt::format("{}:{}:{}", where.file, where.line, where.column)});
  throw Panic(std::move(message));
}

void report_escaped_exception(std::exception_ptr error) {
  if (!error) return;
  bool already = false;
  PanicInfo info = info_of(error, already);
  if (!already) report_panic(info);
}

// Returns false if the body threw. The exception ends here, since one that left the thread's
// function would call std::terminate and take the whole process down.
bool run_thread_body(std::string_view thread_name, const std::function<void()>& body) {
  set_current_thread_name(thread_name);
  // A stack overflow of this thread can then still be reported.
  tw::ensure_signal_stack();
  try {
    body();
    return true;
  } catch (...) {
    report_escaped_exception(std::current_exception());
    return false;
  }
}

void install_terminate_report() { std::set_terminate(on_terminate); }

}  // namespace tw::client
