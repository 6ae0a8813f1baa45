// The stage counter and the game log layer inside the assembled application:
// STAGE lines only when the stage changes, the three watchdog counters fed
// each frame, and engine log events as LOG lines. The log and the counters
// belong to the process, so the application runs in a child process.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "app_test_support.hpp"
#include "tw/client/core/watchdog.hpp"
#include "tw/engine/log/log.hpp"

namespace tw::client {
namespace {

using namespace apptest;

constexpr const char* CHILD_SWITCH = "TW_APP_TEST_CHILD";
constexpr const char* DATA_DIR = "TW_APP_TEST_DATA";

void set_phase(engine::App& app, GamePhase phase) { app.world().get_resource_unmarked<GameState>()->phase = phase; }
void set_step(engine::App& app, engine::Time::Duration step) {
  app.insert_resource(engine::TimeUpdateStrategy::manual(step));
}

TEST(AppStageChild, RunsThroughTheStages) {
  const char* data = std::getenv(DATA_DIR);
  if (std::getenv(CHILD_SWITCH) == nullptr || data == nullptr) GTEST_SKIP() << "runs as a child of AppStage";
  const std::filesystem::path folder(data);
  publish_test_log(folder);
  auto world = load_tiny_world(folder / "world");
  ASSERT_NE(world, nullptr);

  engine::App app;
  assemble_headless(app, test_values(world), test_resources(), 20ms);
  tw::log::info("tw_client::app_test", "loaded", {{"count", 3}, {"name", "x"}});
  tw::log::debug("tw_client::app_test", "below the default level");

  EXPECT_EQ(FRAME_COUNTERS.stage.load(), 0u);
  app.update();
  app.update();
  set_phase(app, GamePhase::Characters);
  set_step(app, 50ms);  // one long frame among short ones
  app.update();
  set_step(app, 20ms);
  set_phase(app, GamePhase::World);
  app.update();
  app.update();
  set_phase(app, GamePhase::Login);
  app.update();

  EXPECT_EQ(FRAME_COUNTERS.frame_count.load(), 6u);
  EXPECT_EQ(FRAME_COUNTERS.longest_frame_us.load(), 50000u);
  EXPECT_EQ(FRAME_COUNTERS.stage.load(), 1u);
}

TEST(AppStage, WritesStageLinesOnChangesAndEngineEventsAsLogLines) {
  test::TempDir dir;
  std::string output;
  const auto status =
      run_self_bounded("AppStageChild.RunsThroughTheStages", {{CHILD_SWITCH, "1"}, {DATA_DIR, dir.path().string()}},
                       dir.path(), 10s, &output);
  ASSERT_TRUE(status.has_value()) << "the child did not end in time\n" << output;
  ASSERT_TRUE(status->ended_with(0)) << output;
  ASSERT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;

  const std::string log = test::read_all(dir / "game.log");
  const auto stages = lines_with_tag(log, "STAGE");
  ASSERT_EQ(stages.size(), 4u) << log;
  EXPECT_TRUE(std::regex_match(stages[0], std::regex(R"(login \(first frame after [0-9]+\.[0-9] s\))"))) << stages[0];
  EXPECT_EQ(stages[1], "characters");
  EXPECT_EQ(stages[2], "world");
  EXPECT_EQ(stages[3], "login");

  const auto logs = lines_with_tag(log, "LOG");
  EXPECT_NE(std::find(logs.begin(), logs.end(), "INFO tw_client::app_test: loaded count=3 name=x"), logs.end()) << log;
  EXPECT_EQ(log.find("below the default level"), std::string::npos);
}

}  // namespace
}  // namespace tw::client
