// The real client program in a window (SDL's off-screen video driver) with a
// fresh data folder: it starts, opens its window at the asked size, runs
// frames in the login stage and keeps running until it is stopped.
#include <gtest/gtest.h>

#include "app_test_support.hpp"

namespace tw::client {
namespace {

using namespace apptest;

TEST(ClientE2e, StartsOpensItsWindowAndRunsFrames) {
  if (CLIENT_EXE == nullptr) GTEST_SKIP() << "this build does not name the client program";
  test::TempDir dir;
  load_tiny_world(dir / "world");
  ChildProcess client(CLIENT_EXE,
                      {"--world", (dir / "world").string(), "--assets", (dir / "assets").string(), "--size", "640x360",
                       "--account", "ann"},
                      client_env(dir.path()), dir.path());
  const auto log_file = dir / "data" / "game.log";
  const bool staged = file_shows(log_file, " STAGE login (first frame after ", 8s);
  // Nothing ends the client but its window: it is still running now.
  const bool still_running = !client.wait_for(300ms).has_value();
  client.kill_now();
  ASSERT_TRUE(staged) << test::read_all(log_file) << client.err();
  EXPECT_TRUE(still_running) << client.err();

  const std::string log = test::read_all(log_file);
  const auto starts = lines_with_tag(log, "START");
  ASSERT_EQ(starts.size(), 4u) << log;
  EXPECT_EQ(starts[0], "Tarnwick client 0.1.0 protocol 11 linux/x86_64");
  EXPECT_EQ(starts[1].rfind("exe ", 0), 0u);
  EXPECT_NE(starts[2].find(" --size 640x360 --account ann"), std::string::npos) << starts[2];
  EXPECT_EQ(starts[3], "log " + log_file.string());
  const auto logs = lines_with_tag(log, "LOG");
  EXPECT_TRUE(std::any_of(logs.begin(), logs.end(), [](const std::string& l) {
    return l.rfind("INFO tw::engine::window: window opened width=640 height=360 ", 0) == 0;
  })) << log;
  EXPECT_EQ(lines_with_tag(log, "EXIT").size(), 0u);
  // No palette file in the assets folder: one line on standard error, and the client goes on.
  EXPECT_NE(client.err().find("palette: "), std::string::npos);
}

}  // namespace
}  // namespace tw::client
