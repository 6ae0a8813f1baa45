/*
 * Counts frames and turns the counts into log lines about stages, stalls and general health. The
 * frame side calls log_stage, which updates the atomics in FRAME_COUNTERS; watchdog_loop wakes
 * after each sleep, reads them and lets watchdog_wake decide what to write. That decision depends
 * only on its arguments and the WatchdogMemory it is given, and the loop reaches clock, counters
 * and output through WatchdogEnv, so both can run without a real clock or log.
 */
#include "tw/client/core/watchdog.hpp"

#include <fmt/format.h>

#include <thread>

#include "tw/client/core/game_log.hpp"

namespace tw::client {

FrameCounters FRAME_COUNTERS;

namespace {
std::uint64_t whole_seconds(std::chrono::nanoseconds d) {
  return d.count() <= 0 ? 0 : static_cast<std::uint64_t>(d.count() / 1000000000);
}
double seconds(std::chrono::nanoseconds d) { return std::chrono::duration<double>(d).count(); }
}  // namespace

std::string_view stage_name(std::uint8_t stage) {
  switch (stage) {
    case 1: return "login";
    case 2: return "characters";
    case 3: return "world";
    default: return "boot";
  }
}

std::optional<std::string> count_frame(FrameCounters& counters, std::chrono::nanoseconds frame_time, std::uint8_t phase,
                                       double uptime_s) {
  counters.frame_count.fetch_add(1, std::memory_order_relaxed);
  const std::uint64_t us = frame_time.count() <= 0 ? 0 : static_cast<std::uint64_t>(frame_time.count() / 1000);
  // A loop, so that a reset by the watchdog in between is neither lost nor undone.
  std::uint64_t seen = counters.longest_frame_us.load(std::memory_order_relaxed);
  while (us > seen && !counters.longest_frame_us.compare_exchange_weak(seen, us, std::memory_order_relaxed)) {
  }
  // Stages are phases shifted up by one, which leaves 0 to mean that no frame has been counted
  // yet: phase 0 is stored as 1, "login".
  const auto next = static_cast<std::uint8_t>(phase + 1);
  const std::uint8_t old = counters.stage.exchange(next, std::memory_order_relaxed);
  if (old == 0) return fmt::format("{} (first frame after {:.1f} s)", stage_name(next), uptime_s);
  if (old != next) return std::string(stage_name(next));
  return std::nullopt;
}

void log_stage(std::chrono::nanoseconds frame_time, std::uint8_t phase) {
  GameLog* log = game_log();
  double up = log ? log->uptime_seconds() : 0.0;
  if (auto text = count_frame(FRAME_COUNTERS, frame_time, phase, up)) write_log_line("STAGE", *text);
}

// One wake gives at most one STALL line and one ALIVE line, in that order. The caller must pass
// the same memory each time, as stall length and frame rate are measured against earlier wakes.
std::vector<WatchdogLine> watchdog_wake(WatchdogMemory& m, std::chrono::nanoseconds now, std::uint64_t count,
                                        std::uint8_t stage, const std::function<std::uint64_t()>& take_longest) {
  std::vector<WatchdogLine> lines;
  if (count != m.last_count) {
    if (m.stall_lines > 0) {
      lines.push_back({"STALL", fmt::format("over: frames again after {:.0f} s", seconds(now - m.last_change))});
    }
    m.last_count = count;
    m.last_change = now;
    // The next stall starts again from the first threshold.
    m.stall_lines = 0;
  } else if (m.last_count != 0 && m.stall_lines < static_cast<int>(STALL_AFTER_S.size())) {
    // stall_lines is both the number of lines written for this stall and the index of the next
    // threshold, so each threshold is reported once. While the last count is 0 no frame has been
    // seen, and a slow start is not taken for a stall.
    const std::uint64_t threshold = STALL_AFTER_S[static_cast<std::size_t>(m.stall_lines)];
    if (whole_seconds(now - m.last_change) >= threshold) {
      lines.push_back(
          {"STALL", fmt::format("no frame for {} s (stage {}, {} frames)", threshold, stage_name(stage), count)});
      ++m.stall_lines;
    }
  }
  const std::uint64_t now_s = whole_seconds(now);
  if (now_s < m.alive_due_s) return lines;

  // A count below the remembered one gives 0 here, where the unsigned subtraction would wrap to a
  // huge number.
  const std::uint64_t frames = count >= m.alive_count ? count - m.alive_count : 0;
  double interval = seconds(now - m.alive_at);
  // Keeps the division below finite when two wakes fall almost together.
  if (interval < 0.001) interval = 0.001;
  const double fps = static_cast<double>(frames) / interval;
  // Called only when an ALIVE line is due: the callback set in watchdog_thread also resets the
  // value to 0, so the figure covers the time since the previous such line.
  const double longest_ms = static_cast<double>(take_longest()) / 1000.0;
  lines.push_back({"ALIVE", fmt::format("up {} s, {} frames, {:.1f} fps, longest frame {:.1f} ms, stage {}", now_s,
                                        count, fps, longest_ms, stage_name(stage))});
  m.alive_count = count;
  m.alive_at = now;
  // The next due time steps on from the previous due time, not from now.
  m.alive_due_s += now_s <= 59 ? 5 : 60;
  return lines;
}

void watchdog_loop(const WatchdogEnv& env) {
  WatchdogMemory memory;
  while (env.sleep_one_second()) {
    auto now = env.uptime();
    auto count = env.frame_count();
    for (const auto& line : watchdog_wake(memory, now, count, env.stage(), env.take_longest)) env.write(line);
  }
}

void watchdog_thread() {
  GameLog* log = game_log();
  if (log == nullptr) return;
  WatchdogEnv env;
  env.sleep_one_second = [] {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    // No stop condition, so the loop runs for as long as the process does.
    return true;
  };
  env.uptime = [log] { return std::chrono::duration_cast<std::chrono::nanoseconds>(log->uptime()); };
  env.frame_count = [] { return FRAME_COUNTERS.frame_count.load(std::memory_order_relaxed); };
  env.stage = [] { return FRAME_COUNTERS.stage.load(std::memory_order_relaxed); };
  env.take_longest = [] { return FRAME_COUNTERS.longest_frame_us.exchange(0, std::memory_order_relaxed); };
  env.write = [](const WatchdogLine& line) { write_log_line(line.tag, line.text); };
  watchdog_loop(env);
}

}  // namespace tw::client
