#include "tw/client/core/crash_filter.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__has_include)
#if __has_include(<execinfo.h>)
#include <execinfo.h>
#define TW_HAVE_EXECINFO 1
#endif
#endif

#include "tw/client/core/crash.hpp"
#include "tw/client/core/game_log.hpp"
#include "tw/client/core/process_info.hpp"
#include "tw/client/core/watchdog.hpp"
#include "tw/common/signal_stack.hpp"
#include "tw/common/utf8_path.hpp"
#include "tw/protocol/version.hpp"

// A fatal signal is reported from inside its handler, where only
// async-signal-safe calls may be made: no allocation, no lock, no stdio.
// Everything that would need them (paths, the scrubbed argument text) is
// prepared when the handler is installed; the handler fills fixed buffers
// and writes them with write(2).

namespace tw::client {
namespace {

constexpr int FATAL_SIGNALS[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// What the handler needs, made once before the handler is installed and
// never changed afterwards.
struct SignalReportPlan {
  std::string crashes_folder;
  std::string log_file;
  std::string args;      // scrubbed
  std::string log_shown; // the log's path as the report shows it, scrubbed
  std::uint64_t start_monotonic_ns = 0;
};

std::atomic<const SignalReportPlan*> g_plan{nullptr};
// The first thread to take a fatal signal writes the report; any other
// waits for it to end the process.
std::atomic<bool> g_reporting{false};

// Used only by the reporting thread.
char g_report_buffer[64 * 1024];
char g_line_buffer[8 * 1024];

// Text put together in a fixed buffer; what does not fit is cut.
struct FixedText {
  char* data;
  std::size_t capacity;
  std::size_t size = 0;

  FixedText& add(std::string_view s) {
    const std::size_t n = s.size() < capacity - size ? s.size() : capacity - size;
    std::memcpy(data + size, s.data(), n);
    size += n;
    return *this;
  }
  FixedText& add(const char* s) { return add(std::string_view(s)); }
  FixedText& number(std::uint64_t v) {
    char digits[20];
    int n = 0;
    do {
      digits[n++] = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v != 0);
    while (n > 0 && size < capacity) data[size++] = digits[--n];
    return *this;
  }
  FixedText& hex(std::uintptr_t v) {
    add("0x");
    char digits[2 * sizeof v];
    int n = 0;
    do {
      digits[n++] = "0123456789abcdef"[v & 15];
      v >>= 4;
    } while (v != 0);
    while (n > 0 && size < capacity) data[size++] = digits[--n];
    return *this;
  }
  FixedText& stamp(std::uint64_t unix_ms) {
    char s[UTC_STAMP_CHARS];
    write_utc_stamp(unix_ms, s);
    return add(std::string_view(s, sizeof s));
  }
};

void write_whole(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

std::uint64_t clock_ns(clockid_t clock) {
  timespec t{};
  ::clock_gettime(clock, &t);
  return static_cast<std::uint64_t>(t.tv_sec) * 1000000000u + static_cast<std::uint64_t>(t.tv_nsec);
}

const char* signal_name(int sig) {
  switch (sig) {
    case SIGSEGV: return "SIGSEGV, invalid memory access";
    case SIGBUS: return "SIGBUS, bus error";
    case SIGILL: return "SIGILL, illegal instruction";
    case SIGFPE: return "SIGFPE, arithmetic fault";
    case SIGABRT: return "SIGABRT, abort";
    default: return "unknown";
  }
}

// "fatal signal 11 (SIGSEGV, invalid memory access) at 0x10"; a fault
// raised by the processor names its address.
void add_signal_text(FixedText& t, int sig, const siginfo_t* info) {
  t.add("fatal signal ").number(static_cast<std::uint64_t>(sig)).add(" (").add(signal_name(sig)).add(")");
  if (info != nullptr && sig != SIGABRT && info->si_code > 0) {
    t.add(" at ").hex(reinterpret_cast<std::uintptr_t>(info->si_addr));
  }
}

// One line of game.log: "{stamp} [{pid}] {tag} {text}".
void log_line(int log_fd, std::uint64_t unix_ms, const char* tag, std::string_view text) {
  if (log_fd < 0) return;
  FixedText line{g_line_buffer, sizeof g_line_buffer};
  line.stamp(unix_ms).add(" [").number(static_cast<std::uint64_t>(::getpid())).add("] ").add(tag).add(" ");
  // Keep room for the line feed.
  line.capacity -= 1;
  line.add(text);
  line.capacity += 1;
  line.add("\n");
  write_whole(log_fd, line.data, line.size);
}

void err_line(std::string_view a, std::string_view b) {
  write_whole(STDERR_FILENO, a.data(), a.size());
  write_whole(STDERR_FILENO, b.data(), b.size());
  write_whole(STDERR_FILENO, "\n", 1);
}

// The crash report of a fatal signal, in the form of a panic's report.
void report_fatal_signal(const SignalReportPlan& plan, int sig, const siginfo_t* info) {
  const std::uint32_t count = PANIC_COUNT.fetch_add(1);
  const std::uint64_t unix_ms = clock_ns(CLOCK_REALTIME) / 1000000u;
  const char* thread = thread_name_for_signal();

  char message_buffer[256];
  FixedText message{message_buffer, sizeof message_buffer};
  add_signal_text(message, sig, info);
  const std::string_view message_text(message.data, message.size);

  char panic_buffer[512];
  FixedText panic_text{panic_buffer, sizeof panic_buffer};
  panic_text.add("thread '").add(thread).add("': ").add(message_text);
  const std::string_view panic_line(panic_text.data, panic_text.size);

  const int log_fd = ::open(plan.log_file.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
  log_line(log_fd, unix_ms, "PANIC", panic_line);
  err_line("PANIC in ", panic_line);
  if (count >= MAX_CRASH_REPORTS_PER_RUN) {
    if (log_fd >= 0) ::close(log_fd);
    return;
  }

  char path_buffer[4096 + 64];
  FixedText path{path_buffer, sizeof path_buffer - 1};
  path.add(plan.crashes_folder).add("/client-").number(unix_ms).add(".txt");
  path_buffer[path.size] = '\0';

  ::mkdir(plan.crashes_folder.c_str(), 0700);  // an existing entry is judged below
  struct stat folder {};
  int fd = -1;
  const char* failure = nullptr;
  if (::lstat(plan.crashes_folder.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode) ||
      folder.st_uid != ::geteuid()) {
    failure = "crashes is not a folder of this user";
  } else if (path.size >= path.capacity) {
    failure = "the path of the report is too long";
  } else {
    fd = ::open(path_buffer, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) failure = "the report file cannot be created";
  }
  if (failure != nullptr) {
    char crash_buffer[256];
    FixedText crash{crash_buffer, sizeof crash_buffer};
    crash.add("could not write a report: ").add(failure);
    log_line(log_fd, unix_ms, "CRASH", std::string_view(crash.data, crash.size));
    if (log_fd >= 0) ::close(log_fd);
    return;
  }

  const std::uint64_t up_tenths = (clock_ns(CLOCK_MONOTONIC) - plan.start_monotonic_ns + 50000000u) / 100000000u;
  FixedText report{g_report_buffer, sizeof g_report_buffer};
  report.add("Tarnwick client crash report\ntime: ").stamp(unix_ms).add(" (unix ms ").number(unix_ms).add(")\n");
  report.add("version: 0.1.0 protocol ").number(tw::protocol::PROTOCOL_VERSION).add(" ").add(os_name()).add("/");
  report.add(arch_name()).add("\n");
  report.add("pid: ").number(static_cast<std::uint64_t>(::getpid())).add(", up ").number(up_tenths / 10).add(".");
  report.number(up_tenths % 10).add(" s, ").number(FRAME_COUNTERS.frame_count.load(std::memory_order_relaxed));
  report.add(" frames, stage ").add(stage_name(FRAME_COUNTERS.stage.load(std::memory_order_relaxed))).add("\n");
  report.add("args: ").add(plan.args).add("\ngame log: ").add(plan.log_shown).add("\n");
  report.add("thread: '").add(thread).add("'\npanic: ").add(message_text).add("\n\nbacktrace:\n");
  write_whole(fd, report.data, report.size);
#ifdef TW_HAVE_EXECINFO
  // Last: a walk over a damaged stack may fault again, which ends the
  // process with the report already written above it.
  void* frames[128];
  const int n = ::backtrace(frames, 128);
  ::backtrace_symbols_fd(frames, n, fd);  // one line each, ending in a line feed
#else
  write_whole(fd, "(no backtrace on this platform)\n", 32);
#endif
  ::close(fd);

  char crash_buffer[4096 + 128];
  FixedText crash{crash_buffer, sizeof crash_buffer};
  crash.add("report written to ").add(std::string_view(path_buffer, path.size));
  log_line(log_fd, unix_ms, "CRASH", std::string_view(crash.data, crash.size));
  err_line("CRASH: ", std::string_view(crash.data, crash.size));
  if (log_fd >= 0) ::close(log_fd);
}

void on_fatal_signal(int sig, siginfo_t* info, void*) {
  const int saved_errno = errno;
  const SignalReportPlan* plan = g_plan.load(std::memory_order_acquire);
  if (!g_reporting.exchange(true)) {
    if (plan != nullptr) report_fatal_signal(*plan, sig, info);
  } else {
    // Another thread is writing the report and then ends the process; should
    // it never get there, this one does after a while.
    for (int i = 0; i < 100; ++i) {
      timespec pause{0, 50000000};
      ::nanosleep(&pause, nullptr);
    }
  }
  // The process ends as it would have without the handler, with the signal
  // as its status: the signal is re-raised with its default action, and
  // delivered as soon as the handler returns (a processor fault recurs
  // when the faulting instruction is retried).
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  ::sigaction(sig, &plain, nullptr);
  ::raise(sig);
  errno = saved_errno;
}

}  // namespace

void install_crash_filter() {
  GameLog* log = game_log();
  if (log == nullptr || g_plan.load() != nullptr) return;
  auto* plan = new SignalReportPlan;  // lives as long as the process
  plan->crashes_folder = (log->data_folder() / "crashes").string();
  plan->log_file = log->log_path_without_waiting().string();
  plan->args = log->scrub(log->args_text());
  plan->log_shown = log->scrub(tw::utf8_of(log->log_path_without_waiting()));
  const auto since_start = std::chrono::duration_cast<std::chrono::nanoseconds>(log->uptime()).count();
  plan->start_monotonic_ns = clock_ns(CLOCK_MONOTONIC) - static_cast<std::uint64_t>(since_start);
  g_plan.store(plan, std::memory_order_release);

  // The main thread's signal stack; every other thread makes its own when
  // it starts.
  ensure_signal_stack();
#ifdef TW_HAVE_EXECINFO
  // The first backtrace loads the unwinder, which allocates: done here, the
  // handler's own call no longer does.
  void* frame[1];
  ::backtrace(frame, 1);
#endif
  struct sigaction action {};
  action.sa_sigaction = on_fatal_signal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  // Nothing else interrupts the report.
  sigfillset(&action.sa_mask);
  for (int sig : FATAL_SIGNALS) ::sigaction(sig, &action, nullptr);
}

}  // namespace tw::client
