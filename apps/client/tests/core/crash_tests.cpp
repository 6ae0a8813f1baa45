/*
 * Drives the handling of crash reports: reading a number out of a file name, ordering reports by
 * it, pruning a folder down to ten, and laying out the report text. The pruning tests fill a fresh
 * temporary folder, prune it, then look at what is left by name or through the listing. Folders,
 * links and files with other names are checked as survivors beside the reports that must go.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "test_support.hpp"
#include "tw/client/core/crash.hpp"

namespace tw::client {
namespace {

using test::TempDir;
using test::write_all;

TEST(CrashReportEntry, AcceptsOnlyClientNumberTxt) {
  struct Case {
    const char* name;
    const char* number;  // nullptr: not a report
  };
  // The number comes back as decimal text without plus sign or leading zeros, so "client-0012.txt"
  // gives "12". The largest value taken is 2^128 - 1; one more makes the name no report at all
  // instead of wrapping round.
  const Case cases[] = {
      {"client-1.txt", "1"},
      {"client-+7.txt", "7"},
      {"client-0012.txt", "12"},
      {"client-0.txt", "0"},
      {"client-340282366920938463463374607431768211455.txt", "340282366920938463463374607431768211455"},
      {"client-340282366920938463463374607431768211456.txt", nullptr},  // 2^128
      {"client-.txt", nullptr},
      {"client-+.txt", nullptr},
      {"client-x.txt", nullptr},
      {"client--3.txt", nullptr},
      {"client-5.log", nullptr},
      {"notes.txt", nullptr},
      {"Client-5.txt", nullptr},
  };
  for (const auto& c : cases) {
    auto e = crash_report_entry(std::filesystem::path("/r") / c.name);
    if (c.number) {
      ASSERT_TRUE(e) << c.name;
      EXPECT_EQ(e->number, c.number) << c.name;
    } else {
      EXPECT_FALSE(e) << c.name;
    }
  }
}

TEST(CrashReports, PruningKeepsTheTenHighestNumbersAndIgnoresOtherFiles) {
  TempDir dir;
  for (int i = 1; i <= 12; ++i) write_all(dir / ("client-" + std::to_string(i) + ".txt"), "r");
  for (const char* other : {"client-.txt", "client-x.txt", "client-5.log", "notes.txt"}) write_all(dir / other, "o");
  // A number past 64 bits still orders by value.
  write_all(dir / "client-100000000000000000000.txt", "r");
  // Thirteen names count as reports: 1 to 12 and the long one. Keeping ten removes 1, 2 and 3, so
  // the expected numbers below start at 4.
  prune_crash_reports(dir.path());
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  std::vector<std::string> expected{"client-.txt", "client-100000000000000000000.txt", "client-5.log", "client-x.txt",
                                    "notes.txt"};
  for (int i = 4; i <= 12; ++i) expected.push_back("client-" + std::to_string(i) + ".txt");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left, expected);
}

TEST(CrashReports, PruningLeavesAFolderWithAReportNameAlone) {
  TempDir dir;
  // An empty folder among the oldest entries: never deleted.
  std::filesystem::create_directory(dir / "client-1.txt");
  // Eleven regular files, one too many: number 2 has to go although the folder carries a lower
  // number.
  for (int i = 2; i <= 12; ++i) write_all(dir / ("client-" + std::to_string(i) + ".txt"), "r");
  prune_crash_reports(dir.path());
  EXPECT_TRUE(std::filesystem::is_directory(dir / "client-1.txt"));
  EXPECT_FALSE(std::filesystem::exists(dir / "client-2.txt"));
  EXPECT_TRUE(std::filesystem::exists(dir / "client-3.txt"));
  // Files 3 to 12 make ten and the folder is the eleventh, since the listing does not leave it
  // out.
  EXPECT_EQ(list_crash_reports(dir.path()).size(), 11u);
}

TEST(CrashReports, PruningTouchesOnlyRegularReportFilesInARealFolder) {
  TempDir dir;
  std::filesystem::create_directory(dir / "reports");
  std::filesystem::create_directory(dir / "elsewhere");
  write_all(dir / "elsewhere" / "precious.txt", "p");
  // A link with the oldest report name is neither counted nor deleted, and
  // never followed.
  std::error_code link_error;
  std::filesystem::create_symlink(dir / "elsewhere" / "precious.txt", dir / "reports" / "client-1.txt", link_error);
  if (link_error) GTEST_SKIP() << "this system makes no symbolic links: " << link_error.message();
  for (int i = 2; i <= 12; ++i) write_all(dir / "reports" / ("client-" + std::to_string(i) + ".txt"), "r");
  prune_crash_reports(dir / "reports");
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "reports" / "client-1.txt"));
  EXPECT_FALSE(std::filesystem::exists(dir / "reports" / "client-2.txt"));
  EXPECT_TRUE(std::filesystem::exists(dir / "reports" / "client-3.txt"));

  // A folder that is a link: nothing in it is pruned.
  for (int i = 1; i <= 12; ++i) write_all(dir / "elsewhere" / ("client-" + std::to_string(i) + ".txt"), "r");
  std::filesystem::create_directory_symlink(dir / "elsewhere", dir / "crashes");
  prune_crash_reports(dir / "crashes");
  // In a real folder two of these twelve would go. They are counted through the real path, and
  // precious.txt adds nothing because its name is no report name.
  EXPECT_EQ(list_crash_reports(dir / "elsewhere").size(), 12u);
}

TEST(CrashReports, NothingIsPrunedAtTenOrFewer) {
  TempDir dir;
  // Ten is the boundary: an eleventh report would be the first to cause a deletion.
  for (int i = 1; i <= 10; ++i) write_all(dir / ("client-" + std::to_string(i) + ".txt"), "r");
  prune_crash_reports(dir.path());
  EXPECT_EQ(list_crash_reports(dir.path()).size(), 10u);
  prune_crash_reports(dir / "missing");  // an unlistable folder is no error
}

// A tie on the number is broken by path, and '+' sorts before '7' in ASCII. Number 7 comes before
// 10, although as text "10" would come first.
TEST(CrashReports, EqualNumbersOrderByPath) {
  CrashReportEntry a{"7", "/r/client-+7.txt"};
  CrashReportEntry b{"7", "/r/client-7.txt"};
  CrashReportEntry c{"10", "/r/client-10.txt"};
  EXPECT_TRUE(crash_report_before(a, b));
  EXPECT_FALSE(crash_report_before(b, a));
  EXPECT_TRUE(crash_report_before(b, c));
}

TEST(CrashReportText, FollowsTheTemplate) {
  CrashReportFields f;
  f.time_stamp = "2026-01-02T03:04:05.006Z";
  f.unix_ms = 1767323045006;
  f.pid = 42;
  // Printed with one decimal, so 12.34 becomes 12.3.
  f.uptime_s = 12.34;
  f.frames = 7;
  f.stage = "world";
  f.args = "tw_client --account a";
  f.game_log_path = "/d/game.log";
  f.thread = "main";
  // Brings its own leading space, because the template puts it straight after the quoted thread
  // name.
  f.location_text = " at src/x.cpp:1:2";
  f.message = "boom";
  f.backtrace = "   0: a\n   1: b";
  const std::string text = crash_report_text(f);
  // The whole text has to match, with the final newline that the backtrace above lacks. The
  // platform at the end of the version line is matched loosely, as it differs between machines.
  const std::regex form(
      "Tarnwick client crash report\n"
      "time: 2026-01-02T03:04:05\\.006Z \\(unix ms 1767323045006\\)\n"
      "version: 0\\.1\\.0 protocol 11 [a-z]+/[a-z0-9_]+\n"
      "pid: 42, up 12\\.3 s, 7 frames, stage world\n"
      "args: tw_client --account a\n"
      "game log: /d/game\\.log\n"
      "thread: 'main' at src/x\\.cpp:1:2\n"
      "panic: boom\n"
      "\n"
      "backtrace:\n"
      "   0: a\n   1: b\n");
  EXPECT_TRUE(std::regex_match(text, form)) << text;
}

}  // namespace
}  // namespace tw::client
