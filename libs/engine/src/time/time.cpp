/*
 * Advances the Time resource at the start of each frame, by a fixed step or by the steady clock,
 * and counts the frame at its end.
 */
#include "tw/engine/time/time.hpp"

#include <optional>

#include "tw/engine/app/app.hpp"
#include "tw/engine/ecs/system_param.hpp"

namespace tw::engine {
namespace {

void advance_time(ResMut<Time> time, Res<TimeUpdateStrategy> strategy,
                  Local<std::optional<std::chrono::steady_clock::time_point>> last) {
  if (strategy->kind == TimeUpdateStrategy::Kind::ManualDuration) {
    time.write().advance_by(strategy->step);
    return;
  }
  auto now = std::chrono::steady_clock::now();
  // The first clock reading has nothing to measure from, so it advances time by zero.
  Time::Duration d{0};
  if (*last) d = std::chrono::duration_cast<Time::Duration>(now - **last);
  *last = now;
  time.write().advance_by(d);
}

// Runs in Last, so systems earlier in a frame read the number of frames finished before it.
void count_frame(ResMut<FrameCount> frames) { frames.write().value += 1u; }

}  // namespace

void TimePlugin::build(App& app) const {
  app.init_resource<Time>();
  app.init_resource<FrameCount>();
  app.init_resource<TimeUpdateStrategy>();
  app.add_systems(First, sys<advance_time>);
  app.add_systems(Last, sys<count_frame>);
}

}  // namespace tw::engine
