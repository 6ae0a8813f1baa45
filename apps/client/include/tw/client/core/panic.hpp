#pragma once
// Panics: the client's name for an unexpected state that ends the current
// thread's work. `panic` reports through the installed hook at the moment the
// panic begins (so the report sees the state at that point) and then unwinds
// with a `Panic`, which is deliberately no std::exception so that ordinary
// error handlers never swallow it. Foreign exceptions that escape a thread's
// body are reported the same way where they are caught.
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <version>
#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

namespace tw::client {

struct SourcePlace {
  const char* file = "";
  unsigned line = 0;
  unsigned column = 0;

#if defined(__cpp_lib_source_location)
  static constexpr SourcePlace current(std::source_location at = std::source_location::current()) {
    return SourcePlace{at.file_name(), at.line(), at.column()};
  }
#else
  // Compilers whose library has no std::source_location still offer these.
  static constexpr SourcePlace current(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE(),
                                       unsigned column = __builtin_COLUMN()) {
    return SourcePlace{file, line, column};
  }
#endif
};

struct PanicInfo {
  // The panic's message; none for a payload that is not a text.
  std::optional<std::string> payload;
  // "file:line:column", when known.
  std::optional<std::string> location;
};

// Thrown by `panic` after the hook has run.
class Panic {
 public:
  explicit Panic(std::string message) : message_(std::move(message)) {}
  const std::string& message() const { return message_; }

 private:
  std::string message_;
};

using PanicHook = void (*)(const PanicInfo&);

// Installs the process's panic hook; until then panics are reported on
// standard error only.
void install_panic_hook(PanicHook hook);
// Runs the installed hook, or the plain report when none is installed.
void report_panic(const PanicInfo& info);

[[noreturn]] void panic(std::string message, SourcePlace where = SourcePlace::current());

// Reports an exception caught at a thread's boundary. A `Panic` was already
// reported when it began and is not reported again.
void report_escaped_exception(std::exception_ptr error);

// Runs `body` as the whole work of a thread named `thread_name`; an escaping
// panic or exception is reported and ends only this thread. True when the
// body returned normally.
bool run_thread_body(std::string_view thread_name, const std::function<void()>& body);

// Makes std::terminate report a panic (with the escaping exception's message
// when there is one) before the process aborts.
void install_terminate_report();

}  // namespace tw::client
