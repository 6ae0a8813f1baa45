// The real client over a copy of the generated asset pack, one file made
// hostile at a time: each must be refused with one log line naming it while
// the game reaches its first frame and runs on, and a stop signal then ends
// the run with its EXIT line. Time to the first frame and peak memory are
// printed per case (they are not judged: speed belongs to benchmarks).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <regex>

#include "app_test_support.hpp"
#include "hostile_files.hpp"

namespace tw::client {
namespace {

using namespace apptest;

#ifdef TW_GENERATED_ASSETS_DIR
constexpr const char* PACK = TW_GENERATED_ASSETS_DIR;
#else
constexpr const char* PACK = nullptr;
#endif

// Peak resident memory of a running process in MiB (0 when unknown).
long peak_mib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6)) / 1024;
  }
  return 0;
}

std::size_t count_containing(const std::vector<std::string>& lines, std::string_view text) {
  return static_cast<std::size_t>(std::count_if(
      lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

constexpr const char* GROUND = "fernhold/terrain/grass.png";
constexpr const char* MUSIC = "audio/music/menu_theme_loop.ogg";
constexpr const char* MODEL_FOLDER = "fernhold/props";

struct Attack {
  std::string name;
  std::string file;  // below the assets folder; empty: the first model of MODEL_FOLDER
  std::function<void(const std::filesystem::path&)> make;
  std::string reason;  // part of the refusal; empty: the untouched pack
  int stop_signal = SIGTERM;
};

TEST(HostileAssetsE2e, EachFileIsRefusedWithOneLineAndTheGameRunsOn) {
  if (CLIENT_EXE == nullptr || PACK == nullptr) GTEST_SKIP() << "this build does not name the client or its assets";
  ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(PACK) / "LICENSES.md"))
      << "no generated assets in " << PACK;
  using Path = std::filesystem::path;
  const std::vector<Attack> attacks = {
      {"untouched pack", GROUND, [](const Path&) {}, ""},
      {"zero bytes", GROUND, [](const Path& p) { std::filesystem::resize_file(p, 0); }, "cannot decode the image"},
      {"cut in half", GROUND, [](const Path& p) { std::filesystem::resize_file(p, std::filesystem::file_size(p) / 2); },
       "cannot decode the image"},
      {"a FIFO", MUSIC,
       [](const Path& p) {
         std::filesystem::remove(p);
         ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
       },
       "is a pipe, not an asset file"},
      {"a link to /dev/zero", GROUND,
       [](const Path& p) {
         std::filesystem::remove(p);
         std::filesystem::create_symlink("/dev/zero", p);
       },
       "is a device, not an asset file", SIGINT},
      {"a folder", MUSIC,
       [](const Path& p) {
         std::filesystem::remove(p);
         std::filesystem::create_directory(p);
       },
       "is a folder, not an asset file"},
      {"a 1 GiB sparse file", GROUND, [](const Path& p) { std::filesystem::resize_file(p, 1ull << 30); },
       "the file is too large"},
      {"a decompression bomb", GROUND, [](const Path& p) { hostile::write_bytes(p, hostile::png_bomb(16384)); },
       "the image is 16384 x 16384 pixels"},
      {"JSON nested 20,000 levels deep", "",
       [](const Path& p) { hostile::write_bytes(p, hostile::deeply_nested_glb(hostile::read_bytes(p), 20000)); },
       "nests deeper than"},
  };
  for (const Attack& a : attacks) {
    SCOPED_TRACE(a.name);
    test::TempDir dir;
    load_tiny_world(dir / "world");
    const Path assets = dir / "assets";
    std::filesystem::copy(PACK, assets, std::filesystem::copy_options::recursive);
    std::string file = a.file;
    if (file.empty()) {
      std::vector<std::string> models;
      for (const auto& e : std::filesystem::directory_iterator(assets / MODEL_FOLDER)) {
        if (e.path().extension() == ".glb") models.push_back(e.path().filename().string());
      }
      ASSERT_FALSE(models.empty());
      std::sort(models.begin(), models.end());
      file = std::string(MODEL_FOLDER) + "/" + models.front();
    }
    a.make(assets / file);

    const auto started = std::chrono::steady_clock::now();
    ChildProcess client(CLIENT_EXE,
                        {"--world", (dir / "world").string(), "--assets", assets.string(), "--size", "640x360",
                         "--music-volume", "0.5"},
                        client_env(dir.path()), dir.path());
    const Path log_file = dir / "data" / "game.log";
    const bool framed = file_shows(log_file, " STAGE login (first frame after ", 60s);
    const double first_frame_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // A few more frames: background loads end and are reported.
    std::this_thread::sleep_for(1500ms);
    const long peak = peak_mib(client.pid());
    const bool running = !client.wait_for(0ms).has_value();
    ::kill(client.pid(), a.stop_signal);
    // Generous: on a loaded machine the software rasteriser's teardown is slow.
    const auto status = client.wait_for(60s);
    const std::string log = test::read_all(log_file);
    std::cout << "[ attack ] " << a.name << ": first frame after " << first_frame_s << " s, peak " << peak
              << " MiB, exit " << (status && status->exited ? status->code : -1) << "\n";

    ASSERT_TRUE(framed) << log << client.err();
    EXPECT_TRUE(running) << client.err();
    // The stop signal is a close request: the run ends cleanly, with its EXIT line.
    ASSERT_TRUE(status.has_value()) << "the client did not end after the stop signal\n" << log << client.err();
    EXPECT_TRUE(status->ended_with(0)) << status->code << client.err();
    const auto exits = lines_with_tag(log, "EXIT");
    ASSERT_EQ(exits.size(), 1u) << log;
    EXPECT_EQ(exits[0].rfind("code 0 clean", 0), 0u) << exits[0];
    EXPECT_EQ(
        count_containing(lines_with_tag(log, "LOG"), a.stop_signal == SIGINT ? "SIGINT received" : "SIGTERM received"),
        1u)
        << log;

    const auto logs = lines_with_tag(log, "LOG");
    if (a.reason.empty()) {
      EXPECT_EQ(count_containing(logs, "ERROR"), 0u) << log;
      // A palette that is not used is in the log too, not only on standard error.
      const bool palette = std::filesystem::exists(assets / "look" / "palette.ron");
      EXPECT_EQ(count_containing(logs, "WARN palette: "), palette ? 0u : 1u) << log;
      continue;
    }
    // One line names the file and the problem; nothing else about it.
    EXPECT_EQ(count_containing(logs, file), 1u) << log;
    EXPECT_EQ(count_containing(logs, a.reason), 1u) << log;
    for (const std::string& l : logs) EXPECT_LE(l.size(), MAX_LOG_TEXT_BYTES + 64) << "a log line runs long";
  }
}

// Without --scenario only a window on a screen will do; a window that cannot
// open ends the start with code 2 and its reason said once.
TEST(WindowE2e, NoScreenEndsTheStartWithCodeTwoAndOneReason) {
  if (CLIENT_EXE == nullptr) GTEST_SKIP() << "this build does not name the client program";
  struct Case {
    std::string name;
    std::map<std::string, std::string> env;
    std::vector<std::string> extra_args;
  };
  const std::vector<Case> cases = {
      {"a display that does not exist", {{"DISPLAY", ":399"}}, {}},
      {"an empty display", {{"DISPLAY", ""}}, {}},
      {"the window-less dummy driver", {{"SDL_VIDEODRIVER", "dummy"}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    load_tiny_world(dir / "world");
    std::map<std::string, std::string> env = client_env(dir.path());
    env.erase("SDL_VIDEODRIVER");  // the driver SDL picks by itself is the point
    for (const auto& [key, value] : c.env) env[key] = value;
    std::vector<std::string> args = {"--world", (dir / "world").string(), "--assets", (dir / "assets").string()};
    args.insert(args.end(), c.extra_args.begin(), c.extra_args.end());
    ChildProcess client(CLIENT_EXE, args, env, dir.path());
    const auto status = client.wait_for(30s);
    ASSERT_TRUE(status.has_value()) << "the client runs on without a window";
    EXPECT_TRUE(status->ended_with(2)) << status->code << client.err();
    const std::string err = client.err();
    EXPECT_NE(err.find("cannot open the window: "), std::string::npos) << err;
    EXPECT_EQ(err.find("cannot open the window: cannot open the window"), std::string::npos) << err;
    const auto exits = lines_with_tag(test::read_all(dir / "data" / "game.log"), "EXIT");
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_EQ(exits[0].rfind("code 2 cannot open the window: ", 0), 0u) << exits[0];
  }
}

// A data folder that cannot be used is said on standard error, with the folder
// the run uses instead.
TEST(DataFolderE2e, ARefusedDataFolderIsSaidOnStandardError) {
  if (CLIENT_EXE == nullptr) GTEST_SKIP() << "this build does not name the client program";
  test::TempDir dir;
  load_tiny_world(dir / "world");
  // A copy of the program, so the folder it falls back to (its own) is ours.
  std::filesystem::create_directories(dir / "bin");
  std::filesystem::copy_file(CLIENT_EXE, dir / "bin" / "tw_client");
  std::filesystem::permissions(dir / "bin" / "tw_client", std::filesystem::perms::owner_all);
  test::write_all(dir / "not-a-folder", "x");
  std::map<std::string, std::string> refused_env = client_env(dir.path());
  refused_env["TW_DATA_DIR"] = (dir / "not-a-folder").string();
  ChildProcess client((dir / "bin" / "tw_client").string(),
                      {"--world", (dir / "world").string(), "--assets", (dir / "assets").string(), "--map-png",
                       (dir / "map.png").string()},
                      refused_env, dir.path());
  const auto status = client.wait_for(30s);
  ASSERT_TRUE(status.has_value());
  const std::string err = client.err();
  EXPECT_NE(err.find("TW_DATA_DIR " + (dir / "not-a-folder").string() + " refused: cannot create it"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("data folder " + (dir / "bin").string() + " used instead"), std::string::npos) << err;
  EXPECT_TRUE(std::filesystem::exists(dir / "bin" / "game.log"));
}

// When the display goes away under a running game, the run still ends with
// its EXIT line saying so.
TEST(DisplayLossE2e, ALostDisplayConnectionLeavesAnExitLine) {
  if (CLIENT_EXE == nullptr) GTEST_SKIP() << "this build does not name the client program";
  if (::access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "no Xvfb here";
  test::TempDir dir;
  load_tiny_world(dir / "world");
  const std::string display = ":" + std::to_string(200 + ::getpid() % 500);
  ChildProcess xvfb("/usr/bin/Xvfb", {display, "-screen", "0", "800x600x24", "-nolisten", "tcp"}, {}, dir.path());
  const std::string socket = "/tmp/.X11-unix/X" + display.substr(1);
  for (int i = 0; i < 200 && !std::filesystem::exists(socket); ++i) std::this_thread::sleep_for(25ms);
  ASSERT_TRUE(std::filesystem::exists(socket)) << xvfb.err();
  std::map<std::string, std::string> x11_env = client_env(dir.path());
  x11_env.erase("SDL_VIDEODRIVER");
  x11_env["DISPLAY"] = display;
  ChildProcess client(CLIENT_EXE,
                      {"--world", (dir / "world").string(), "--assets", (dir / "assets").string(), "--size", "640x360"},
                      x11_env, dir.path());
  const auto log_file = dir / "data" / "game.log";
  ASSERT_TRUE(file_shows(log_file, " STAGE login (first frame after ", 60s))
      << test::read_all(log_file) << client.err();
  xvfb.kill_now();
  const auto status = client.wait_for(20s);
  ASSERT_TRUE(status.has_value()) << "the client runs on without its display";
  EXPECT_TRUE(status->ended_with(1)) << status->code;
  const auto exits = lines_with_tag(test::read_all(log_file), "EXIT");
  ASSERT_EQ(exits.size(), 1u) << test::read_all(log_file);
  EXPECT_EQ(exits[0].rfind("code 1 the connection to the display was lost", 0), 0u) << exits[0];
}

}  // namespace
}  // namespace tw::client
