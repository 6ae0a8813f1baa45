/*
 * Checks last_lines on strings held in memory and log_tail on files written to a scratch folder.
 * The first test fixes how lines are split, counted and joined again. The second covers reading,
 * the replacement of invalid UTF-8 and paths that give no text.
 */
#include "log_tail.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace tw::launcher {
namespace {

TEST(LogTail, KeepsTheLastFifteenLines) {
  struct Case {
    const char* what;
    std::string text;
    std::string tail;
  };
  std::string twenty;
  std::string last_fifteen;
  // Lines l1 to l20 go in with CRLF endings. Five of them drop out, so the expected tail runs from
  // l6 to l20, joined by bare line feeds with none at the end.
  for (int i = 1; i <= 20; ++i) {
    const std::string line = std::string("l").append(std::to_string(i));
    twenty += line + "\r\n";
    if (i >= 6) last_fifteen += (i > 6 ? "\n" : "") + line;
  }
  const Case cases[] = {
      {"empty", "", ""},
      {"three lines", "a\nb\nc\n", "a\nb\nc"},
      {"no final line break", "a\nb\nc", "a\nb\nc"},
      {"carriage returns before line breaks", "a\r\nb\r\n", "a\nb"},
      {"a lone carriage return stays", "a\rb\n", "a\rb"},
      {"empty lines count", "\n\n", "\n"},
      {"more than fifteen", twenty, last_fifteen},
      {"text after a final CR", "a\r", "a\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(last_lines(c.text, LOG_TAIL_LINES), c.tail);
  }
}

TEST(LogTail, ReadsFilesReplacesInvalidBytesAndTreatsUnreadableFilesAsEmpty) {
  fs::path folder = fs::temp_directory_path() /
                    ("tw-log-tail-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  fs::create_directories(folder);
  // The temporary stream closes at the end of its statement, so the bytes are on disk before the
  // path reaches log_tail.
  auto write = [&](const char* name, const std::string& bytes) {
    std::ofstream(folder / name, std::ios::binary) << bytes;
    return folder / name;
  };
  EXPECT_EQ(log_tail(write("good.log", "caf\xC3\xA9\r\nend")), "caf\xC3\xA9\nend");
  // A corrupt asset's error copied raw bytes to the client's output: the
  // last lines still show, each bad sequence as one U+FFFD.
  EXPECT_EQ(log_tail(write("bad.log", "fine\nbroken \xC3(\n")), "fine\nbroken \xEF\xBF\xBD(");
  // E2 82 starts a three-byte sequence that the file's end cuts short; both bytes together become
  // one U+FFFD.
  EXPECT_EQ(log_tail(write("truncated.log", "cut \xE2\x82")), "cut \xEF\xBF\xBD");
  EXPECT_EQ(log_tail(folder / "missing.log"), "");
  EXPECT_EQ(log_tail(folder), "");
  std::error_code ec;
  fs::remove_all(folder, ec);
}

}  // namespace
}  // namespace tw::launcher
