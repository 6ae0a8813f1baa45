#include <optional>
#include <string_view>

#include "apply_parts.hpp"

namespace tw::client::apply_detail {

namespace {

// A hop start is kept while the hop it marks can still be running.
constexpr double HOP_REFRESH_S = 0.9;

// The sit or stand-up line for the own hero's flags going from `o` to `n`.
std::optional<std::string_view> posture_line(std::uint16_t o, std::uint16_t n) {
  const bool o_shop = (o & ENTITY_OWN_SHOP) != 0;
  const bool o_seated = (o & ENTITY_SEATED) != 0;
  if (o_shop && o_seated) {
    if ((n & 0x72) == ENTITY_OWN_SHOP) return "You stand up.";
  } else if (o_shop) {
    if ((n & ENTITY_SEATED) != 0) return "You sit down.";
  } else if (o_seated) {
    if ((n & 0x32) == 0) return "You stand up.";
  } else {
    if ((n & ENTITY_SEATED) != 0) return "You sit down.";
  }
  return std::nullopt;
}

}  // namespace

void apply_snapshot(GameState& gs, protocol::s2c::Snapshot& m, double now) {
  gs.server_tick = m.tick;
  std::optional<std::string_view> line;
  for (auto& s : m.states) {
    if ((s.flags & ENTITY_JUMPING) != 0) {
      const auto hop = gs.jump_starts.find(s.id);
      if (hop == gs.jump_starts.end() || !(now - hop->second <= HOP_REFRESH_S)) gs.jump_starts[s.id] = now;
    }
    const auto it = gs.entities.find(s.id);
    if (it == gs.entities.end()) continue;  // snapshots never create entries
    EntityEntry& entry = it->second;
    if (gs.own_id && *gs.own_id == s.id) {
      if (auto chosen = posture_line(entry.state.flags, s.flags)) line = chosen;
    }
    entry.samples.push_back(SnapshotSample{now, s.pos, s.yaw});
    while (entry.samples.size() > SNAPSHOT_RING_LIMIT) entry.samples.pop_front();
    entry.state = std::move(s);
  }
  if (line) push_system_line(gs, *line);
}

}  // namespace tw::client::apply_detail
