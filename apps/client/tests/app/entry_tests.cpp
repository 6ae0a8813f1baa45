#include <gtest/gtest.h>

#include "tw/client/app/entry.hpp"
#include "tw/common/utf8_path.hpp"

namespace tw::client {
namespace {

// An absolute path on this platform (Windows wants a drive).
std::string abs_path(const std::string& posix_form) {
#ifdef _WIN32
  return "C:" + posix_form;
#else
  return posix_form;
#endif
}

TEST(DataFolders, PrimaryFallbackAndTemporaryInThatOrder) {
  using P = std::vector<std::filesystem::path>;
  const std::filesystem::path bin = abs_path("/opt/tw/bin");
  const std::filesystem::path tmp = abs_path("/tmp");
  DataFolderInputs in;
  in.executable = bin / "tw_client";
  in.temp = tmp;
  in.home = abs_path("/home/u");
  in.tw_data_dir = "rel/data";
  EXPECT_EQ(data_folder_candidates(in), (P{"rel/data", bin, tmp / "tarnwick"}));
  in.tw_data_dir = "";  // empty counts as not set
  EXPECT_EQ(data_folder_candidates(in), (P{abs_path("/home/u/.local/state/tarnwick"), bin, tmp / "tarnwick"}));
  in.local_data_home = abs_path("/state");
  EXPECT_EQ(data_folder_candidates(in), (P{abs_path("/state/tarnwick"), bin, tmp / "tarnwick"}));
  in.local_data_home = "relative/state";  // not absolute: not used
  in.home.reset();
  EXPECT_EQ(data_folder_candidates(in), (P{bin, bin, tmp / "tarnwick"}));
  in.executable.reset();
  EXPECT_EQ(exe_folder_or_temp(in), tmp);
  // Where users have numbers, each has a folder of their own in the
  // temporary folder.
  in.user_id = 1000;
  EXPECT_EQ(data_folder_candidates(in).back(), tmp / "tarnwick-1000");
  EXPECT_EQ(temp_data_folder(in), tmp / "tarnwick-1000");
}

// Folder names are UTF-8 texts; on Windows a path made from the text in the
// system's code page would lose the letters.
TEST(DataFolders, ANonAsciiDataFolderKeepsItsLetters) {
  DataFolderInputs in;
  in.tw_data_dir = "daten/Gr\u00f6\u00dfe/\u6570\u636e";
  const std::filesystem::path primary = data_folder_candidates(in).front();
  EXPECT_EQ(tw::utf8_of(primary), "daten/Gr\u00f6\u00dfe/\u6570\u636e");
  EXPECT_EQ(tw::utf8_of(primary.filename()), "\u6570\u636e");
}

TEST(RedactedArgs, HidesSecretsByKey) {
  struct Case {
    ArgList args;
    std::string shown;
  };
  const Case cases[] = {
      {{"tw", "--account", "ann", "--password", "pw", "--shots=out"},
       "tw --account ann --password <redacted> --shots=out"},
      {{"tw", "--api-token=x", "next"}, "tw --api-token=<redacted> next"},
      {{"tw", "--account", "--password"}, "tw --account --password"},
      {{"tw", "--Secret", "--looks-like-option"}, "tw --Secret <redacted>"},
      {{"tw", "pass=x", "=pwd", "-pwd=y"}, "tw pass=x =pwd -pwd=<redacted>"},
      {{"tw", "--pwd=a=b", "--world", "w"}, "tw --pwd=<redacted> --world w"},
  };
  for (const auto& c : cases) EXPECT_EQ(redacted_args_text(c.args), c.shown);
}

TEST(CollectLines, SplitsAtLineFeedsAndDropsTheCarriageReturnBeforeThem) {
  using L = std::vector<std::string>;
  EXPECT_EQ(collect_lines("a\r\nb\n\nc"), (L{"a", "b", "", "c"}));
  EXPECT_EQ(collect_lines("a\rb\n"), (L{"a\rb"}));
  EXPECT_EQ(collect_lines(""), L{});
}

std::string line(const char* pid, const char* tag, const char* text) {
  return std::string("2026-01-01T00:00:00.000Z [") + pid + "] " + tag + " " + text;
}

TEST(PreviousRun, ReportsARunWithoutExitLine) {
  using L = std::vector<std::string>;
  // Ended properly: no report, even after PANIC lines.
  EXPECT_FALSE(previous_run_report(L{line("5", "START", "x"), line("5", "PANIC", "p"), line("5", "EXIT", "code 0")}));
  // START, ALIVE lines and a PANIC, then nothing.
  const L panicked{line("4", "START", "old"),
                   line("4", "EXIT", "code 0"),
                   line("5", "START", "a"),
                   line("5", "ALIVE", "up 5 s"),
                   line("6", "LOG", "other process"),
                   "garbage",
                   line("5", "PANIC", "thread 'main': boom")};
  EXPECT_EQ(previous_run_report(panicked).value_or(""),
            "run of pid 5 has no EXIT line: it panicked, was killed, crashed natively or is still running; "
            "its last line: " +
                line("5", "PANIC", "thread 'main': boom"));
  // The last START line quotes itself.
  EXPECT_EQ(previous_run_report(L{line("9", "START", "args x")}).value_or(""),
            "run of pid 9 has no EXIT line: it was killed, crashed natively or is still running; its last line: " +
                line("9", "START", "args x"));
  // Another pid's EXIT does not count; nor does an older run's START.
  EXPECT_TRUE(previous_run_report(L{line("7", "START", "s"), line("8", "EXIT", "code 0")}));
  EXPECT_FALSE(previous_run_report(L{"no log format", line("3", "ALIVE", "x")}));
  // The pid is compared as text.
  EXPECT_TRUE(previous_run_report(L{line("07", "START", "s"), line("7", "EXIT", "code 0")}));
}

}  // namespace
}  // namespace tw::client
