#pragma once
// Frame time: the Time resource (delta of the last frame, time since the
// first frame), the frame counter, and how time advances (the real clock, or
// a fixed step per frame for tests and captures).

#include <chrono>
#include <cstdint>

namespace tw::engine {

class Time {
 public:
  using Duration = std::chrono::nanoseconds;

  Duration delta() const { return delta_; }
  float delta_seconds() const { return std::chrono::duration<float>(delta_).count(); }
  double delta_seconds_f64() const { return std::chrono::duration<double>(delta_).count(); }
  Duration elapsed() const { return elapsed_; }
  double elapsed_seconds() const { return std::chrono::duration<double>(elapsed_).count(); }

  void advance_by(Duration d) {
    delta_ = d;
    elapsed_ += d;
  }

 private:
  Duration delta_{0};
  Duration elapsed_{0};
};

// Frames run so far; counted at the end of each frame, wrapping at 2^32.
struct FrameCount {
  std::uint32_t value = 0;
};

struct TimeUpdateStrategy {
  enum class Kind { Automatic, ManualDuration };
  Kind kind = Kind::Automatic;
  Time::Duration step{0};

  static TimeUpdateStrategy automatic() { return {}; }
  static TimeUpdateStrategy manual(Time::Duration step) { return {Kind::ManualDuration, step}; }
};

class App;

// Inserts Time, FrameCount and TimeUpdateStrategy; advances Time in First
// (the first frame has a delta of 0 on the real clock) and FrameCount in Last.
struct TimePlugin {
  void build(App& app) const;
};

}  // namespace tw::engine
