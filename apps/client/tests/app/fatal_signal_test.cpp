// A native crash on any thread, a stack overflow among them, leaves the
// crash report: each case crashes a child process that has set up its log
// and crash reports as the client's entry does.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <regex>
#include <thread>

#include "app_test_support.hpp"
#include "tw/client/core/crash.hpp"
#include "tw/client/core/crash_filter.hpp"
#include "tw/client/core/game_log.hpp"
#include "tw/client/core/panic.hpp"
#include "tw/client/core/process_info.hpp"

namespace tw::client {
namespace {

// Volatile makes the compiler load the address at run time, so it cannot see a store to a constant
// bad address and drop or change it. 16 is the 0x10 that the segv case expects in the report.
volatile std::uintptr_t g_bad_address = 16;
// Stays true; being volatile, it keeps the compiler from concluding that recurse has no end.
volatile bool g_go_deeper = true;

// Uses up the stack with at least 1 KiB per call, so 8 MiB last for at most 8,192 calls. Adding
// pad[0] after the inner call keeps that call from becoming a jump that reuses the frame, and
// noinline keeps the calls real.
[[gnu::noinline]] int recurse(int depth) {
  volatile char pad[1024];
  pad[depth % 1024] = static_cast<char>(depth);
  if (!g_go_deeper) return pad[0];
  return recurse(depth + 1) + pad[0];
}

// Returns normally for a word it does not know, which the child then reports as a failure. The bus
// error is sent with pthread_kill to the calling thread, so the report must name that thread.
void crash(std::string_view how) {
  if (how == "segv") *reinterpret_cast<volatile int*>(g_bad_address) = 1;
  if (how == "overflow") recurse(0);
  if (how == "abort") std::abort();
  if (how == "bus") ::pthread_kill(::pthread_self(), SIGBUS);
}

// The child: TW_TEST_FAULT is "{where}:{how}", where "main" or "worker".
TEST(FatalSignalChild, Crash) {
  // The crashes are deliberate, so no core files should be left behind.
  const rlimit no_core{0, 0};
  ::setrlimit(RLIMIT_CORE, &no_core);
  const std::string fault = env_value("TW_TEST_FAULT").value_or("");
  apptest::publish_test_log(env_value("TW_TEST_DATA").value_or("."));
  set_current_thread_name("main");
  install_crash_reports();
  // Takes what follows the colon: "worker:segv" gives "segv".
  const std::string how = fault.substr(fault.find(':') + 1);
  if (fault.rfind("main:", 0) == 0) {
    crash(how);
  } else {
    // The signal ends the whole process, so join does not return when the crash works.
    std::thread([&] { run_thread_body("tw-test-worker", [&] { crash(how); }); }).join();
  }
  FAIL() << "still running after " << fault;
}

// Starts this same test program once per case, filtered down to the child test, and then checks
// how it ended, its report file, its log and its standard error.
TEST(FatalSignal, EachLeavesItsReportAndEndsTheProcessWithTheSignal) {
  struct Case {
    const char* fault;
    int signal;
    const char* thread;
    const char* text;  // the panic text, a pattern
  };
  const Case cases[] = {
      {"worker:segv", SIGSEGV, "tw-test-worker", R"(fatal signal 11 \(SIGSEGV, invalid memory access\) at 0x10)"},
      {"worker:overflow", SIGSEGV, "tw-test-worker",
       R"(fatal signal 11 \(SIGSEGV, invalid memory access\) at 0x[0-9a-f]+)"},
      {"main:overflow", SIGSEGV, "main", R"(fatal signal 11 \(SIGSEGV, invalid memory access\) at 0x[0-9a-f]+)"},
      {"worker:abort", SIGABRT, "tw-test-worker", R"(fatal signal 6 \(SIGABRT, abort\))"},
      {"worker:bus", SIGBUS, "tw-test-worker", R"(fatal signal 7 \(SIGBUS, bus error\))"},
  };
  // The sanitizers' own handlers and signal stacks stand aside, so that
  // what is tested is the client's alone.
  std::string asan = env_value("ASAN_OPTIONS").value_or("");
  // Appended after the caller's own options, so that these settings win where both name the same
  // one.
  asan += ":handle_segv=0:handle_sigbus=0:handle_sigill=0:handle_sigfpe=0:handle_abort=0:use_sigaltstack=0"
          ":allow_user_segv_handler=1";
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    test::TempDir dir;
    const auto r = test::run_process(
        self, {"--gtest_filter=FatalSignalChild.Crash"},
        {{"TW_TEST_FAULT", c.fault}, {"TW_TEST_DATA", dir.path().string()}, {"ASAN_OPTIONS", asan}}, dir.path());
    // The child must be ended by the signal itself, not by an exit code; code then holds the
    // signal's number.
    EXPECT_FALSE(r.exited) << r.out << r.err;
    EXPECT_EQ(r.code, c.signal);

    const std::vector<CrashReportEntry> reports = list_crash_reports(dir / "crashes");
    ASSERT_EQ(reports.size(), 1u) << r.err;
    const std::string report = test::read_all(reports[0].path);
    // The number in the report's entry must return as the time in its text, and "0 frames, stage
    // boot" fits a child that never ran the game.
    const std::regex form(
        "Tarnwick client crash report\n"
        "time: \\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z \\(unix ms " +
        reports[0].number +
        "\\)\n"
        "version: 0\\.1\\.0 protocol 11 linux/[a-z0-9_]+\n"
        "pid: \\d+, up \\d+\\.\\d s, 0 frames, stage boot\n"
        "args: test\n"
        "game log: " +
        (dir / "game.log").string() + "\nthread: '" + c.thread + "'\npanic: " + c.text +
        "\n\nbacktrace:\n(.+\n)+");
    EXPECT_TRUE(std::regex_match(report, form)) << report;

    std::vector<LogLineParts> lines;
    for (const auto& l : test::split_lines(test::read_all(dir / "game.log"))) lines.push_back(*parse_log_line(l));
    // Exactly two lines, in this order: the panic first, then where the report went.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].tag, "PANIC");
    EXPECT_TRUE(std::regex_match(lines[0].rest, std::regex(std::string("thread '") + c.thread + "': " + c.text)))
        << lines[0].rest;
    EXPECT_EQ(lines[1].tag, "CRASH");
    EXPECT_EQ(lines[1].rest, "report written to " + reports[0].path.string());
    EXPECT_NE(r.err.find("CRASH: report written to " + reports[0].path.string()), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace tw::client
