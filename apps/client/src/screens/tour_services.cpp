/*
 * Two small helpers, one choosing a self-targeted skill from a list and one sending a dev command
 * to the server.
 */
#include "tw/client/screens/tour_services.hpp"

#include <string>

#include "tw/client/screens/windows_system.hpp"
#include "tw/client/ui/windows/window_places.hpp"
#include "tw/common/float_order.hpp"

namespace tw::client::ui {

// Null entries are allowed and skipped, but still count towards the returned index. Gives nullopt
// when no skill targets its caster.
std::optional<std::pair<std::size_t, const catalog::SkillDef*>> pick_self_skill(
    std::span<const catalog::SkillDef* const> skills) {
  std::optional<std::pair<std::size_t, const catalog::SkillDef*>> best;
  for (std::size_t i = 0; i < skills.size(); ++i) {
    const catalog::SkillDef* s = skills[i];
    if (s == nullptr || s->target != catalog::SkillTarget::Myself) continue;
    // The longest cooldown wins, and a tie goes to the later entry: self skills with cooldowns 5,
    // 9, 9 give index 2.
    if (!best || !tw::total_less(s->cooldown, best->second->cooldown)) best = std::pair{i, s};
  }
  return best;
}

void send_dev_command(const ServerConnection& connection, std::string_view command) {
  send_c2s(connection, protocol::C2S{protocol::c2s::Dev{std::string(command)}});
}

}  // namespace tw::client::ui
