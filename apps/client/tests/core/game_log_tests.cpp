/*
 * Covers the game log from its text helpers up to the file on disk. The helpers for time stamps,
 * secret names, scrubbing, folding, event text and exit text are called directly with small
 * tables. The other tests open a log on a temporary folder, write lines through it and read the
 * files back, often through the line parser. The rotation tests depend on the size the log starts
 * with, so they prepare the file before opening it or pass a small limit.
 */
#include <gtest/gtest.h>

#include <atomic>

#include <chrono>
#include <regex>
#include <set>
#include <thread>

#include "test_support.hpp"
#include "tw/client/core/game_log.hpp"

namespace tw::client {
namespace {

using test::read_all;
using test::TempDir;
using test::write_all;

// Opens a log on game.log in a folder that must already exist, since the result of the open is
// used unchecked. The starting size is taken from the file's length, so bytes written before the
// open count towards the limit. Without that, the rotation tests that fill the file first would
// never see it move.
std::unique_ptr<GameLog> open_log(const std::filesystem::path& folder, std::optional<std::string> secret = {},
                                  std::uint64_t limit = LOG_LIMIT) {
  LogFile file;
  file.path = folder / "game.log";
  file.handle = *AppendFile::open(file.path, false);
  file.size = file.handle.length().value_or(0);
  file.limit = limit;
  return std::make_unique<GameLog>(folder, "prog", std::move(secret), std::chrono::steady_clock::now(),
                                   std::move(file));
}

TEST(UtcStamp, FormatsProlepticGregorianDatesInUtc) {
  using namespace std::chrono;
  struct Case {
    std::int64_t ms;
    const char* text;
  };
  // Times before 1970 are held at the epoch, so -5 gives the same text as 0. The two 2100 rows are
  // one millisecond apart and step from 28 February straight to 1 March.
  const Case cases[] = {
      {0, "1970-01-01T00:00:00.000Z"},
      {-5, "1970-01-01T00:00:00.000Z"},
      {951782400123, "2000-02-29T00:00:00.123Z"},   // leap day of a year divisible by 400
      {4107542399999, "2100-02-28T23:59:59.999Z"},  // 2100 has no leap day
      {4107542400000, "2100-03-01T00:00:00.000Z"},
      {7258118399999, "2199-12-31T23:59:59.999Z"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utc_stamp(system_clock::time_point(milliseconds(c.ms))), c.text) << c.ms;
    // The form written without allocating (for a signal handler) is the same.
    char fixed[UTC_STAMP_CHARS];
    // This form takes an unsigned count, so the caller has to clamp: -5 cast as it stands would
    // become a huge time. The buffer gets no terminator to rely on, hence the string built with an
    // explicit size.
    write_utc_stamp(c.ms < 0 ? 0 : static_cast<std::uint64_t>(c.ms), fixed);
    EXPECT_EQ(std::string(fixed, sizeof fixed), c.text) << c.ms;
  }
  // Sub-millisecond parts are cut, not rounded.
  EXPECT_EQ(utc_stamp(system_clock::time_point(nanoseconds(1999999))), "1970-01-01T00:00:00.001Z");
  EXPECT_EQ(unix_millis(system_clock::time_point(milliseconds(-1))), 0u);
  EXPECT_EQ(unix_millis(system_clock::time_point(milliseconds(1234))), 1234u);
}

TEST(SecretKey, MatchesTheFourWordsInAnyAsciiCase) {
  for (const char* yes : {"--Password", "--api-TOKEN", "--pwd", "SECRET", "--passphrase"}) {
    EXPECT_TRUE(is_secret_key(yes)) << yes;
  }
  // "--pas" is one letter short of the "pass" in "--passphrase", and the "Ä" in "--PÄSS" is not
  // matched with a plain "A".
  for (const char* no : {"--account", "--world", "--pas", "", "--PÄSS"}) EXPECT_FALSE(is_secret_key(no)) << no;
}

// The search goes on after each replacement, so matches do not overlap: "aaa" with "aa" gives one
// marker and a left-over "a". The marker itself contains an "a", so scanning it again for the
// one-letter secret would never settle. An empty secret matches nothing and leaves the text as it
// is.
TEST(Scrub, ReplacesEveryOccurrenceLeftToRight) {
  EXPECT_EQ(scrub_text("hunter2 and hunter2", "hunter2"), "<redacted> and <redacted>");
  EXPECT_EQ(scrub_text("aaaa", "aa"), "<redacted><redacted>");
  EXPECT_EQ(scrub_text("aaa", "aa"), "<redacted>a");
  EXPECT_EQ(scrub_text("xyz", ""), "xyz");
  // Even a one-character password never reaches the log.
  EXPECT_EQ(scrub_text("a-b-a", "a"), "<redacted>-b-<redacted>");
}

TEST(Fold, JoinsLinesWithoutTrailingSpace) {
  struct Case {
    std::string in;
    std::string out;
  };
  // In the first row the four lines are "first  ", "", "   " and " last". Blank ones are dropped
  // and space at the end of a line is cut, but leading space stays, which gives two spaces after
  // the bar.
  const Case cases[] = {
      {"first  \r\n\n   \n last", "first |  last"},
      {"a\rb", "a\rb"},              // CR without LF: one line, CR kept
      {"trailing  ", "trailing  "},  // no line break: unchanged
      {"x\n", "x"},
      {"\n\n", ""},
      {"a\u3000\nb", "a | b"},  // Unicode white space is trimmed too
      {"  lead\nnext\t", "  lead | next"},
  };
  for (const auto& c : cases) EXPECT_EQ(fold_log_text(c.in), c.out) << c.in;
}

TEST(ParseLogLine, GivesBackWhatWasWritten) {
  TempDir dir;
  auto log = open_log(dir.path());
  log->write_line("STAGE", "login (first frame after 1.5 s)", false);
  log->write_line("EXIT", "", false);
  auto lines = test::split_lines(read_all(dir / "game.log"));
  ASSERT_EQ(lines.size(), 2u);
  auto p = parse_log_line(lines[0]);
  ASSERT_TRUE(p);
  // The process id is kept as text, so it is compared with text.
  EXPECT_EQ(p->pid, std::to_string(tw::testing::this_process_id()));
  EXPECT_EQ(p->tag, "STAGE");
  EXPECT_EQ(p->rest, "login (first frame after 1.5 s)");
  // Written by hand with nothing after the tag, not even a space; the rest is then empty and the
  // line still parses.
  auto q = parse_log_line("2026 [7] EXIT");
  ASSERT_TRUE(q);
  EXPECT_EQ(q->tag, "EXIT");
  EXPECT_EQ(q->rest, "");
  EXPECT_FALSE(parse_log_line("no brackets here"));
  // The bracket is never closed, so there is no process id to take.
  EXPECT_FALSE(parse_log_line("stamp [12 START x"));
}

TEST(WriteLine, EightThreadsWriteWholeLinesThatNeverInterleave) {
  TempDir dir;
  auto log = open_log(dir.path());
  constexpr int kThreads = 8;
  constexpr int kLines = 2000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // Between 0 and 36 dots are added so that line lengths vary and a torn or mixed line would
      // break the pattern below. All 16,000 lines have to fit under the log limit, as a rotation
      // would carry some of them off to another file.
      for (int i = 0; i < kLines; ++i)
        log->write_line("LOG",
                        "thread " + std::to_string(t) + " line " + std::to_string(i) +
                            std::string(static_cast<std::size_t>(i % 37), '.'),
                        false);
    });
  }
  for (auto& th : threads) th.join();
  const std::string text = read_all(dir / "game.log");
  auto lines = test::split_lines(text);
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLines));
  const std::regex format(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z \[(\d+)\] LOG thread (\d) line (\d+)\.*$)");
  std::vector<int> next(kThreads, 0);
  for (const auto& line : lines) {
    std::smatch m;
    // Fatal on purpose: the capture groups read below exist only after a match.
    ASSERT_TRUE(std::regex_match(line, m, format)) << line;
    EXPECT_EQ(m[1].str(), std::to_string(tw::testing::this_process_id()));
    const int t = std::stoi(m[2].str());
    // Each thread's lines arrive whole and in its own order.
    EXPECT_EQ(std::stoi(m[3].str()), next[static_cast<std::size_t>(t)]++);
  }
  EXPECT_EQ(text.back(), '\n');
  // A carriage return would show that line ends were translated on the way to the file.
  EXPECT_EQ(text.find('\r'), std::string::npos);
}

TEST(WriteLine, ScrubsTheSecretAndFoldsTheText) {
  TempDir dir;
  auto log = open_log(dir.path(), std::string("s3cret"));
  // The final line break adds no bar, and the two spaces before it go as well. Both copies of the
  // secret are replaced, one on either side of the fold.
  log->write_line("LOG", "user typed s3cret\nthen s3cret again  \n", false);
  auto p = parse_log_line(test::split_lines(read_all(dir / "game.log")).at(0));
  ASSERT_TRUE(p);
  EXPECT_EQ(p->rest, "user typed <redacted> | then <redacted> again");
}

// A message holding a data URI ran to 120,000 characters on one line.
TEST(WriteLine, CutsALongTextWithAMarkerOnACharacterBoundary) {
  TempDir dir;
  auto log = open_log(dir.path());
  const std::string uri = "data:application/octet-stream;base64," + std::string(120000, 'A');
  // This text is plain ASCII, so the cut falls exactly at the limit. It has 26 + 37 + 120,000 =
  // 120,063 bytes, and the marker counts those beyond the limit.
  log->write_line("LOG", "ERROR assets: cannot load " + uri, false);
  // Two-byte characters straddling the cut are never split.
  log->write_line("LOG", std::string(MAX_LOG_TEXT_BYTES - 1, 'x') + "\u00e9\u00e9", false);
  log->write_line("LOG", std::string(MAX_LOG_TEXT_BYTES, 'y'), false);
  auto lines = test::split_lines(read_all(dir / "game.log"));
  ASSERT_EQ(lines.size(), 3u);
  auto first = parse_log_line(lines[0]);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->rest.rfind("ERROR assets: cannot load data:", 0), 0u);
  const std::size_t full = std::string("ERROR assets: cannot load ").size() + uri.size();
  // The marker comes on top of the limit, so a cut text is somewhat longer than
  // MAX_LOG_TEXT_BYTES.
  EXPECT_EQ(first->rest.substr(MAX_LOG_TEXT_BYTES),
            " [cut: " + std::to_string(full - MAX_LOG_TEXT_BYTES) + " more bytes]");
  auto second = parse_log_line(lines[1]);
  ASSERT_TRUE(second);
  // The text is three bytes over the limit, but a cut there would fall inside the first "é". It
  // moves back one byte, leaving both two-byte characters out, so four bytes are counted.
  EXPECT_EQ(second->rest, std::string(MAX_LOG_TEXT_BYTES - 1, 'x') + " [cut: 4 more bytes]");
  auto third = parse_log_line(lines[2]);
  ASSERT_TRUE(third);
  EXPECT_EQ(third->rest, std::string(MAX_LOG_TEXT_BYTES, 'y')) << "a text exactly at the limit stays whole";
}

TEST(Rotation, MovesTheLogAsideBeforeItWouldPassTheLimit) {
  TempDir dir;
  write_all(dir / "game.log", std::string(5242870, 'x'));
  auto log = open_log(dir.path());
  // The new line is at least 54 bytes long, and the size is checked before writing. The old file
  // therefore moves with its 5,242,870 bytes unchanged and the line opens a new one.
  log->write_line("LOG", "twenty bytes of text", false);
  EXPECT_EQ(std::filesystem::file_size(dir / "game.previous.log"), 5242870u);
  auto lines = test::split_lines(read_all(dir / "game.log"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(" LOG twenty bytes of text"), std::string::npos);
}

TEST(Rotation, ALineThatEndsExactlyAtTheLimitStaysInTheFile) {
  TempDir dir;
  const std::string text = "fits";
  // stamp (24) + " [" + pid + "] " + tag + " " + text + "\n"
  const std::string pid = std::to_string(tw::testing::this_process_id());
  // With a four-digit process id this is 24 + 2 + 4 + 2 + 3 + 1 + 4 + 1 = 41 bytes. The filler is
  // shorter than the limit by just that much, so the first line ends on it.
  const std::size_t line_len = 24 + 2 + pid.size() + 2 + 3 + 1 + text.size() + 1;
  write_all(dir / "game.log", std::string(LOG_LIMIT - line_len, 'x'));
  auto log = open_log(dir.path());
  log->write_line("LOG", text, false);
  EXPECT_FALSE(std::filesystem::exists(dir / "game.previous.log"));
  EXPECT_EQ(std::filesystem::file_size(dir / "game.log"), LOG_LIMIT);
  // The file is now full to the last byte, so a line of whatever length has to move it aside.
  log->write_line("LOG", "over", false);
  EXPECT_EQ(std::filesystem::file_size(dir / "game.previous.log"), LOG_LIMIT);
}

TEST(Rotation, ALineLongerThanTheLimitGoesWholeIntoAnEmptyFile) {
  TempDir dir;
  // With a limit of 100 the 300-byte text can fit nowhere. Moving an empty file aside would gain
  // nothing, so the line is written whole and the next one causes the rotation.
  auto log = open_log(dir.path(), std::nullopt, 100);
  const std::string big(300, 'b');
  log->write_line("LOG", big, false);
  EXPECT_FALSE(std::filesystem::exists(dir / "game.previous.log"));
  EXPECT_NE(read_all(dir / "game.log").find(big), std::string::npos);
  log->write_line("LOG", "next", false);
  EXPECT_NE(read_all(dir / "game.previous.log").find(big), std::string::npos);
  auto lines = test::split_lines(read_all(dir / "game.log"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(" LOG next"), std::string::npos);
}

TEST(Rotation, AFailedMoveTruncatesTheLogAndWritingGoesOn) {
  TempDir dir;
  // A non-empty folder in the way makes the rename fail.
  write_all(dir / "game.previous.log" / "blocker", "x");
  auto log = open_log(dir.path(), std::nullopt, 100);
  // With stamp, process id and tag this line passes 100 bytes, but it goes into an empty file. The
  // next line needs the move that fails, and this one is lost with the truncation: the log keeps
  // its limit at the cost of old text.
  log->write_line("LOG", std::string(90, 'a'), false);
  log->write_line("LOG", "after", false);
  auto lines = test::split_lines(read_all(dir / "game.log"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(" LOG after"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "game.previous.log"));
}

TEST(LogLayer, FormatsLevelSourceMessageAndFields) {
  EXPECT_EQ(log_event_text("INFO", "tw_client::ui::menu", {{"message", "loaded"}, {"count", "3"}, {"name", "x"}}),
            "INFO tw_client::ui::menu: loaded count=3 name=x");
  // The message is put first without its key wherever it stands in the list, and the other fields
  // keep their order. With no fields at all the text still ends in a colon and a space.
  EXPECT_EQ(log_event_text("WARN", "src", {{"a", "1"}, {"message", "late"}}), "WARN src: late a=1");
  EXPECT_EQ(log_event_text("ERROR", "src", {}), "ERROR src: ");
}

TEST(ExitLine, TextCarriesCodeReasonUptimeAndFrames) {
  // Uptime and frame count depend on the running process, so just their form is checked.
  const std::regex form(R"(code 2 bad thing \(up \d+\.\d s, \d+ frames\))");
  EXPECT_TRUE(std::regex_match(exit_line_text(2, "bad thing"), form)) << exit_line_text(2, "bad thing");
}

}  // namespace
}  // namespace tw::client
