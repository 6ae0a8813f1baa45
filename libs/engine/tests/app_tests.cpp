/*
 * Exercises the app through update and run: schedule order, unknown schedule labels, exit values,
 * repeated plugins and manual time. Small systems record what happened in a resource such as Log,
 * ExitPlan or Clock, and the test reads that resource once the frames are done. Every test builds
 * its own App, but the log layers belong to the whole process, so the headless test puts a stderr
 * layer back at its end.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tw/engine/default_plugins.hpp"

namespace tw::engine {
namespace {

struct Log {
  std::vector<std::string> lines;
};

void startup_line(ResMut<Log> log) { log.write().lines.push_back("startup"); }
void update_line(ResMut<Log> log) { log.write().lines.push_back("update"); }
void last_line(ResMut<Log> log) { log.write().lines.push_back("last"); }
void pre_line(ResMut<Log> log) { log.write().lines.push_back("pre"); }

// The systems are registered with Last first and Startup last, so the expected order can only come
// from the schedules and not from the order of registration. The second update shows that
// "startup" is not repeated.
TEST(App, StartupRunsOnceBeforeTheFrameSchedulesInTheirOrder) {
  App app;
  app.insert_resource(Log{});
  app.add_systems(Last, sys<last_line>);
  app.add_systems(Update, sys<update_line>);
  app.add_systems(PreUpdate, sys<pre_line>);
  app.add_systems(Startup, sys<startup_line>);
  EXPECT_FALSE(app.update().has_value());
  EXPECT_FALSE(app.update().has_value());
  EXPECT_EQ(app.world().resource<Log>().lines,
            (std::vector<std::string>{"startup", "pre", "update", "last", "pre", "update", "last"}));
}

TEST(App, AScheduleLabelThatWasNeverRegisteredIsAnError) {
  App app;
  app.insert_resource(Log{});
  constexpr ScheduleLabel Misspelt{"Updte"};
  // Caught by hand because the message is compared as well, which EXPECT_THROW alone cannot do.
  try {
    app.add_systems(Misspelt, sys<update_line>);
    FAIL() << "expected ScheduleBuildError";
  } catch (const ScheduleBuildError& e) {
    EXPECT_STREQ(e.what(),
                 "schedule Updte is not registered: the app runs only Startup, First, PreUpdate, Update, PostUpdate, "
                 "Last, Render");
  }
  EXPECT_THROW(app.configure_sets(Misspelt, SetConfig{SystemSet{"S"}, {}, {}}), ScheduleBuildError);
  EXPECT_THROW(app.system_order(Misspelt), ScheduleBuildError);
  // A label spelt like a registered one is that schedule.
  app.add_systems(ScheduleLabel{"Update"}, sys<update_line>);
  app.update();
  EXPECT_EQ(app.world().resource<Log>().lines, (std::vector<std::string>{"update"}));
}

struct ExitPlan {
  std::vector<std::pair<int, AppExit>> at;  // frame, value
  int frame = 0;
};

// The frame is counted up before the comparison, so planned frames start at 1. All entries for the
// current frame are sent, which lets one frame carry both a success and an error.
void planned_exit(ResMut<ExitPlan> plan, EventWriter<AppExit> exit) {
  ++plan.write().frame;
  for (auto [frame, value] : plan.read().at)
    if (frame == plan.read().frame) exit.send(value);
}

TEST(App, RunEndsWithTheExitValueAndAnErrorWinsOverSuccess) {
  struct Case {
    std::vector<std::pair<int, AppExit>> plan;
    AppExit expect;
    int frames;
    const char* text;
  };
  // The third case sends success and then error(7) in frame 2, and the error must win. The last
  // one shows that error(0) becomes exit value 1, so an error cannot pass for a success.
  for (const Case& c : {Case{{{3, AppExit::success()}}, AppExit::success(), 3, "Success"},
                        Case{{{1, AppExit::error(3)}}, AppExit::error(3), 1, "Error(3)"},
                        Case{{{2, AppExit::success()}, {2, AppExit::error(7)}}, AppExit::error(7), 2, "Error(7)"},
                        Case{{{1, AppExit::error(0)}}, AppExit{1}, 1, "Error(1)"}}) {
    App app;
    app.insert_resource(ExitPlan{c.plan, 0});
    app.add_systems(Update, sys<planned_exit>);
    AppExit got = app.run();
    EXPECT_EQ(got, c.expect) << c.text;
    EXPECT_EQ(to_string(got), c.text);
    EXPECT_EQ(app.world().resource<ExitPlan>().frame, c.frames) << c.text;
  }
}

struct SomePlugin {
  void build(App& app) const { app.init_resource<Log>(); }
};

TEST(App, APluginTypeIsAddedOnlyOnce) {
  App app;
  app.add_plugins(SomePlugin{});
  EXPECT_TRUE(app.has_plugin<SomePlugin>());
  EXPECT_THROW(app.add_plugins(SomePlugin{}), PluginError);
}

struct Clock {
  std::vector<double> elapsed;
  std::vector<std::uint32_t> frames;
};
void sample_time(Res<Time> t, Res<FrameCount> f, ResMut<Clock> c) {
  c.write().elapsed.push_back(t->elapsed_seconds());
  c.write().frames.push_back(f->value);
}

TEST(App, HeadlessDefaultPluginsRunFramesWithManualTime) {
  App app;
  DefaultPlugins plugins;
  plugins.window.headless = true;
  plugins.log.stderr_output = false;
  app.add_plugins(plugins);
  app.insert_resource(TimeUpdateStrategy::manual(std::chrono::milliseconds(250)));
  app.insert_resource(Clock{});
  app.add_systems(Update, sys<sample_time>);
  for (int i = 0; i < 3; ++i) app.update();
  const Clock& c = app.world().resource<Clock>();
  EXPECT_EQ(c.elapsed, (std::vector<double>{0.25, 0.5, 0.75}));
  EXPECT_EQ(c.frames, (std::vector<std::uint32_t>{0, 1, 2}));
  EXPECT_FLOAT_EQ(app.world().resource<Time>().delta_seconds(), 0.25f);
  // No window in headless mode.
  EXPECT_TRUE((Query<const Window>(app.world(), 0, app.world().change_tick()).is_empty()));
  // Layers outlive the app: whatever is installed now is dropped, and stderr logging is set up
  // again for the tests that follow in this process.
  tw::log::clear_layers();
  tw::log::add_layer(tw::log::stderr_layer());
}

}  // namespace
}  // namespace tw::engine
