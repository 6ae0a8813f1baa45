// S2C Me: the own hero's statistics, with the lines, cues and swing bar
// changes that follow from comparing them with the previous ones.
#include <cmath>

#include "apply_parts.hpp"
#include "tw/common/saturate.hpp"

namespace tw::client::apply_detail {

namespace {

// The timer's first value must rise by more than this between two messages to count as a new
// swing.
constexpr float SWING_RESTART_STEP = 0.001f;

bool coin_window_open(const GameState& gs) {
  if (!gs.open_window) return false;
  return std::holds_alternative<open_window::Npc>(*gs.open_window) ||
         std::holds_alternative<open_window::Shop>(*gs.open_window) ||
         std::holds_alternative<open_window::Workshop>(*gs.open_window) ||
         std::holds_alternative<open_window::BuyShop>(*gs.open_window) ||
         std::holds_alternative<open_window::Trade>(*gs.open_window);
}

// Turns seconds left into the number a countdown would show: 4.2 gives 5 and 4.0 gives 4.
std::int64_t whole_ceiling(float seconds) { return tw::saturating_cast<std::int64_t>(std::ceil(seconds)); }

// A swing restarts when a timer appears or its first value rises. After 0.8, a value of 0.7 runs
// on, while 2.0 starts a new swing at now with the second value as its length. Without a timer
// only the last_ fields change, so the next timer restarts whatever its value.
void update_swing_bar(GameState& gs, const std::optional<std::pair<float, float>>& timer, double now) {
  SwingBarState& sw = gs.swing;
  // reset_combat_side leaves Unset behind. Clearing last_active makes the next timer count as new
  // even if it is lower than the last one seen.
  if (sw.state == SwingState::Unset) {
    sw.state = SwingState::Idle;
    sw.last_seen = 0.0;
    sw.last_active = false;
  }
  const float a1 = timer ? timer->first : 0.0f;
  const float a2 = timer ? timer->second : 0.0f;
  // A timer that keeps counting down leaves the running swing alone.
  const bool restart = timer && (!sw.last_active || a1 > sw.last_first + SWING_RESTART_STEP);
  if (restart) {
    sw.state = SwingState::Swinging;
    sw.swing_started = now;
    sw.swing_length = a2;
  }
  sw.last_active = timer.has_value();
  sw.last_first = a1;
  sw.last_second = a2;
  sw.last_seen = now;
}

}  // namespace

void apply_me(GameState& gs, protocol::s2c::Me& m, double now) {
  SelfStats& n = m.stats;
  // A reference to the old statistics, so every comparison has to run before the move at the end.
  const SelfStats& o = gs.own_stats;
  if (n.dead != o.dead || n.safe != o.safe) gs.dirty = true;

  if (!n.escape_left) {
    gs.escape_seen_at.reset();
  } else if (!gs.escape_seen_at) {
    // Set by the first message with an escape running; later ones keep that moment.
    gs.escape_seen_at = now;
  }

  if (!n.dead) {
    if (o.attacking && !n.attacking) {
      push_system_line(gs, "You stop attacking.");
    } else if (n.attacking && (!o.attacking || *o.attacking != *n.attacking)) {
      const auto it = gs.entities.find(*n.attacking);
      // The target may not be in the entity table, and the line is still written.
      const std::string who = it == gs.entities.end() ? std::string("your target") : it->second.info.name;
      push_system_text(gs, "You attack " + who + ".");
    }
  }

  update_swing_bar(gs, n.swing_timer, now);

  // Ticks when the countdown appears and when its whole second changes: 4.9 to 4.3 is silent (5
  // and 5), 4.1 to 3.9 ticks (5 to 4).
  if (n.escape_left && (!o.escape_left || whole_ceiling(*o.escape_left) != whole_ceiling(*n.escape_left))) {
    gs.sfx_queue.push_back(SfxCue::ScrollTick);
  }
  if (n.crowns != o.crowns && coin_window_open(gs)) gs.sfx_queue.push_back(SfxCue::Coin);

  gs.own_stats = std::move(n);
}

}  // namespace tw::client::apply_detail
