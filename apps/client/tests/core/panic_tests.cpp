/*
 * Checks how panics and escaped exceptions are caught at the edge of a thread, passed to the
 * installed hook, and turned into log lines and crash reports. The first tests install a recording
 * hook and look at what it stored; the later ones call crash_panic_hook directly and read the
 * files it leaves behind. The crash tests lean on state of the whole process: the published game
 * log, the number of reports and the frame counters. As a log can be published only once, the last
 * test skips itself when one is already in place.
 */
#include <gtest/gtest.h>

#include <regex>
#include <thread>

#include "test_support.hpp"
#include "tw/client/core/crash.hpp"
#include "tw/client/core/game_log.hpp"
#include "tw/client/core/panic.hpp"
#include "tw/client/core/process_info.hpp"
#include "tw/client/core/watchdog.hpp"

namespace tw::client {
namespace {

// The hook is a plain function without an object of its own, so it records into globals. They need
// no lock, because the tests read them after joining the thread or run the body on their own
// thread.
std::vector<PanicInfo> g_seen;
std::vector<std::string> g_threads;
void recording_hook(const PanicInfo& info) {
  g_seen.push_back(info);
  // The name has to be taken inside the hook, which still runs on the panicking thread.
  g_threads.push_back(current_thread_name());
}

// Starts each test with empty records and takes the hook out again in the destructor, which also
// runs when an ASSERT leaves the test early.
struct HookGuard {
  HookGuard() {
    g_seen.clear();
    g_threads.clear();
    install_panic_hook(recording_hook);
  }
  ~HookGuard() { install_panic_hook(nullptr); }
};

TEST(Panics, APanicOnAThreadEndsOnlyThatThreadAndIsReportedOnce) {
  HookGuard guard;
  bool returned = true;
  std::thread t([&] { returned = run_thread_body("tw-heartbeat", [] { panic("watchdog broke"); }); });
  t.join();
  EXPECT_FALSE(returned);
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(g_seen[0].payload.value_or(""), "watchdog broke");
  ASSERT_TRUE(g_seen[0].location);
  // The folder and the position depend on the build, so only the shape is checked: file, line and
  // column.
  EXPECT_TRUE(std::regex_match(*g_seen[0].location, std::regex(R"(.*panic_tests\.cpp:\d+:\d+)")))
      << *g_seen[0].location;
  EXPECT_EQ(g_threads[0], "tw-heartbeat");
}

TEST(Panics, ForeignExceptionsAreReportedWhereTheyAreCaught) {
  HookGuard guard;
  // An exception that did not come from panic does not say where it was thrown, so its report has
  // no location. Its what() text becomes the payload.
  EXPECT_FALSE(run_thread_body("a", [] { throw std::runtime_error("std error"); }));
  EXPECT_FALSE(run_thread_body("b", [] { throw 42; }));
  EXPECT_TRUE(run_thread_body("c", [] {}));
  ASSERT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[0].payload.value_or(""), "std error");
  EXPECT_FALSE(g_seen[0].location);
  EXPECT_FALSE(g_seen[1].payload);  // not a text
}

TEST(CrashHook, AtMostThreeReportsPerProcess) {
  test::TempDir dir;
  LogFile file;
  file.path = dir / "game.log";
  file.handle = *AppendFile::open(file.path, false);
  // The third argument is the text to hide: pw1 must come out as <redacted> in the log, on the
  // console and in the reports.
  ASSERT_TRUE(publish_game_log(std::make_unique<GameLog>(dir.path(), "prog --x", std::string("pw1"),
                                                         std::chrono::steady_clock::now(), std::move(file))));
  set_current_thread_name("main");
  ::testing::internal::CaptureStderr();
  for (int i = 0; i < 5; ++i) {
    crash_panic_hook(PanicInfo{std::string("boom pw1 ") + std::to_string(i), std::string("f.cpp:1:2")});
    // Report names carry milliseconds: keep them apart.
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
  }
  crash_panic_hook(PanicInfo{std::nullopt, std::nullopt});
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(list_crash_reports(dir / "crashes").size(), 3u);
  std::vector<std::string> tags;
  for (const auto& line : test::split_lines(test::read_all(dir / "game.log")))
    tags.push_back(parse_log_line(line)->tag);
  // Six panics give nine lines: the first three write PANIC and CRASH each, the last three only
  // PANIC, because the limit on reports is reached.
  EXPECT_EQ(tags, (std::vector<std::string>{"PANIC", "CRASH", "PANIC", "CRASH", "PANIC", "CRASH", "PANIC", "PANIC",
                                            "PANIC"}));
  const std::string log = test::read_all(dir / "game.log");
  EXPECT_NE(log.find("PANIC thread 'main' at f.cpp:1:2: boom <redacted> 0\n"), std::string::npos) << log;
  EXPECT_NE(log.find("PANIC thread 'main': (a non-text panic payload)\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("pw1"), std::string::npos);
  EXPECT_EQ(err.find("pw1"), std::string::npos);
  // Boom 4 is the fifth panic. It gets no report any more, yet it still reaches the console, with
  // the password hidden.
  EXPECT_NE(err.find("PANIC in thread 'main' at f.cpp:1:2: boom <redacted> 4\n"), std::string::npos);
  for (const auto& r : list_crash_reports(dir / "crashes")) {
    const std::string report = test::read_all(r.path);
    EXPECT_NE(report.find("\nargs: prog --x\n"), std::string::npos);
    // The counters are the process's own: other tests of this binary may
    // already have counted frames.
    const std::string counters = ", " + std::to_string(FRAME_COUNTERS.frame_count.load()) + " frames, stage " +
                                 std::string(stage_name(FRAME_COUNTERS.stage.load())) + "\n";
    EXPECT_NE(report.find(counters), std::string::npos) << report;
    EXPECT_EQ(report.find("pw1"), std::string::npos);
  }
}

TEST(CrashHook, AFileInPlaceOfTheCrashesFolderGivesACrashLineWithTheError) {
  // Runs in a process of its own (the log is published once per process).
  if (game_log() != nullptr) GTEST_SKIP() << "the log of this process is already published";
  test::TempDir dir;
  // A plain file holds the name that the report folder needs, so the folder cannot be made and the
  // report fails.
  test::write_all(dir / "crashes", "a file");
  LogFile file;
  file.path = dir / "game.log";
  file.handle = *AppendFile::open(file.path, false);
  publish_game_log(
      std::make_unique<GameLog>(dir.path(), "prog", std::nullopt, std::chrono::steady_clock::now(), std::move(file)));
  ::testing::internal::CaptureStderr();
  crash_panic_hook(PanicInfo{std::string("x"), std::nullopt});
  const std::string err = ::testing::internal::GetCapturedStderr();
  const auto lines = test::split_lines(test::read_all(dir / "game.log"));
  ASSERT_EQ(lines.size(), 2u);
  // The text after the colon is the error itself and differs between systems, so only the part
  // before it is checked.
  EXPECT_NE(lines[1].find(" CRASH could not write a report: "), std::string::npos) << lines[1];
  EXPECT_EQ(err.find("CRASH"), std::string::npos);
}

}  // namespace
}  // namespace tw::client
