// The launcher's flow against a stand-in client and loopback ports, with the
// message boxes replaced by recorded answers.
#include "launcher.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "loopback.hpp"
#include "platform.hpp"
#include "probe.hpp"

namespace fs = std::filesystem;
using tw::launcher::testing::LoopbackPort;

namespace tw::launcher {
namespace {

// One message box the launcher wanted to show; run() appends them to calls_ in order.
struct DialogCall {
  std::string kind;  // "ask" or "error"
  std::string text;
};

// Binary mode keeps "\r\n" as it is. A file that does not exist reads as empty, which lets a test
// look into a log before it is there.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file_text(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::string loopback_address(std::uint16_t port) { return "127.0.0.1:" + std::to_string(port); }

// Begins with the bracket that closes the problem text, so that problem_in_question can cut out
// exactly what stands between the brackets.
const std::string QUESTION_END =
    ").\n\nCheck this computer's internet connection, and that outgoing connections to\n"
    "port 4000 are not blocked (firewall). Otherwise the server may be down: try later.\n\n"
    "Start the game anyway?";

// The problem text inside the question, or "?" when the text is not the
// question for this address.
std::string problem_in_question(const std::string& text, const std::string& address) {
  std::string start = "The game server " + address + " does not answer (";
  // The length check comes first: without it, start and end could overlap in a short text and the
  // subtraction below would wrap around.
  if (text.rfind(start, 0) != 0 || text.size() < start.size() + QUESTION_END.size()) return "?";
  if (text.compare(text.size() - QUESTION_END.size(), QUESTION_END.size(), QUESTION_END) != 0) return "?";
  return text.substr(start.size(), text.size() - start.size() - QUESTION_END.size());
}

std::string numbered_lines(int from, int to) {
  std::string out;
  for (int i = from; i <= to; ++i) out += (i > from ? "\nline " : "line ") + std::to_string(i);
  return out;
}

class LauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name) {
      // Names of parameterised tests contain "/", which would make a nested folder.
      if (c == '/') c = '-';
    }
    // A blank in the folder name: the client's path must reach it whole.
    root_ = fs::temp_directory_path() /
            ("tw launcher " + name + " " + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    app_ = root_ / "app";
    temp_ = root_ / "temp";
    fs::create_directories(app_);
    fs::create_directories(temp_);
  }

  void TearDown() override { remove_when_released(root_); }

  // A client that has just ended (or outlived the launcher) may still hold
  // its program file for a moment on systems that lock running programs.
  static bool remove_when_released(const fs::path& folder) {
    // Tries for about five seconds. A folder that does not exist counts as removed, since
    // remove_all reports no error for it.
    for (int attempt = 0; attempt < 50; ++attempt) {
      std::error_code ec;
      fs::remove_all(folder, ec);
      if (!ec) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  void fresh_app_folder() {
    // An ASSERT in a helper ends only the helper: the calling test goes on, though already marked
    // as failed.
    ASSERT_TRUE(remove_when_released(app_)) << path_text(app_);
    fs::create_directories(app_);
  }

  fs::path client_path() const { return app_ / CLIENT_FILE_NAME; }
  fs::path seen_path() const { return app_ / "stand_in_seen.txt"; }

  void install_client(const std::string& orders) {
    fs::path stand_in = own_executable_path().parent_path() / (std::string("tw_stand_in_client") + EXE_SUFFIX);
    fs::copy_file(stand_in, client_path());
    write_file_text(app_ / "stand_in.txt", orders);
  }

  int run(const std::string& address, bool answer = false) {
    LauncherSetup setup;
    // Only the folder part matters here: no file by this name is created, but the client and the
    // log are looked for beside it.
    setup.self_path = app_ / "launcher";
    setup.server_address = address;
    setup.build_id = "test-build";
    setup.temp_folder = temp_;
    Dialogs dialogs;
    // The default answer is no, so a question that a test did not expect shows up both in calls_
    // and as exit code 1.
    dialogs.ask_yes_no = [this, answer](const std::string& text) {
      calls_.push_back({"ask", text});
      return answer;
    };
    dialogs.show_error = [this](const std::string& text) { calls_.push_back({"error", text}); };
    return launcher_main(setup, dialogs);
  }

#ifdef _WIN32
  static constexpr const char* EXE_SUFFIX = ".exe";
#else
  static constexpr const char* EXE_SUFFIX = "";
#endif

  fs::path root_;
  fs::path app_;
  fs::path temp_;
  std::vector<DialogCall> calls_;
};

TEST_F(LauncherTest, MissingClientIsReportedWithItsPath) {
  struct Case {
    const char* what;
    bool folder;  // a folder by the client's name is no client either
  };
  for (Case c : {Case{"nothing", false}, Case{"a folder", true}}) {
    SCOPED_TRACE(c.what);
    calls_.clear();
    // The first case leaves nothing behind in app_, so the folder can be made without clearing up.
    if (c.folder) fs::create_directory(client_path());
    // The server answers, so the missing client is the only thing that can go wrong.
    LoopbackPort server(true);
    EXPECT_EQ(run(loopback_address(server.port())), 1);
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(calls_[0].kind, "error");
    EXPECT_EQ(calls_[0].text, std::string("The game (") + CLIENT_FILE_NAME + ") was not found next to the launcher:\n" +
                                  path_text(client_path()) +
                                  "\n\nExtract the whole zip into one folder and start the launcher from there.");
    // The launcher must not leave a log behind when there is no client to write one.
    EXPECT_FALSE(fs::exists(app_ / LOG_FILE_NAME));
  }
}

TEST_F(LauncherTest, StartsTheClientWithTheServerAddressWhenTheServerAnswers) {
  install_client("print 2\n");
  LoopbackPort server(true);
  std::string address = loopback_address(server.port());
  // Whole seconds taken before and after the run bracket the start time in the log's header.
  long long before =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  EXPECT_EQ(run(address), 0);
  long long after =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  EXPECT_TRUE(calls_.empty());

  // The log: the header line, then what the client printed.
  std::string log = read_file(app_ / LOG_FILE_NAME);
  std::smatch m;
  // The dots of the address are escaped so that they match only dots, and "\r?" accepts the line
  // ends of Windows as well.
  ASSERT_TRUE(std::regex_match(
      log, m,
      std::regex(R"(\[launcher\] server )" + std::regex_replace(address, std::regex(R"(\.)"), R"(\.)") +
                 R"(, build test-build, started epoch (\d+)\nline 1\r?\nline 2\r?\n)")))
      << log;
  long long epoch = std::stoll(m[1].str());
  EXPECT_GE(epoch, before);
  EXPECT_LE(epoch, after);

  // Arguments, working folder and standard input as the client saw them.
  std::ifstream seen(seen_path(), std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(seen, line);) lines.push_back(line);
  // Exactly four lines: the folder, two arguments and the state of standard input. One argument
  // more or less fails here.
  ASSERT_EQ(lines.size(), 4u);
  ASSERT_EQ(lines[0].rfind("cwd ", 0), 0u);
  // Compares the folders themselves, not their spelling, which differs when the temporary folder
  // is reached through a link.
  EXPECT_TRUE(fs::equivalent(fs::path(lines[0].substr(4)), app_)) << lines[0];
  EXPECT_EQ(lines[1], "arg --server");
  EXPECT_EQ(lines[2], "arg " + address);
  EXPECT_EQ(lines[3], "stdin empty");
}

TEST_F(LauncherTest, UnansweredServerAsksAndFollowsTheAnswer) {
  for (bool answer : {false, true}) {
    SCOPED_TRACE(answer ? "yes" : "no");
    calls_.clear();
    // The seen file and the log are the evidence of a start, so those of the first answer must be
    // gone before the second.
    fresh_app_folder();
    install_client("");
    LoopbackPort refusing(false);
    std::string address = loopback_address(refusing.port());
    // After a yes, the client has no orders and ends well, hence 0; after a no, the launcher gives
    // up with 1.
    EXPECT_EQ(run(address, answer), answer ? 0 : 1);
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(calls_[0].kind, "ask");
    std::string problem = problem_in_question(calls_[0].text, address);
    EXPECT_NE(problem, "?") << calls_[0].text;
    EXPECT_FALSE(problem.empty());
    EXPECT_EQ(fs::exists(seen_path()), answer);
    EXPECT_EQ(fs::exists(app_ / LOG_FILE_NAME), answer);
  }
}

TEST_F(LauncherTest, AnAddressThatCannotBeResolvedNamesItsProblem) {
  install_client("");
  struct Case {
    std::string address;
    std::string problem;
  };
  // 0 and 65536 lie just outside the valid ports on either side. These texts come from the
  // launcher's own address check, so they can be compared whole.
  const Case cases[] = {
      {"127.0.0.1", "the address 127.0.0.1 is not valid: no port given"},
      {"127.0.0.1:0", "the address 127.0.0.1:0 is not valid: the port \"0\" is not a number from 1 to 65535"},
      {"127.0.0.1:65536",
       "the address 127.0.0.1:65536 is not valid: the port \"65536\" is not a number from 1 to 65535"},
      {"127.0.0.1:http", "the address 127.0.0.1:http is not valid: the port \"http\" is not a number from 1 to 65535"},
      {":4000", "the address :4000 is not valid: no host name given"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    calls_.clear();
    EXPECT_EQ(run(c.address), 1);
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(problem_in_question(calls_[0].text, c.address), c.problem);
  }

  // A name with an empty label never leaves the resolver; its text is the
  // system's own.
  calls_.clear();
  EXPECT_EQ(run("a..b:4000"), 1);
  ASSERT_EQ(calls_.size(), 1u);
  std::string problem = problem_in_question(calls_[0].text, "a..b:4000");
  std::string start = "the address a..b:4000 is not valid: ";
  // Only the launcher's part is compared; of the system's part it is enough that it is not empty.
  EXPECT_EQ(problem.rfind(start, 0), 0u) << problem;
  EXPECT_GT(problem.size(), start.size()) << problem;
  // The app folder was not cleared in between, so this covers all the runs above: none of them
  // started the client.
  EXPECT_FALSE(fs::exists(seen_path()));
}

TEST_F(LauncherTest, ProbeTriesEachAddressInTurn) {
  LoopbackPort refusing(false);
  LoopbackPort listening(true);
  auto refused = resolve_address(loopback_address(refusing.port()));
  auto open = resolve_address(loopback_address(listening.port()));
  ASSERT_TRUE(refused.has_value());
  ASSERT_TRUE(open.has_value());
  // A numeric IPv4 address resolves to a single entry, so front() below is the whole result.
  ASSERT_EQ(refused->size(), 1u);
  ASSERT_EQ(open->size(), 1u);

  EXPECT_EQ(probe_addresses({}), std::optional<std::string>("no address"));
  // The refused address comes first, so success here proves that the probe goes on after a
  // failure.
  EXPECT_EQ(probe_addresses({refused->front(), open->front()}), std::nullopt);
  auto problem = probe_addresses({refused->front(), refused->front()});
  ASSERT_TRUE(problem.has_value());
  // Compared with a direct attempt, because the text of a refusal depends on the system and its
  // language.
  EXPECT_EQ(problem, try_connect(refused->front(), CONNECT_TIMEOUT));
  EXPECT_NE(problem->find("os error"), std::string::npos) << *problem;
}

TEST_F(LauncherTest, ImmediateFailureShowsTheExitStatusAndTheLogTail) {
  struct Case {
    std::string order;
    std::string status;
  };
  std::vector<Case> cases = {
      {"exit 3", "exit code: 3"},
#ifdef _WIN32
      {"exit 0xC0000005", "exit code: 0xc0000005"},
      {"exit 0x7FFFFFFF", "exit code: 2147483647"},
#else
      {"signal 9", "signal: 9 (SIGKILL)"},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    calls_.clear();
    fresh_app_folder();
    // Twenty lines and one on standard error push the header out of the tail.
    install_client("print 20\nstderr oops\n" + c.order + "\n");
    LoopbackPort server(true);
    EXPECT_EQ(run(loopback_address(server.port())), 1);
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(calls_[0].kind, "error");
    EXPECT_EQ(calls_[0].text, "The game ended at once (" + c.status + ").\n\nLast lines of " +
                                  path_text(app_ / LOG_FILE_NAME) + ":\n" + numbered_lines(7, 20) + "\noops");
  }
}

TEST_F(LauncherTest, ClientStillRunningAfterFiveSecondsIsLeftRunning) {
  // The client outlasts the five seconds the launcher watches it, so "done" can only be written
  // after the launcher has let go.
  install_client("sleep 6500\nstderr done\n");
  LoopbackPort server(true);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(run(loopback_address(server.port())), 0);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_TRUE(calls_.empty());
  // The launcher let go of the client before it ended; it goes on alone.
  EXPECT_EQ(read_file(app_ / LOG_FILE_NAME).find("done"), std::string::npos);
  // Waits up to about ten seconds for the line, but stops as soon as it is there.
  for (int i = 0; i < 200 && read_file(app_ / LOG_FILE_NAME).find("done") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_NE(read_file(app_ / LOG_FILE_NAME).find("done"), std::string::npos);
}

TEST_F(LauncherTest, LogGoesToTheTemporaryFolderWhenTheLaunchersFolderRefusesIt) {
  struct Case {
    const char* what;
    bool link;
  };
  // A folder by the log's name cannot be opened for writing on any of the systems, so it stands
  // for a launcher folder that refuses the log.
  std::vector<Case> cases = {{"a folder in the way", false}};
#ifndef _WIN32
  cases.push_back({"a link in the way", true});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    calls_.clear();
    fresh_app_folder();
    // fresh_app_folder clears only app_; the log of the previous case would otherwise still be in
    // temp_.
    fs::remove_all(temp_ / LOG_FILE_NAME);
    install_client("print 2\nexit 1\n");
    if (c.link) {
      // The link leads to this file. Had the launcher followed it, the text would be truncated or
      // overwritten.
      write_file_text(app_ / "precious.txt", "keep me");
      fs::create_symlink(app_ / "precious.txt", app_ / LOG_FILE_NAME);
    } else {
      fs::create_directory(app_ / LOG_FILE_NAME);
    }
    LoopbackPort server(true);
    std::string address = loopback_address(server.port());
    EXPECT_EQ(run(address), 1);
    ASSERT_EQ(calls_.size(), 1u);
    fs::path used = temp_ / LOG_FILE_NAME;
    // The log has only three lines, fewer than the tail shows, so its header is still part of the
    // message.
    std::string prefix = "The game ended at once (exit code: 1).\n\nLast lines of " + path_text(used) +
                         ":\n[launcher] server " + address + ", build test-build, started epoch ";
    EXPECT_EQ(calls_[0].text.rfind(prefix, 0), 0u) << calls_[0].text;
    // 14 is the length of the expected ending, seven characters for each line with its break.
    EXPECT_EQ(calls_[0].text.substr(calls_[0].text.size() - 14), "\nline 1\nline 2");
    if (c.link) {
      EXPECT_EQ(read_file(app_ / "precious.txt"), "keep me");
    }
  }
}

TEST_F(LauncherTest, WithoutAnyLogTheFailureSaysWhyThereIsNone) {
  install_client("exit 4\n");
  // With both places blocked there is no log at all, yet the client must still be started: the
  // message carries its exit code.
  fs::create_directory(app_ / LOG_FILE_NAME);
  fs::create_directory(temp_ / LOG_FILE_NAME);
  LoopbackPort server(true);
  EXPECT_EQ(run(loopback_address(server.port())), 1);
  ASSERT_EQ(calls_.size(), 1u);
  const std::string prefix = "The game ended at once (exit code: 4).\n\nLast lines of " +
                             path_text(app_ / LOG_FILE_NAME) + ":\n(no log was kept: ";
  EXPECT_EQ(calls_[0].text.rfind(prefix, 0), 0u) << calls_[0].text;
  // The heading names the launcher's folder, so finding the temporary path as well shows that the
  // second refusal is reported too.
  EXPECT_NE(calls_[0].text.find(path_text(temp_ / LOG_FILE_NAME)), std::string::npos) << calls_[0].text;
}

#ifndef _WIN32
// The shared temporary folder is open to everyone: a log file found there
// is used only when it is the player's own private file.
TEST_F(LauncherTest, AForeignOrOpenLogFileInTheTemporaryFolderIsNeverWrittenThrough) {
  struct Case {
    const char* what;
    bool other_owner;  // needs the right to give a file away (root)
    bool used;         // a fresh private log is written in the temporary folder
  };
  for (const Case& c : {Case{"our own file left open to everyone", false, true},
                        Case{"another user's file open to everyone", true, false}}) {
    SCOPED_TRACE(c.what);
    // Only root may give a file to another user, so without that right the second case is passed
    // over, not failed.
    if (c.other_owner && ::geteuid() != 0) continue;
    calls_.clear();
    fresh_app_folder();
    fs::create_directory(app_ / LOG_FILE_NAME);  // the launcher's folder refuses its log
    const fs::path planted = temp_ / LOG_FILE_NAME;
    fs::remove_all(planted);
    fs::remove_all(temp_ / "tw_client.log.old");
    write_file_text(planted, "planted\n");
    // Set explicitly, because the mode of a newly written file depends on the user's umask.
    ASSERT_EQ(::chmod(planted.c_str(), 0666), 0);
    if (c.other_owner) {
      ASSERT_EQ(::chown(planted.c_str(), 65534, 65534), 0);
    }
    install_client("print 2\nexit 1\n");
    LoopbackPort server(true);
    EXPECT_EQ(run(loopback_address(server.port())), 1);
    ASSERT_EQ(calls_.size(), 1u);
    struct stat st {};
    if (c.used) {
      ASSERT_EQ(::stat(planted.c_str(), &st), 0);
      // The log in place is now a new private file, although the one found there had mode 0666.
      EXPECT_EQ(st.st_mode & 07777, 0600u);
      EXPECT_EQ(read_file(temp_ / "tw_client.log.old"), "planted\n") << "moved aside, not truncated";
      EXPECT_NE(calls_[0].text.find("\nline 1\nline 2"), std::string::npos) << calls_[0].text;
    } else {
      ASSERT_EQ(::stat(planted.c_str(), &st), 0);
      // Owner, mode and content must all be as they were planted: the launcher neither took the
      // file over nor moved it aside.
      EXPECT_EQ(st.st_uid, 65534u);
      EXPECT_EQ(st.st_mode & 07777, 0666u);
      EXPECT_EQ(read_file(planted), "planted\n") << "neither truncated nor written";
      EXPECT_NE(calls_[0].text.find("not this player's private file"), std::string::npos) << calls_[0].text;
    }
    fs::remove_all(planted);
  }
}
#endif

TEST_F(LauncherTest, AClientThatCannotBeStartedIsReported) {
  // A file by the client's name that is no program.
  write_file_text(client_path(), "not a program\n");
  LoopbackPort server(true);
  EXPECT_EQ(run(loopback_address(server.port())), 1);
  ASSERT_EQ(calls_.size(), 1u);
  const std::string& text = calls_[0].text;
  std::string start = "The game could not be started: ";
  std::string end = "\n" + path_text(client_path());
  ASSERT_EQ(text.rfind(start, 0), 0u) << text;
  // The system's reason differs between platforms, so the test only asks that some text stands
  // between the fixed start and the client's path at the end.
  ASSERT_GT(text.size(), start.size() + end.size()) << text;
  EXPECT_EQ(text.substr(text.size() - end.size()), end);
}

}  // namespace
}  // namespace tw::launcher
