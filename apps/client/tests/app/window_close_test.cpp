// The whole client body in a real window (SDL's off-screen video driver): the
// world loads, the window opens, frames run, and a close request of the
// window ends the run cleanly with the EXIT line of a clean end. The close
// request goes through the platform's own event queue, as when the player
// closes the window. Runs in a child process, which owns the log.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <atomic>
#include <regex>

#include "app_test_support.hpp"
#include "tw/client/core/watchdog.hpp"

namespace tw::client {
namespace {

using namespace apptest;

constexpr const char* CHILD_SWITCH = "TW_APP_WINDOW_CHILD";
constexpr const char* DATA_DIR = "TW_APP_WINDOW_DATA";

// Asks the platform to close the window once a few frames have run; gives
// up, ending the process, when that never happens.
void close_the_window_after_frames(const std::atomic<bool>& finished) {
  const auto deadline = std::chrono::steady_clock::now() + 8s;
  while (FRAME_COUNTERS.frame_count.load() < 3 && std::chrono::steady_clock::now() < deadline && !finished) {
    std::this_thread::sleep_for(10ms);
  }
  while (!finished && std::chrono::steady_clock::now() < deadline) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    if (SDL_PushEvent(&quit) == 1) return;
    std::this_thread::sleep_for(10ms);
  }
  if (!finished) std::_Exit(9);
}

TEST(AppWindowChild, RunsUntilTheWindowIsClosed) {
  const char* data = std::getenv(DATA_DIR);
  if (std::getenv(CHILD_SWITCH) == nullptr || data == nullptr) GTEST_SKIP() << "runs as a child of AppWindow";
  const std::filesystem::path folder(data);
  publish_test_log(folder);
  load_tiny_world(folder / "world");

  std::atomic<bool> finished{false};
  std::thread closer(close_the_window_after_frames, std::cref(finished));
  run_client({"tw_client", "--world", (folder / "world").string(), "--assets", (folder / "assets").string(), "--size",
              "320x200"});
  finished = true;
  closer.join();
  EXPECT_GE(FRAME_COUNTERS.frame_count.load(), 3u);
}

TEST(AppWindow, CloseRequestEndsTheRunCleanly) {
#ifdef _WIN32
  GTEST_SKIP() << "the off-screen video driver needs EGL, which Windows does not have; the Windows checks open "
                  "the client's window on an X display instead";
#endif
  test::TempDir dir;
  std::string output;
  const auto status = run_self_bounded("AppWindowChild.RunsUntilTheWindowIsClosed",
                                       {{CHILD_SWITCH, "1"},
                                        {DATA_DIR, dir.path().string()},
                                        {"TW_CONFIG_DIR", (dir / "config").string()},
                                        {"SDL_VIDEODRIVER", "offscreen"},
                                        {"SDL_AUDIODRIVER", "dummy"},
                                        {"ASAN_OPTIONS", "detect_leaks=0"}},
                                       dir.path(), 10s, &output);
  ASSERT_TRUE(status.has_value()) << "the child did not end in time\n" << output;
  ASSERT_TRUE(status->ended_with(0)) << output;
  ASSERT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;

  const std::string log = test::read_all(dir / "game.log");
  const auto logs = lines_with_tag(log, "LOG");
  EXPECT_TRUE(std::any_of(logs.begin(), logs.end(), [](const std::string& l) {
    return l.rfind("INFO tw::engine::window: window opened width=320 height=200 ", 0) == 0;
  })) << log;
  const auto stages = lines_with_tag(log, "STAGE");
  ASSERT_EQ(stages.size(), 1u) << log;
  EXPECT_EQ(stages[0].rfind("login (first frame after ", 0), 0u);
  const auto exits = lines_with_tag(log, "EXIT");
  ASSERT_EQ(exits.size(), 1u) << log;
  EXPECT_TRUE(
      std::regex_match(exits[0], std::regex(R"(code 0 clean \(Success\) \(up [0-9]+\.[0-9] s, [0-9]+ frames\))")))
      << exits[0];
}

}  // namespace
}  // namespace tw::client
