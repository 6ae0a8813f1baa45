/*
 * Checks the frame counters and the watchdog that turns them into STALL and ALIVE lines, without
 * waiting for a real clock. count_frame runs once per frame and keeps the count, the stage and the
 * longest frame. watchdog_wake looks at such numbers once per wake-up and returns the lines that
 * are due, with WatchdogMemory carrying what it must know from one call to the next. FakeRun feeds
 * it made-up times and counts, and the last test runs the complete watchdog_loop with its
 * surroundings replaced by lambdas.
 */
#include <gtest/gtest.h>

#include <regex>

#include "tw/client/core/watchdog.hpp"

namespace tw::client {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using std::chrono::seconds;

TEST(CountFrame, WritesAStageLineOnTheFirstFrameAndOnEveryChange) {
  FrameCounters c;
  // The third argument is one lower than the stage that gets stored: 0 becomes 1, login, because
  // stage 0 is boot. The uptime of 2.46 s is rounded to 2.5 and appears only in the line of the
  // first frame.
  auto first = count_frame(c, milliseconds(16), 0, 2.46);
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, "login (first frame after 2.5 s)");
  EXPECT_FALSE(count_frame(c, milliseconds(16), 0, 3.0));
  EXPECT_EQ(count_frame(c, milliseconds(16), 1, 4.0).value_or(""), "characters");
  EXPECT_EQ(count_frame(c, milliseconds(16), 2, 5.0).value_or(""), "world");
  EXPECT_EQ(count_frame(c, milliseconds(16), 0, 6.0).value_or(""), "login");
  EXPECT_EQ(c.frame_count.load(), 5u);
  EXPECT_EQ(c.stage.load(), 1);
}

TEST(CountFrame, KeepsTheLongestFrameInWholeMicroseconds) {
  FrameCounters c;
  // Fractions are cut off, not rounded: 1,500,000.999 microseconds count as 1,500,000. The shorter
  // frame that follows does not lower the maximum.
  count_frame(c, nanoseconds(16'999'999), 0, 0.0);
  count_frame(c, nanoseconds(1'500'000'999), 0, 0.0);
  count_frame(c, milliseconds(3), 0, 0.0);
  EXPECT_EQ(c.longest_frame_us.load(), 1'500'000u);
}

TEST(StageName, NamesEveryValue) {
  EXPECT_EQ(stage_name(0), "boot");
  EXPECT_EQ(stage_name(1), "login");
  EXPECT_EQ(stage_name(2), "characters");
  EXPECT_EQ(stage_name(3), "world");
  // A number without a stage of its own reads as boot.
  EXPECT_EQ(stage_name(200), "boot");
}

// Drives the watchdog one wake-up per second of a fake clock.
struct FakeRun {
  // Has to live as long as the run: the due times and the last count seen are carried in it
  // between wake-ups.
  WatchdogMemory memory;
  std::uint64_t frames = 0;
  std::uint8_t stage = 1;
  std::uint64_t longest_us = 0;
  std::vector<std::pair<std::uint64_t, WatchdogLine>> lines;  // (uptime s, line)

  void wake(nanoseconds now) {
    // Taking the longest frame also sets it back to 0, so a slow frame is reported once and not
    // again in later lines.
    for (auto& l : watchdog_wake(memory, now, frames, stage, [this] { return std::exchange(longest_us, 0); })) {
      // The time is cut to whole seconds, so a wake-up at 15.003 s is listed as 15.
      lines.emplace_back(static_cast<std::uint64_t>(now.count() / 1'000'000'000), l);
    }
  }
  std::vector<std::string> texts(const std::string& tag) const {
    std::vector<std::string> out;
    for (const auto& [t, l] : lines) {
      if (l.tag == tag) out.push_back(l.text);
    }
    return out;
  }
  std::vector<std::uint64_t> times(const std::string& tag) const {
    std::vector<std::uint64_t> out;
    for (const auto& [t, l] : lines) {
      if (l.tag == tag) out.push_back(t);
    }
    return out;
  }
};

TEST(Watchdog, AFreezeOfSeventySecondsGivesThreeStallsAndOneOver) {
  FakeRun run;
  for (int s = 1; s <= 10; ++s) {
    // Ten wake-ups with 60 frames each give the 600 frames that the stall lines quote.
    run.frames += 60;
    run.wake(seconds(s));
  }
  // Frozen from second 10 to second 80 (wake-ups a little late, as on a busy machine).
  for (int s = 11; s <= 80; ++s) run.wake(seconds(s) + milliseconds(3));
  // A single new frame ends the stall. It is seen at 81.003 s, 71 s after the last change of the
  // count at second 10.
  run.frames += 1;
  run.wake(seconds(81) + milliseconds(3));
  EXPECT_EQ(run.texts("STALL"), (std::vector<std::string>{
                                    "no frame for 5 s (stage login, 600 frames)",
                                    "no frame for 15 s (stage login, 600 frames)",
                                    "no frame for 60 s (stage login, 600 frames)",
                                    "over: frames again after 71 s",
                                }));
  // The lines come 5, 15 and 60 s after second 10, and none is repeated in between.
  EXPECT_EQ(run.times("STALL"), (std::vector<std::uint64_t>{15, 25, 70, 81}));
}

TEST(Watchdog, AFreezeOfFourSecondsWritesNoStallLine) {
  FakeRun run;
  run.frames = 10;
  run.wake(seconds(1));
  // By second 5 the count has stood still for 4 s, one short of the first line. As no stall was
  // reported, the frame at second 6 gives no over line either.
  for (int s = 2; s <= 5; ++s) run.wake(seconds(s));
  run.frames = 11;
  for (int s = 6; s <= 8; ++s) run.wake(seconds(s));
  EXPECT_TRUE(run.texts("STALL").empty());
}

TEST(Watchdog, NoStallBeforeTheFirstFrame) {
  FakeRun run;
  // With the count still at 0 a slow start is not taken for a freeze, however long it lasts. The
  // ALIVE lines come all the same.
  run.stage = 0;
  for (int s = 1; s <= 100; ++s) run.wake(seconds(s));
  EXPECT_TRUE(run.texts("STALL").empty());
  ASSERT_FALSE(run.texts("ALIVE").empty());
  EXPECT_EQ(run.texts("ALIVE")[0], "up 5 s, 0 frames, 0.0 fps, longest frame 0.0 ms, stage boot");
}

TEST(Watchdog, AliveEveryFiveSecondsToAMinuteThenEveryMinute) {
  FakeRun run;
  for (int s = 1; s <= 180; ++s) {
    run.frames += 60;
    // The value grows by 0.1 ms per second, so the number in a line tells which second it came
    // from: 0.5 ms at 5 s, 18.0 ms at 180 s.
    run.longest_us = std::max<std::uint64_t>(run.longest_us, static_cast<std::uint64_t>(s) * 100);
    run.wake(seconds(s));
  }
  std::vector<std::uint64_t> expected;
  for (std::uint64_t t = 5; t <= 60; t += 5) expected.push_back(t);
  expected.push_back(120);
  expected.push_back(180);
  EXPECT_EQ(run.times("ALIVE"), expected);
  const auto texts = run.texts("ALIVE");
  EXPECT_EQ(texts[0], "up 5 s, 300 frames, 60.0 fps, longest frame 0.5 ms, stage login");
  // The longest frame covers only the frames since the previous ALIVE line.
  EXPECT_EQ(texts[1], "up 10 s, 600 frames, 60.0 fps, longest frame 1.0 ms, stage login");
  EXPECT_EQ(texts.back(), "up 180 s, 10800 frames, 60.0 fps, longest frame 18.0 ms, stage login");
}

TEST(Watchdog, DueTimesStepOnFromThePreviousDueTime) {
  FakeRun run;
  run.frames = 1;
  run.wake(seconds(1));
  // A late wake-up at 13 s: the lines due at 5 and 10 come at consecutive
  // wake-ups, and the one due at 15 keeps its place.
  run.wake(seconds(13));
  run.wake(seconds(14));
  run.wake(seconds(15));
  run.wake(seconds(16));
  // One wake-up writes at most one ALIVE line: the one due at 5 comes at 13, the one due at 10 at
  // 14, the one due at 15 on time, and second 16 has none.
  EXPECT_EQ(run.times("ALIVE"), (std::vector<std::uint64_t>{13, 14, 15}));
  EXPECT_EQ(run.memory.alive_due_s, 20u);
}

TEST(Watchdog, ALineDueAtFiftyFiveButWrittenAtSixtyOneIsFollowedAtOneHundredFifteen) {
  FakeRun run;
  // Setting the due time by hand saves running the first 55 seconds.
  run.memory.alive_due_s = 55;
  run.wake(seconds(61));
  // The step is chosen by the time of writing and added to the due time. At 61 s the first minute
  // is over, so 55 + 60 gives 115; written on time, the next line would be due at 60.
  EXPECT_EQ(run.memory.alive_due_s, 115u);
  EXPECT_EQ(run.times("ALIVE"), (std::vector<std::uint64_t>{61}));
}

TEST(Watchdog, FrameRateUsesTheIntervalSinceTheLastAliveLine) {
  FakeRun run;
  run.frames = 90;
  // The rate uses the exact time, 90 / 5.5 = 16.4, while the uptime is shown as whole seconds.
  run.wake(milliseconds(5500));
  EXPECT_EQ(run.texts("ALIVE").at(0), "up 5 s, 90 frames, 16.4 fps, longest frame 0.0 ms, stage login");
  // A count that went backwards counts as no frames.
  run.frames = 10;
  // The count falls from 90 to 10. The rate becomes 0.0 instead of a huge number from an unsigned
  // difference, but the line still shows the count as it is.
  run.wake(seconds(10));
  EXPECT_EQ(run.texts("ALIVE").at(1), "up 10 s, 10 frames, 0.0 fps, longest frame 0.0 ms, stage login");
}

TEST(WatchdogLoop, RunsOnAnInjectedClock) {
  nanoseconds now{0};
  int wakes = 0;
  std::uint64_t frames = 0;
  std::vector<WatchdogLine> written;
  WatchdogEnv env;
  // Sleeping is what moves the clock. The loop ends when this returns false, after 30 wake-ups.
  env.sleep_one_second = [&] {
    now += seconds(1);
    return ++wakes <= 30;
  };
  env.uptime = [&] { return now; };
  env.frame_count = [&] { return frames; };
  env.stage = [] { return std::uint8_t{3}; };
  env.take_longest = [] { return std::uint64_t{2500}; };
  env.write = [&](const WatchdogLine& l) {
    written.push_back(l);
    // Only the ALIVE line at 5 s meets this condition, so the count goes from 1 to 101 once and
    // then stays.
    if (now < seconds(8)) frames += 100;  // frames stop after 8 s
  };
  // Frames move only at the lines written; before any line they start here.
  frames = 1;
  watchdog_loop(env);
  std::vector<std::string> got;
  for (const auto& l : written) got.push_back(l.tag + " " + l.text);
  ASSERT_GE(got.size(), 4u);
  // The first interval starts from zero frames: 1 / 5 = 0.2. The next has 100 new frames in 5 s,
  // which gives 20.0.
  EXPECT_EQ(got[0], "ALIVE up 5 s, 1 frames, 0.2 fps, longest frame 2.5 ms, stage world");
  EXPECT_EQ(got[1], "ALIVE up 10 s, 101 frames, 20.0 fps, longest frame 2.5 ms, stage world");
  // The change made while writing at 5 s is first seen at 6 s, so the stall line falls due at 11
  // s, between the ALIVE lines of 10 and 15 s.
  EXPECT_EQ(got[2], "STALL no frame for 5 s (stage world, 101 frames)");
  EXPECT_EQ(got[3], "ALIVE up 15 s, 101 frames, 0.0 fps, longest frame 2.5 ms, stage world");
}

}  // namespace
}  // namespace tw::client
