// The real client program against the project's test server: logging in by
// itself from the command line, and logging in, choosing and creating heroes
// with real key events in an X window (Xvfb and xdotool), as a player types.
// The password must never reach a log line or a file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app_test_support.hpp"
#include "x_session.hpp"

namespace tw::client {
namespace {

using namespace apptest;
namespace fs = std::filesystem;


constexpr const char* PASSWORD = "Quill-7731-hush";

class WindowsE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    if (CLIENT_EXE == nullptr || SERVER_EXE == nullptr) GTEST_SKIP() << "this build names no client or server";
    world_ = load_tiny_world(dir_ / "world") ? dir_ / "world" : fs::path();
    ASSERT_FALSE(world_.empty());
  }

  std::unique_ptr<ChildProcess> start_client(const std::string& server, std::vector<std::string> extra,
                                             std::map<std::string, std::string> env) {
    const fs::path cwd = dir_ / ("client" + std::to_string(++clients_));
    fs::create_directories(cwd);
    std::vector<std::string> args{"--world", world_.string(), "--assets", ASSETS,
                                  "--size",  "960x540",       "--server", server};
    args.insert(args.end(), extra.begin(), extra.end());
    env["TW_DATA_DIR"] = (dir_ / "data").string();
    env["TW_CONFIG_DIR"] = (dir_ / "config").string();
    env["SDL_AUDIODRIVER"] = "dummy";
    env["TW_INPUT_TRACE"] = "1";
    env["ASAN_OPTIONS"] = "detect_leaks=0";
    return std::make_unique<ChildProcess>(CLIENT_EXE, args, env, cwd);
  }

  fs::path log() const { return dir_ / "data" / "game.log"; }
  bool reached(std::string_view stage, std::chrono::milliseconds limit) {
    return wait_until([&] { return file_has(log(), std::string(" STAGE ") + std::string(stage)); }, limit);
  }

  // The password is in no log line and no file of the run.
  void expect_password_nowhere(const ChildProcess& client) {
    EXPECT_EQ(client.out().find(PASSWORD), std::string::npos);
    EXPECT_EQ(client.err().find(PASSWORD), std::string::npos);
    const auto holding = files_holding(dir_.path(), PASSWORD);
    EXPECT_TRUE(holding.empty()) << holding.front();
  }

  test::TempDir dir_;
  fs::path world_;
  int clients_ = 0;
};

TEST_F(WindowsE2e, LogsInAndEntersTheWorldByItselfFromTheCommandLine) {
  struct Case {
    std::vector<std::string> heroes;
    std::string character;
    std::vector<std::string> sent;  // in the client's trace, in this order
  };
  const Case cases[] = {
      // A listed hero, written in other capitals: entered with the name as given.
      {{"Alda"}, "aLDA", {"send Login", "send EnterWorld { name: \"aLDA\" }"}},
      // An unknown hero: created as a Human Warrior first, then entered.
      {{},
       "Newbie",
       {"send Login", "send CreateCharacter { name: \"Newbie\", race: Human, class: Warrior }",
        "send EnterWorld { name: \"Newbie\" }"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.character);
    fs::remove_all(dir_ / "data");
    Server server = start_server(dir_.path(), world_, c.heroes);
    ASSERT_FALSE(server.address.empty()) << server.process->err();
    auto client = start_client(server.address, {"--account", "ann", "--character", c.character},
                               {{"TW_PASSWORD", PASSWORD}, {"SDL_VIDEODRIVER", "offscreen"}});
    const bool in_world = reached("world", 60s);
    client->kill_now();
    ASSERT_TRUE(in_world) << test::read_all(log()) << client->out() << client->err();
    const std::string out = client->out();
    std::size_t at = 0;
    for (const std::string& line : c.sent) {
      at = out.find(line, at);
      ASSERT_NE(at, std::string::npos) << line << "\n" << out;
    }
    EXPECT_NE(out.find("password: <redacted> }"), std::string::npos) << out;
    expect_password_nowhere(*client);
  }
}

class WindowsTypingE2e : public WindowsE2e {
 protected:
  void SetUp() override {
    WindowsE2e::SetUp();
    if (IsSkipped()) return;
    if (program_on_path("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    x_ = start_x_server(dir_.path());
    if (!x_) GTEST_SKIP() << "no X server (Xvfb) could be started";
  }

  // Starts the client in the X window and types the login: account, Tab, password, Enter.
  std::unique_ptr<ChildProcess> log_in_by_typing(const std::string& server) {
    auto client = start_client(server, {}, {{"DISPLAY", x_->display}});
    EXPECT_TRUE(reached("login", 60s)) << client->err();
    const fs::path x = dir_ / "xdo";
    EXPECT_TRUE(
        xdo(x_->display, x, {"search", "--sync", "--onlyvisible", "--name", "Tarnwick", "windowfocus", "--sync"}));
    type(x, "ann");
    key(x, "Tab");
    type(x, PASSWORD);
    key(x, "Return");
    return client;
  }
  void type(const fs::path& x, const std::string& text) {
    EXPECT_TRUE(xdo(x_->display, x, {"type", "--delay", "40", text}));
  }
  void key(const fs::path& x, const std::string& name) { EXPECT_TRUE(xdo(x_->display, x, {"key", name})); }

  std::optional<XServer> x_;
};

TEST_F(WindowsTypingE2e, TypesTheLoginThenPicksTheHeroWithEnter) {
  Server server = start_server(dir_.path(), world_, {"Alda", "Bram"});
  ASSERT_FALSE(server.address.empty());
  auto client = log_in_by_typing(server.address);
  ASSERT_TRUE(reached("characters", 30s)) << client->out() << client->err();
  const fs::path x = dir_ / "xdo";
  // The list starts on the first hero; one step down picks the second.
  key(x, "Down");
  key(x, "Return");
  const bool in_world = reached("world", 30s);
  client->kill_now();
  ASSERT_TRUE(in_world) << client->out() << client->err();
  const std::string out = client->out();
  EXPECT_NE(out.find("send Login { protocol: 11"), std::string::npos) << out;
  EXPECT_NE(out.find("account: \"ann\""), std::string::npos) << out;
  EXPECT_NE(out.find("send EnterWorld { name: \"Bram\" }"), std::string::npos) << out;
  expect_password_nowhere(*client);
}

TEST_F(WindowsTypingE2e, CreatesAHeroAfterTheNameRuleRefusedTheFirstTries) {
  Server server = start_server(dir_.path(), world_, {});
  ASSERT_FALSE(server.address.empty());
  auto client = log_in_by_typing(server.address);
  // An account without heroes goes straight to the creation screen.
  ASSERT_TRUE(reached("characters", 30s)) << client->out() << client->err();
  const fs::path x = dir_ / "xdo";
  type(x, "9");   // refused while typing: a name starts with a letter
  type(x, "Br");  // two letters: Enter refuses it as too short
  key(x, "Return");
  key(x, "BackSpace");
  key(x, "BackSpace");
  type(x, "Wren_7");
  key(x, "Return");
  const bool in_world = reached("world", 30s);
  client->kill_now();
  ASSERT_TRUE(in_world) << client->out() << client->err();
  const std::string out = client->out();
  // Exactly one creation went out, with the valid name, and the new hero was entered at once.
  const std::string created = "send CreateCharacter { name: \"Wren_7\", race: Human, class: Warrior }";
  ASSERT_NE(out.find(created), std::string::npos) << out;
  EXPECT_EQ(out.find("send CreateCharacter", out.find(created) + 1), std::string::npos) << out;
  EXPECT_EQ(out.find("CreateCharacter { name: \"9"), std::string::npos);
  EXPECT_EQ(out.find("CreateCharacter { name: \"Br\""), std::string::npos);
  EXPECT_NE(out.find("send EnterWorld { name: \"Wren_7\" }"), std::string::npos) << out;
  expect_password_nowhere(*client);
}

}  // namespace
}  // namespace tw::client
