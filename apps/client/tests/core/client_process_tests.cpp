// The client program run as a child process with a fresh data folder.
#include <gtest/gtest.h>

#include <regex>

#include "test_support.hpp"
#include "tw/client/core/game_log.hpp"

namespace tw::client {
namespace {

using test::read_all;
using test::run_process;
using test::split_lines;
using test::TempDir;

// Runs the real client executable with its data and configuration folders inside a temporary
// directory, and judges a run by its exit code, its captured output and the parsed game.log.
// Several calls of run() in one test share those folders, which is how a later run finds the log
// of an earlier one. log() and tags() read the file afresh on each call, so they belong after the
// run they are to judge, and they return the lines of all runs so far.
struct ClientRun : ::testing::Test {
  TempDir dir;
  std::filesystem::path data() const { return dir / "data"; }
  std::map<std::string, std::string> env(std::map<std::string, std::string> extra = {}) const {
    // emplace keeps an entry that is already there, so a test that passes its own folder in extra
    // wins over this default.
    extra.emplace("TW_DATA_DIR", data().string());
    extra.emplace("TW_CONFIG_DIR", (dir / "config").string());
    return extra;
  }
  test::ProcessResult run(std::vector<std::string> args, std::map<std::string, std::string> extra = {}) const {
    return run_process(TW_CLIENT_EXE, args, env(std::move(extra)), dir.path());
  }
  std::vector<LogLineParts> log() const {
    std::vector<LogLineParts> out;
    for (const auto& l : split_lines(read_all(data() / "game.log"))) {
      // Lines that do not have the form of a log line are left out, so a test may put filler text
      // into the file.
      if (auto p = parse_log_line(l)) out.push_back(*p);
    }
    return out;
  }
  std::vector<std::string> tags() const {
    std::vector<std::string> out;
    for (const auto& p : log()) out.push_back(p.tag);
    return out;
  }
};

TEST_F(ClientRun, ExitSwitchLeavesWithCodeThreeAndTheNextRunReportsIt) {
  auto first = run({}, {{"TW_CRASH_TEST", "exit"}});
  ASSERT_TRUE(first.exited);
  EXPECT_EQ(first.code, 3);
  // The START lines hold the version, the executable, the arguments and the log path. There is no
  // EXIT line after them, and that absence is what the next run looks for.
  EXPECT_EQ(tags(), (std::vector<std::string>{"START", "START", "START", "START", "LOG"}));
  EXPECT_EQ(log().back().rest, "TW_CRASH_TEST=exit: leaving with code 3 without an EXIT line");
  const std::string first_pid = log().front().pid;
  // Taken before the second run, which appends to the same file and would change what the last
  // line is.
  const std::string last_line = split_lines(read_all(data() / "game.log")).back();

  // A folder without a world ends this run in the orderly way, with code 2 and an EXIT line, so it
  // leaves nothing for a third run to report.
  auto second = run({"--world", (dir / "no-world").string()});
  EXPECT_EQ(second.code, 2);
  std::vector<LogLineParts> lines = log();
  auto previous = std::find_if(lines.begin(), lines.end(), [](const auto& p) { return p.tag == "PREVIOUS"; });
  ASSERT_NE(previous, lines.end());
  EXPECT_EQ(previous->rest, "run of pid " + first_pid +
                                " has no EXIT line: it was killed, crashed natively or is still running; "
                                "its last line: " +
                                last_line);
  // The second run ended properly: a third run reports nothing.
  run({"--world", (dir / "no-world").string()});
  lines = log();
  // The log keeps growing over the three runs, so the single PREVIOUS line is the one written by
  // the second.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const auto& p) { return p.tag == "PREVIOUS"; }), 1);
}

TEST_F(ClientRun, StartLinesNameVersionExecutableArgumentsAndLog) {
  // The value after --api-token= is replaced in the log while the option's name stays. The exit
  // switch ends the run right after the START lines.
  run({"--account", "ann", "--api-token=abc", "x"}, {{"TW_CRASH_TEST", "exit"}});
  auto lines = log();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_TRUE(std::regex_match(lines[0].rest, std::regex(R"(Tarnwick client 0\.1\.0 protocol 11 [a-z]+/[a-z0-9_]+)")))
      << lines[0].rest;
  EXPECT_EQ(lines[1].rest, "exe " + std::filesystem::canonical(TW_CLIENT_EXE).string());
  EXPECT_EQ(lines[2].rest,
            "args " + test::program_as_started(TW_CLIENT_EXE) + " --account ann --api-token=<redacted> x");
  EXPECT_EQ(lines[3].rest, "log " + (data() / "game.log").string());
}

TEST_F(ClientRun, PanicSwitchWritesPanicCrashAndExitLinesAndAReport) {
  auto r = run({}, {{"TW_CRASH_TEST", "panic"}});
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.code, 101);
  auto lines = log();
  // The last three lines are read from the end, so at least three must exist before the
  // subtractions below.
  ASSERT_GE(lines.size(), 3u);
  const auto& panic = lines[lines.size() - 3];
  const auto& crash = lines[lines.size() - 2];
  const auto& exit = lines[lines.size() - 1];
  EXPECT_EQ(panic.tag, "PANIC");
  EXPECT_TRUE(std::regex_match(
      panic.rest, std::regex(R"(thread 'main' at .*startup\.cpp:\d+:\d+: TW_CRASH_TEST=panic: a test panic at boot)")))
      << panic.rest;
  EXPECT_EQ(crash.tag, "CRASH");
  EXPECT_EQ(exit.tag, "EXIT");
  EXPECT_TRUE(
      std::regex_match(exit.rest, std::regex(R"(code 101 panic \(see the PANIC line\) \(up \d+\.\d s, 0 frames\))")))
      << exit.rest;
  EXPECT_NE(r.err.find("PANIC in thread 'main' at "), std::string::npos);

  // Collects the whole crashes folder; exactly one file shows that one panic writes one report.
  auto reports = std::vector<std::filesystem::path>(std::filesystem::directory_iterator(data() / "crashes"), {});
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_TRUE(std::regex_match(reports[0].filename().string(), std::regex(R"(client-\d+\.txt)")));
  EXPECT_EQ(crash.rest, "report written to " + reports[0].string());
  EXPECT_NE(r.err.find("CRASH: report written to " + reports[0].string()), std::string::npos);
  const std::string report = read_all(reports[0]);
  // The report must name the same pid as the PANIC line. The log path goes in through
  // regex_literal, since its dots and backslashes would otherwise act as pattern signs. The last
  // group is written (.|\n)+ because a dot does not match a line break.
  const std::regex form(
      "Tarnwick client crash report\n"
      "time: \\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z \\(unix ms (\\d+)\\)\n"
      "version: 0\\.1\\.0 protocol 11 [a-z]+/[a-z0-9_]+\n"
      "pid: " +
      panic.pid +
      ", up \\d+\\.\\d s, 0 frames, stage boot\n"
      "args: .*tw_client(\\.exe)?\n"
      "game log: " +
      test::regex_literal((data() / "game.log").string()) +
      "\n"
      "thread: 'main' at .*startup\\.cpp:\\d+:\\d+\n"
      "panic: TW_CRASH_TEST=panic: a test panic at boot\n"
      "\n"
      "backtrace:\n"
      "(.|\n)+\n");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(report, m, form)) << report;
  // The captured unix time in milliseconds is also the number in the file name, so the report and
  // its name come from one reading of the clock.
  EXPECT_EQ("client-" + m[1].str() + ".txt", reports[0].filename().string());
}

TEST_F(ClientRun, PasswordNeverReachesTheLogTheReportOrTheOutputs) {
  // The passwords are chosen to occur in the panic text itself, so that there is something to
  // hide.
  struct Case {
    const char* password;
    const char* hidden;  // text of the panic message that holds the password
    const char* shown;   // what stands there instead
  };
  // A one-character password is hidden too.
  const Case cases[] = {{"boot", "at boot", "a test panic at <redacted>"},
                        {"T", "TW_CRASH_TEST", "<redacted>W_CRASH_<redacted>ES<redacted>=panic"}};
  // With the password T each T in TW_CRASH_TEST is replaced, the first letter and both in TEST,
  // which gives three marks.
  for (const auto& c : cases) {
    // A fresh folder for each password. The log of the first case holds TW_CRASH_TEST in the
    // clear, so reading it again would make the second case fail.
    TempDir data_dir;
    auto r = run_process(
        TW_CLIENT_EXE, {"--account", "ann"},
        {{"TW_DATA_DIR", data_dir.path().string()}, {"TW_CRASH_TEST", "panic"}, {"TW_PASSWORD", c.password}},
        dir.path());
    EXPECT_EQ(r.code, 101);
    // The log, both output streams and the crash reports are searched as one text, so a leak in
    // any of them is found.
    std::string everything = read_all(data_dir / "game.log") + r.out + r.err;
    for (const auto& e : std::filesystem::directory_iterator(data_dir / "crashes")) everything += read_all(e.path());
    EXPECT_EQ(everything.find(c.hidden), std::string::npos) << c.password;
    EXPECT_NE(everything.find(c.shown), std::string::npos) << everything;
  }
}

TEST_F(ClientRun, AbortSwitchEndsWithoutExitLine) {
  auto r = run({}, {{"TW_CRASH_TEST", "abort"}});
#ifdef _WIN32
  // The C runtime's abort ends a Windows program with code 3.
  EXPECT_TRUE(r.exited && r.code == 3) << r.code;
#else
  // Abort normally ends the process by a signal, and then exited is false. If a code is reported
  // all the same, it must be neither success nor the 3 of the exit switch.
  EXPECT_FALSE(r.exited && (r.code == 0 || r.code == 3)) << r.code;
#endif
  EXPECT_EQ(log().back().rest, "TW_CRASH_TEST=abort: aborting without an EXIT line");
  EXPECT_EQ(tags().back(), "LOG");
}

TEST_F(ClientRun, MissingWorldEndsWithCodeTwo) {
  const std::string world = (dir / "nowhere").string();
  auto r = run({"--world", world});
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.code, 2);
  // Only the beginning is compared; the reason after the colon is left open.
  EXPECT_EQ(r.err.rfind("cannot load the world from " + world + ": ", 0), 0u) << r.err;
  EXPECT_EQ(r.err.back(), '\n');
  const auto exit = log().back();
  EXPECT_EQ(exit.tag, "EXIT");
  // The EXIT line repeats the console message after the code, so the log alone tells why the
  // client stopped.
  EXPECT_EQ(exit.rest.rfind("code 2 cannot load the world from " + world + ": ", 0), 0u) << exit.rest;
}

TEST_F(ClientRun, PasswordOptionIsRefusedBeforeAnythingElse) {
  // The value may follow as a word of its own or after an equals sign, and the option need not
  // come first. In the last row the value looks like an option itself and is still refused.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--password", "x"}, std::vector<std::string>{"--password=x"},
        std::vector<std::string>{"--account", "a", "--password", "--x"}}) {
    // The exit switch is set as a probe: if the client got as far as its start-up, the code would
    // be 3 and not 2.
    auto r = run(args, {{"TW_CRASH_TEST", "exit"}});
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "--password is not accepted; set the environment variable TW_PASSWORD instead\n");
    EXPECT_EQ(r.out, "");
  }
  // Nothing was started: no data folder, no log.
  EXPECT_FALSE(std::filesystem::exists(data()));
  // A bare --password at the end carries no password and is not refused.
  EXPECT_EQ(run({"--password"}, {{"TW_CRASH_TEST", "exit"}}).code, 3);
}

TEST_F(ClientRun, AnOversizedLogIsMovedAsideAtStart) {
  // Exactly LOG_LIMIT bytes, so a log that has just reached the limit is already moved.
  test::write_all(data() / "game.log", std::string(LOG_LIMIT, 'x'));
  run({}, {{"TW_CRASH_TEST", "exit"}});
  EXPECT_EQ(std::filesystem::file_size(data() / "game.previous.log"), LOG_LIMIT);
  // The new log holds the five lines of this run and none of the old text.
  EXPECT_EQ(split_lines(read_all(data() / "game.log")).size(), 5u);
  EXPECT_EQ(log().front().tag, "START");
}

TEST_F(ClientRun, AStartLineBeyondTheLastSixtyFourKibibytesIsNotJudged) {
  std::string old = "2026-01-01T00:00:00.000Z [77] START old run\n";
  // 70000 bytes of filler are more than 64 KiB, 65536 bytes, and push the START line out of the
  // part that is examined. That old run has no EXIT line, so it would be reported if it were seen.
  old += std::string(70000, 'z') + "\n";
  test::write_all(data() / "game.log", old);
  run({}, {{"TW_CRASH_TEST", "exit"}});
  for (const auto& p : log()) EXPECT_NE(p.tag, "PREVIOUS");
}

TEST_F(ClientRun, AHardLinkedLogIsMovedAsideAndTheOtherFileKept) {
  test::write_all(dir / "other.txt", "precious\n");
  std::filesystem::create_directories(data());
  // A hard link is a second name for the same file, so anything appended to game.log would end up
  // in other.txt too.
  std::filesystem::create_hard_link(dir / "other.txt", data() / "game.log");
  auto r = run({}, {{"TW_CRASH_TEST", "exit"}});
  EXPECT_EQ(r.code, 3);
  EXPECT_EQ(read_all(dir / "other.txt"), "precious\n");
  // The old content is still there under the new name, and the log starts as a new file of its
  // own.
  EXPECT_EQ(read_all(data() / "game.log.linked"), "precious\n");
  EXPECT_EQ(log().front().tag, "START");
}

TEST_F(ClientRun, ALinkedCrashesFolderIsNotUsed) {
  const std::filesystem::path elsewhere = dir / "elsewhere";
  std::filesystem::create_directories(elsewhere);
  // Twelve files named like crash reports. Writing, overwriting or deleting through the link would
  // show in their contents or in their number.
  for (int i = 1; i <= 12; ++i) test::write_all(elsewhere / ("client-" + std::to_string(i) + ".txt"), "mine");
  std::filesystem::create_directories(data());
  std::error_code link_error;
  // The overload with an error code does not throw, so a system that does not allow the link leads
  // to a skipped test and not to a failure.
  std::filesystem::create_directory_symlink(elsewhere, data() / "crashes", link_error);
  if (link_error) GTEST_SKIP() << "this system makes no symbolic links: " << link_error.message();
  auto r = run({}, {{"TW_CRASH_TEST", "panic"}});
  // Refusing the folder does not change how the run ends: the code is still that of a panic.
  EXPECT_EQ(r.code, 101);
  std::size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(elsewhere)) {
    ++files;
    EXPECT_EQ(read_all(e.path()), "mine");
  }
  EXPECT_EQ(files, 12u);
  const auto lines = log();
  bool refused = false;
  for (const auto& l : lines) {
    if (l.tag == "CRASH") refused = l.rest == "could not write a report: crashes is not a folder of this user";
  }
  EXPECT_TRUE(refused);
}

TEST_F(ClientRun, PasswordInsidePathsNeverReachesTheConsole) {
  // The password is part of a folder name here, so it would come out with the path in the error
  // message. Just the matching part is replaced and the rest of the path stays readable.
  const std::string world = (dir / "sekrit-world").string();
  auto r = run({"--world", world}, {{"TW_PASSWORD", "sekrit"}});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ((r.out + r.err).find("sekrit"), std::string::npos) << r.err;
  const std::string shown = (dir / "<redacted>-world").string();
  EXPECT_EQ(r.err.rfind("cannot load the world from " + shown + ": ", 0), 0u) << r.err;

  // An empty world has no map to write: the refusal names the path.
  test::write_all(dir / "empty" / "world.ron", "(generator: 2, water_level: 1.0, regions: [])");
  // The same check for the path of the map file, which reaches the console through a different
  // message.
  auto map = run({"--world", (dir / "empty").string(), "--map-png", (dir / "sekrit.png").string()},
                 {{"TW_PASSWORD", "sekrit"}});
  EXPECT_EQ(map.code, 2);
  EXPECT_EQ((map.out + map.err).find("sekrit"), std::string::npos) << map.err;
  EXPECT_EQ(map.err.rfind("cannot write " + (dir / "<redacted>.png").string() + ": ", 0), 0u) << map.err;
}

// The map file opens no window, so the window, GL-context and sound libraries
// (and the dozens they bring) are never loaded: the dynamic loader's own
// account of the run names none of them.
TEST_F(ClientRun, MapFileLoadsNoWindowOrSoundLibrary) {
  // One flat region at height 0 with the water at -5: a small world that still gives a map to
  // write, unlike the empty one above.
  test::write_all(dir / "world" / "world.ron", "(generator: 2, water_level: -5.0, regions: [\"0_0.ron\"])\n");
  test::write_all(dir / "world" / "regions" / "0_0.ron",
                  "(id: (0, 0), name: \"Plain\", role: Road, open: Always,\n"
                  " terrain: (seed: 1, base: 0.0, hills: 0.0, hill_scale: 100.0))\n");
  // With LD_DEBUG=libs the dynamic loader of glibc writes each library it searches for and
  // initialises to the error output.
  auto r = run({"--world", (dir / "world").string(), "--map-png", (dir / "map.png").string()}, {{"LD_DEBUG", "libs"}});
  ASSERT_EQ(r.code, 0) << r.err;
  // Other loaders ignore the variable, and the missing names would then prove nothing, so the test
  // is skipped. The exit code has already been checked by then.
  if (r.err.find("calling init:") == std::string::npos) GTEST_SKIP() << "the dynamic loader does not report";
  // The names carry no full file version, so a find matches whichever build of the library is
  // installed.
  for (const char* library : {"libSDL2-2.0", "libSDL2_mixer", "libvorbisfile", "libasound", "libX11"}) {
    EXPECT_EQ(r.err.find(library), std::string::npos) << library;
  }
}

}  // namespace
}  // namespace tw::client
