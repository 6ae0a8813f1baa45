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

namespace tw::client {
namespace {

using namespace apptest;
namespace fs = std::filesystem;

#ifdef TW_CLIENT_EXE
constexpr const char* CLIENT_EXE = TW_CLIENT_EXE;
#else
constexpr const char* CLIENT_EXE = nullptr;
#endif
#ifdef TW_TEST_SERVER_EXE
constexpr const char* SERVER_EXE = TW_TEST_SERVER_EXE;
#else
constexpr const char* SERVER_EXE = nullptr;
#endif
#ifdef TW_GENERATED_ASSETS_DIR
constexpr const char* ASSETS = TW_GENERATED_ASSETS_DIR;
#else
constexpr const char* ASSETS = "assets";
#endif

constexpr const char* PASSWORD = "Quill-7731-hush";

bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) return true;
    std::this_thread::sleep_for(25ms);
  }
  return done();
}

bool file_has(const fs::path& file, std::string_view text) {
  return test::read_all(file).find(text) != std::string::npos;
}

std::string program_on_path(std::string_view name) {
  for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
    const fs::path p = fs::path(dir) / name;
    if (fs::exists(p)) return p.string();
  }
  return {};
}

// Every file under the folder whose bytes hold the text.
std::vector<fs::path> files_holding(const fs::path& folder, std::string_view text) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->is_regular_file() && file_has(it->path(), text)) out.push_back(it->path());
  }
  return out;
}

// An X server of its own on a free display.
struct XServer {
  std::unique_ptr<ChildProcess> process;
  std::string display;
};

std::optional<XServer> start_x_server(const fs::path& dir) {
  const std::string xvfb = program_on_path("Xvfb");
  if (xvfb.empty()) return std::nullopt;
  for (int n = 91; n < 160; ++n) {
    const fs::path socket = "/tmp/.X11-unix/X" + std::to_string(n);
    const fs::path lock = "/tmp/.X" + std::to_string(n) + "-lock";
    if (fs::exists(socket) || fs::exists(lock)) continue;
    const fs::path cwd = dir / ("x" + std::to_string(n));
    fs::create_directories(cwd);
    XServer x{
        std::make_unique<ChildProcess>(
            xvfb, std::vector<std::string>{":" + std::to_string(n), "-screen", "0", "1920x1080x24", "-nolisten", "tcp"},
            std::map<std::string, std::string>{}, cwd),
        ":" + std::to_string(n)};
    if (wait_until([&] { return fs::exists(socket) || x.process->wait_for(0ms).has_value(); }, 10s) &&
        fs::exists(socket)) {
      return x;
    }
  }
  return std::nullopt;
}

// The test server on a free port, with the account's starting heroes.
struct Server {
  std::unique_ptr<ChildProcess> process;
  std::string address;
};

Server start_server(const fs::path& dir, const fs::path& world, const std::vector<std::string>& heroes) {
  // A folder of its own for each server, so no run reads another's output.
  static int count = 0;
  const fs::path cwd = dir / ("server" + std::to_string(++count));
  fs::create_directories(cwd);
  std::vector<std::string> args{"--world", world.string(), "--max-seconds", "240"};
  for (const auto& h : heroes) {
    args.push_back("--hero");
    args.push_back(h);
  }
  Server s{std::make_unique<ChildProcess>(SERVER_EXE, args, std::map<std::string, std::string>{}, cwd), {}};
  wait_until([&] { return s.process->out().find('\n') != std::string::npos; }, 20s);
  const std::string out = s.process->out();
  const auto at = out.find("listening on ");
  if (at != std::string::npos) s.address = out.substr(at + 13, out.find('\n', at) - at - 13);
  return s;
}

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

// xdotool against the display; true when it ended well.
bool xdo(const std::string& display, const fs::path& cwd, std::vector<std::string> args) {
  static const std::string program = program_on_path("xdotool");
  fs::create_directories(cwd);
  ChildProcess p(program, args, {{"DISPLAY", display}}, cwd);
  const auto status = p.wait_for(15s);
  return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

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
