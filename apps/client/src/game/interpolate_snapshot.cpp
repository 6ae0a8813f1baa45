/*
 * Places an entity slightly in the past, between the two snapshot samples around that moment.
 * Samples must be in time order, as apply_snapshot appends them. Outside their range the nearest
 * sample is held, never extrapolated.
 */
#include <algorithm>
#include <cmath>

#include "tw/client/game/game_state.hpp"
#include "tw/common/numbers.hpp"

namespace tw::client {

namespace {

InterpolatedPose blend(const SnapshotSample& a, const SnapshotSample& b, double render_time) {
  // The floor prevents a division by zero when two samples share a time.
  const double span = std::max(b.time - a.time, 0.001);
  const auto u = static_cast<float>(std::clamp((render_time - a.time) / span, 0.0, 1.0));
  InterpolatedPose pose;
  pose.pos.x = a.pos.x + (b.pos.x - a.pos.x) * u;
  pose.pos.z = a.pos.z + (b.pos.z - a.pos.z) * u;
  // Turn the short way round: the remainder keeps the dividend's sign.
  float d = std::fmod(b.yaw - a.yaw, TWO_PI_F);
  // From yaw 3.0 to -3.0, d is -6.0 and becomes about 0.28, a small turn onward instead of nearly
  // a full circle back.
  if (d > PI_F) {
    d -= TWO_PI_F;
  } else if (d < -PI_F) {
    d += TWO_PI_F;
  }
  pose.yaw = a.yaw + d * u;
  return pose;
}

}  // namespace

InterpolatedPose interpolate_snapshot(const EntityEntry& entry, double now) {
  const auto& ring = entry.samples;
  if (ring.empty()) return InterpolatedPose{entry.state.pos, entry.state.yaw};
  const double render_time = now - INTERPOLATION_DELAY_S;
  if (ring.front().time >= render_time) return InterpolatedPose{ring.front().pos, ring.front().yaw};
  for (std::size_t i = 1; i < ring.size(); ++i) {
    if (ring[i].time >= render_time) return blend(ring[i - 1], ring[i], render_time);
  }
  return InterpolatedPose{ring.back().pos, ring.back().yaw};
}

}  // namespace tw::client
