#pragma once
// Frame counting and the frame watchdog. The stage system publishes the frame
// count, the longest frame and the game stage in three atomics once per frame;
// the watchdog thread reads them every second and writes STALL lines when the
// frames stop and ALIVE lines at fixed uptimes, so a frozen game still leaves
// a trace in the log.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw::client {

struct FrameCounters {
  std::atomic<std::uint64_t> frame_count{0};
  std::atomic<std::uint64_t> longest_frame_us{0};
  std::atomic<std::uint8_t> stage{0};  // 0 boot, else phase + 1
};
// FRAME_COUNT, LONGEST_FRAME_US and STAGE of the process.
extern FrameCounters FRAME_COUNTERS;

inline constexpr std::array<std::uint64_t, 3> STALL_AFTER_S{5, 15, 60};

// "login", "characters", "world" for 1, 2, 3; "boot" for anything else.
std::string_view stage_name(std::uint8_t stage);

// The stage system's work for one frame: counts it, raises the longest frame
// and records the stage (`phase` is the game phase index: login 0,
// characters 1, world 2). Gives the STAGE text when one is due.
std::optional<std::string> count_frame(FrameCounters& counters, std::chrono::nanoseconds frame_time, std::uint8_t phase,
                                       double uptime_s);
// `count_frame` on the process counters, writing its STAGE line.
void log_stage(std::chrono::nanoseconds frame_time, std::uint8_t phase);

// The watchdog's own memory, local to its thread.
struct WatchdogMemory {
  std::uint64_t last_count = 0;
  std::chrono::nanoseconds last_change{0};
  int stall_lines = 0;
  std::uint64_t alive_due_s = 5;
  std::uint64_t alive_count = 0;
  std::chrono::nanoseconds alive_at{0};
};

struct WatchdogLine {
  std::string tag;  // "STALL" or "ALIVE"
  std::string text;
};

// One wake-up at uptime `now`: the lines to write. `take_longest` reads and
// resets the longest frame, and is called only when an ALIVE line is written.
std::vector<WatchdogLine> watchdog_wake(WatchdogMemory& memory, std::chrono::nanoseconds now, std::uint64_t count,
                                        std::uint8_t stage, const std::function<std::uint64_t()>& take_longest);

// What the watchdog loop needs from the outside; tests supply a fake clock.
struct WatchdogEnv {
  std::function<bool()> sleep_one_second;  // false ends the loop
  std::function<std::chrono::nanoseconds()> uptime;
  std::function<std::uint64_t()> frame_count;
  std::function<std::uint8_t()> stage;
  std::function<std::uint64_t()> take_longest;
  std::function<void(const WatchdogLine&)> write;
};
void watchdog_loop(const WatchdogEnv& env);

// The body of the "tw-heartbeat" thread: returns at once while the log is
// off, else runs for the rest of the process.
void watchdog_thread();

}  // namespace tw::client
